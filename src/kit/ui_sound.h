#pragma once
// The two short sounds of the kit's controls: the tick of a button press and the click of a changed
// selection or switch. Each is one voice sent alone as a batch through `send_voices`, which drops
// it while sound is off and never waits.
//
// Tests may route the voices to a sink of their own instead; the kit itself never does. Main
// thread only.
#include "sound/voice.h"

namespace kavix {

void play_ui_tick();   // UiTick, gain 0.35
void play_ui_click();  // UiClick, gain 0.3

// Where the kit's voices go: null (the default) sends them to the audio thread.
using UiSoundSink = void (*)(const Voice& voice);
void set_ui_sound_sink(UiSoundSink sink);

}  // namespace kavix
