/*
 * Plays the kit's two control sounds, each as one voice, through the test sink when one is set,
 * else through the audio thread.
 */
#include "kit/ui_sound.h"

#include <span>

#include "sound/audio_thread.h"
#include "sound/hit_sounds.h"

namespace kavix {
namespace {

UiSoundSink g_sink = nullptr;  // main thread

void play(const Voice& v) {
  if (g_sink) {
    g_sink(v);
    return;
  }
  send_voices(std::span<const Voice>(&v, 1));
}

}  // namespace

void play_ui_tick() { play(ui_tick_voice()); }
void play_ui_click() { play(ui_click_voice()); }
void set_ui_sound_sink(UiSoundSink sink) { g_sink = sink; }

}  // namespace kavix
