#pragma once
// The voice mixer: the audio thread's arithmetic as pure functions over a list of voices.
//
// The audio thread keeps the active voices in arrival order, adds each batch with `take_batch`
// (at most 48 stay; the oldest go), and for every 8 ms output buffer calls `mix_output_buffer`:
// 384 frames of interleaved left/right signed 16-bit samples, then the removal of the voices
// that cannot sound again. Each voice reads its clip by linear interpolation at its position,
// advancing by its rate, after waiting out its delay; the sum of a channel passes a soft limit,
// tanh(sum x volume x 0.9) x 30,000, so the output stays below +-30,000 however many voices add
// up.
//
// This module touches no device, thread or global: the caller passes the bank and the volume,
// so tests and benchmarks drive it directly.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sound/sound_bank.h"
#include "sound/voice.h"

namespace kavix {

inline constexpr std::size_t kMaxVoices = 48;       // active voices after every batch
inline constexpr std::size_t kBufferFrames = 384;   // one output buffer, 8 ms
inline constexpr std::size_t kBufferSamples = 2 * kBufferFrames;

// Appends the batch's voices to the active list in order, then removes voices from the front
// until at most 48 remain. A voice naming no clip set or carrying a non-finite number is left
// out.
void take_batch(std::vector<Voice>& active, std::span<const Voice> batch);

// Mixes out.size() / 2 frames into out (left, right, left, ...), advancing every voice.
void mix_frames(std::vector<Voice>& active, const SoundBank& bank, float volume,
                std::span<std::int16_t> out);

// Keeps, in order, only the voices that can still produce a sample: those whose position's
// whole part + 1 is below their clip's length. A voice still in its delay stays.
void remove_finished_voices(std::vector<Voice>& active, const SoundBank& bank);

// One output buffer: `mix_frames` over 384 frames, then `remove_finished_voices`.
void mix_output_buffer(std::vector<Voice>& active, const SoundBank& bank, float volume,
                       std::span<std::int16_t, kBufferSamples> out);

}  // namespace kavix
