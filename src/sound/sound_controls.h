#pragma once
// The four process-wide sound controls: sound on, master volume, hit-sound choice and rising
// pitch.
//
// The menu frame copies them from the settings at the start of every frame; the Settings page,
// the customize overlay and undo write single ones at once, so that a preview played in the
// same frame already uses the new value. The audio thread and the sound functions read them.
// Each is one atomic word with relaxed loads and stores: no reader ever locks, and a reader may
// see the previous frame's value for a moment.
//
// This module does not read or write the settings file; the application calls the setters.
#include <cstdint>

namespace kavix {

// Before the menu's first frame: on, 0.8, Knock (0), on.
inline constexpr float kDefaultMasterVolume = 0.8f;

// With sound off, `send_voices` drops every batch; voices already playing play to their end.
void set_sound_on(bool on);
bool sound_on();

// The mixer's output factor, 0..1; larger values are clamped, NaN falls back to 0.8.
void set_master_volume(float volume);
float master_volume();

// The hit-sound choice: 0 Knock, 1 Tick, 2 Thud, 3 Pop. Stored as given; `play_hit_sound`
// plays Knock for any value other than 1, 2 and 3.
void set_hit_sound_choice(std::uint32_t choice);
std::uint32_t hit_sound_choice();

// Whether the hit sound climbs 0.2 semitone per streak step.
void set_rising_pitch_on(bool on);
bool rising_pitch_on();

}  // namespace kavix
