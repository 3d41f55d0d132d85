#pragma once
// The recipes of every sound the program makes: the hit sound, the run-end and new-best chimes,
// and the single voices of misses, decoys, the countdown, cues and UI clicks.
//
// The hit sound layers two or three clips by the hit-sound choice, offset by a small random
// pitch (up to +-18 cents) and, with rising pitch on, raised 0.2 semitone per streak step up to
// ten steps. The random pitch comes from a process-wide counter that the miss voice shares;
// four more counters walk the clips of the Knock, Tick, Thud and Miss sets in order, whichever
// recipe plays them. All counters are atomic, so any thread may build sounds; they start afresh
// at every program start and are never stored.
//
// The `build_` functions only build voices (with counters passed in, so tests start from known
// values); the `play_` functions build from the process-wide counters and controls and hand the
// batch to `send_voices`. This module decides what a sound is, not when it plays.
#include <atomic>
#include <cstdint>
#include <vector>

#include "sound/voice.h"

namespace kavix {

struct SoundCounters {
  std::atomic<std::uint32_t> pitch{0x9E3779B9u};  // advanced by 0x6D2B79F5 per draw, wrapping
  std::atomic<std::uint32_t> knock{0};             // next Knock clip
  std::atomic<std::uint32_t> tick{0};              // next Tick clip
  std::atomic<std::uint32_t> thud{0};              // next Thud clip
  std::atomic<std::uint32_t> miss{0};              // next Miss clip
};

// The process-wide counters the `play_` functions and the drill engine use.
SoundCounters& sound_counters();

// One draw of the pitch generator: x is the counter before adding 0x6D2B79F5; returns
// x XOR (x >> 15).
std::uint32_t draw_pitch_value(SoundCounters& counters);

// The set's counter before its increment for Knock, Tick, Thud and Miss; 0 for any other set.
std::uint64_t next_variant(SoundCounters& counters, SoundId sound);

// 2^((h mod 1000 / 1000 - 0.5) x 2 x cents / 1200): a pitch offset within +-cents.
float pitch_jitter(std::uint32_t h, float cents);

// 2^((min(streak, 10) x 0.2) / 12) with rising pitch on, else 1.
float rise_factor(std::uint32_t streak, bool rising_pitch);

// The hit-sound batch: draws the pitch, then builds the choice's layers in order, advancing the
// counters of their sets. A choice other than 1, 2 or 3 plays Knock.
std::vector<Voice> build_hit_sound(SoundCounters& counters, std::uint32_t streak,
                                   std::uint32_t choice, bool rising_pitch);

// RunEnd alone, or NewBest with NewBestTail 6720 frames (140 ms) later in the same batch.
std::vector<Voice> build_run_end_sound(bool new_best);

// A miss: the pitch drawn first (+-40 cents around 1.25), then the Miss counter.
Voice build_miss_voice(SoundCounters& counters);

Voice decoy_voice();      // a shot on a decoy
Voice count_in_voice();   // each second of the countdown
Voice react_cue_voice();  // the countdown's end; a sound cue arming a target
Voice ui_tick_voice();    // a click on a button
Voice ui_click_voice();   // a changed selection or switch

// Plays the hit sound for a streak of hits in a row before this one, with the current choice
// and rising-pitch control. Any thread; nothing is heard while sound is off.
void play_hit_sound(std::uint32_t streak);

// Plays the end-of-run chime; new_best: the run beat the drill's earlier best.
void play_run_end_sound(bool new_best);

}  // namespace kavix
