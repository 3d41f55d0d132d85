// The sound bank: decoding of the stored clips, once, into float samples.
#include "sound/sound_bank.h"

#include <cassert>
#include <cstdint>

namespace kavix {

Clip decode_clip(std::span<const unsigned char> bytes) {
  Clip clip(bytes.size() / 2);
  for (std::size_t i = 0; i < clip.size(); ++i) {
    const auto u = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    clip[i] = static_cast<float>(static_cast<std::int16_t>(u)) * (1.0f / 32768.0f);
  }
  return clip;
}

std::vector<Clip> decode_clip_set(std::span<const StoredClip> clips) {
  std::vector<Clip> set;
  set.reserve(clips.size());
  for (const StoredClip& c : clips) set.push_back(decode_clip({c.bytes, c.size}));
  return set;
}

SoundBank build_sound_bank(std::span<const StoredClipSet, kSoundSetCount> stored) {
  SoundBank bank;
  for (std::size_t id = 0; id < kSoundSetCount; ++id) {
    bank.sets[id] = decode_clip_set({stored[id].clips, stored[id].count});
    assert(!bank.sets[id].empty() && "every clip set has at least one clip");
  }
  return bank;
}

const SoundBank& sound_bank() {
  // Built once and never freed: the audio thread reads it until the process ends, after static
  // destructors may already have run.
  static const SoundBank* const bank = new SoundBank(build_sound_bank(stored_clip_sets));
  return *bank;
}

const Clip& clip_for(const SoundBank& bank, SoundId sound, std::uint64_t variant) {
  const auto& set = bank.sets[static_cast<std::size_t>(sound)];
  return set[variant % set.size()];
}

}  // namespace kavix
