#pragma once
// The clips the executable carries, as stored: raw signed 16-bit little-endian mono PCM at
// 48 kHz, one byte array per clip, in a table indexed by sound id with each set's variants in
// order.
//
// The table is written at build time by tools/make_sound_clips.cpp; every clip begins and ends
// with the sample 0 and peaks at a magnitude of 29,163. Nothing reads it but the sound bank,
// which decodes it once (sound_bank.h).
#include <cstddef>

#include "sound/voice.h"

namespace kavix {

struct StoredClip {
  const unsigned char* bytes;  // two bytes per sample, little-endian
  std::size_t size;            // byte count, even
};

struct StoredClipSet {
  const StoredClip* clips;  // variants in order
  std::size_t count;        // at least 1
};

extern const StoredClipSet stored_clip_sets[kSoundSetCount];

}  // namespace kavix
