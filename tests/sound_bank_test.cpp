/*
 * Checks the built-in sound bank: each set's clip count and sample lengths, silence at both ends
 * of every clip with one shared peak, how raw bytes decode into samples, how a variant is picked,
 * and that concurrent first calls get one shared bank.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "sound/sound_bank.h"

using namespace kavix;

TEST(SoundBank, HoldsTheTwelveSetsAtTheirLengths) {
  const std::vector<std::vector<std::size_t>> lengths = {
      {2893, 2704, 2894, 2679, 2696}, {5796, 4652, 5250}, {5525, 6350, 6592}, {6240, 6513},
      {4149}, {1498}, {14095}, {13439}, {22762}, {8330}, {342}, {2795}};
  const SoundBank& bank = sound_bank();
  std::size_t stored_bytes = 0;
  // Each decoded clip is compared by sample count, while the total adds up the stored byte sizes
  // of the same clips.
  for (std::size_t id = 0; id < kSoundSetCount; ++id) {
    ASSERT_EQ(bank.sets[id].size(), lengths[id].size()) << "set " << id;
    for (std::size_t v = 0; v < lengths[id].size(); ++v) {
      EXPECT_EQ(bank.sets[id][v].size(), lengths[id][v]) << "set " << id << " clip " << v;
      stored_bytes += stored_clip_sets[id].clips[v].size;
    }
  }
  EXPECT_EQ(stored_bytes, 256388u);
}

TEST(SoundBank, EveryClipStartsAndEndsSilentAndPeaksAtTheStoredLevel) {
  const float peak = 29163.0f / 32768.0f;
  for (std::size_t id = 0; id < kSoundSetCount; ++id) {
    for (std::size_t v = 0; v < sound_bank().sets[id].size(); ++v) {
      const Clip& clip = sound_bank().sets[id][v];
      EXPECT_EQ(clip.front(), 0.0f) << "set " << id << " clip " << v;
      EXPECT_EQ(clip.back(), 0.0f) << "set " << id << " clip " << v;
      float top = 0;
      for (float s : clip) top = std::max(top, std::fabs(s));
      // An exact comparison, so every clip's loudest sample must decode to exactly this value.
      EXPECT_EQ(top, peak) << "set " << id << " clip " << v;
    }
  }
}

// Samples decode as little-endian signed 16-bit values divided by 32768, so -32768 gives exactly
// -1 and 32767 stays just below 1.
TEST(SoundBank, DecodesLittleEndianSigned16) {
  struct Case { std::vector<unsigned char> bytes; std::vector<float> want; };
  const Case cases[] = {
      {{0x00, 0x80}, {-1.0f}},                     // -32768
      {{0xff, 0x7f}, {32767.0f / 32768.0f}},       // 0.999969
      {{0x00, 0x00, 0x01, 0x00}, {0.0f, 1.0f / 32768.0f}},
      {{0xff, 0xff, 0x7f}, {-1.0f / 32768.0f}},    // trailing odd byte ignored
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_clip(c.bytes), c.want);
}

TEST(SoundBank, PicksTheVariantModuloTheSetSize) {
  const SoundBank& bank = sound_bank();
  // The variant wraps by the set's size: 7 % 5 = 2 for set 0, 5 % 2 = 1 for set 3, and 99 % 1 = 0
  // for set 11.
  EXPECT_EQ(&clip_for(bank, SoundId::Knock, 7), &bank.sets[0][2]);
  EXPECT_EQ(&clip_for(bank, SoundId::Miss, 5), &bank.sets[3][1]);
  EXPECT_EQ(&clip_for(bank, SoundId::UiClick, 99), &bank.sets[11][0]);
}

TEST(SoundBank, ConcurrentFirstCallsShareOneBuild) {
  // In a fresh process the first call builds; every caller must see the same bank.
  const SoundBank* seen[8] = {};
  std::vector<std::thread> threads;
  for (auto& s : seen) threads.emplace_back([&s] { s = &sound_bank(); });
  for (auto& t : threads) t.join();
  // Equal pointers show every thread got the same bank rather than a copy of its own.
  for (const SoundBank* s : seen) EXPECT_EQ(s, seen[0]);
}
