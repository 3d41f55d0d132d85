#pragma once
// The sound bank: the program's twelve clip sets decoded once into float samples.
//
// The mixer reads every voice's samples from here. The bank is built on the first call of
// `sound_bank` (concurrent first callers wait for the one build) and then stays unchanged and
// alive for the rest of the process, so any thread may read it without a lock; the audio thread
// is started only after the bank is built.
//
// The bank loads nothing from disk and synthesises nothing: the clips are the stored ones
// (stored_clips.h), sample = stored value / 32768.
#include <array>
#include <span>
#include <vector>

#include "sound/stored_clips.h"
#include "sound/voice.h"

namespace kavix {

using Clip = std::vector<float>;  // samples in [-1, 1), 48 kHz mono

struct SoundBank {
  std::array<std::vector<Clip>, kSoundSetCount> sets;  // position = SoundId; variants in order, never empty
};

// The process-wide bank, built on first use. Any thread.
const SoundBank& sound_bank();

// Decodes the stored table into a fresh bank: the sets in SoundId order.
SoundBank build_sound_bank(std::span<const StoredClipSet, kSoundSetCount> stored);

// Decodes each clip of one set, in variant order.
std::vector<Clip> decode_clip_set(std::span<const StoredClip> clips);

// Reads little-endian signed 16-bit pairs as value / 32768; a trailing odd byte is ignored.
Clip decode_clip(std::span<const unsigned char> bytes);

// The clip a voice of `sound` with this variant counter plays: variant mod the set's size.
const Clip& clip_for(const SoundBank& bank, SoundId sound, std::uint64_t variant);

}  // namespace kavix
