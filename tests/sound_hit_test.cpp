#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound/hit_sounds.h"

using namespace kavix;

namespace {

// The first pitch draw after start-up: x = 0x9E3779B9, h = x ^ (x >> 15), h mod 1000 = 951.
const float kFirstJitter = static_cast<float>(std::exp2((0.951 - 0.5) * 2 * 18 / 1200));
// The second: x = 0x9E3779B9 + 0x6D2B79F5, h mod 1000 = 635.
const float kSecondJitter = static_cast<float>(std::exp2((0.635 - 0.5) * 2 * 18 / 1200));

struct Layer {
  SoundId sound;
  std::uint64_t variant;
  float rate;
  float gain;
};

void expect_layers(const std::vector<Voice>& got, const std::vector<Layer>& want, int line) {
  SCOPED_TRACE(line);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].sound, want[i].sound) << "layer " << i;
    EXPECT_EQ(got[i].variant, want[i].variant) << "layer " << i;
    EXPECT_FLOAT_EQ(got[i].rate, want[i].rate) << "layer " << i;
    EXPECT_FLOAT_EQ(got[i].gain, want[i].gain) << "layer " << i;
    EXPECT_EQ(got[i].pos, 0.0f);
    EXPECT_EQ(got[i].pan, 0.0f);
    EXPECT_EQ(got[i].delay, 0);
  }
}

}  // namespace

TEST(SoundHit, RiseFactorClimbsTwoSemitonesAtMost) {
  struct Case { std::uint32_t streak; bool rising; double semitones; };
  const Case cases[] = {{0, true, 0}, {5, true, 1}, {10, true, 2}, {25, true, 2}, {10, false, 0}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(rise_factor(c.streak, c.rising), std::exp2(c.semitones / 12)) << c.streak;
  }
}

TEST(SoundHit, RecipesOfTheFourChoices) {
  // From fresh counters every recipe sees the first pitch draw; c = jitter x rise.
  const float c = kFirstJitter * rise_factor(5, true);
  const float half = std::sqrt(c);
  struct Case { std::uint32_t choice; std::vector<Layer> layers; };
  const Case cases[] = {
      {0, {{SoundId::Knock, 0, 1.06f * c, 0.95f}, {SoundId::Tick, 0, 1.12f * c, 0.22f},
           {SoundId::Thud, 0, 1.05f * half, 0.5f}}},
      {1, {{SoundId::Tick, 0, c, 0.6f}, {SoundId::Knock, 0, 1.5f * c, 0.35f}}},
      {2, {{SoundId::Thud, 0, 0.9f * c, 0.9f}, {SoundId::Knock, 0, 0.78f * c, 0.45f}}},
      {3, {{SoundId::UiClick, 0, 1.05f * c, 0.6f}, {SoundId::Thud, 0, 1.2f * half, 0.35f}}},
      {7, {{SoundId::Knock, 0, 1.06f * c, 0.95f}, {SoundId::Tick, 0, 1.12f * c, 0.22f},
           {SoundId::Thud, 0, 1.05f * half, 0.5f}}},  // any other value plays Knock
  };
  for (const Case& k : cases) {
    SoundCounters counters;
    expect_layers(build_hit_sound(counters, 5, k.choice, true), k.layers, __LINE__ + k.choice);
  }
}

TEST(SoundHit, CountersWalkTheClipsOfEachSet) {
  SoundCounters counters;
  // Six Knock hits: the Knock layer takes 0..5 (the sixth repeats clip 0 of five), the Tick
  // layer walks its three clips twice, and the pitch moves on every time.
  for (std::uint64_t i = 0; i < 6; ++i) {
    const auto b = build_hit_sound(counters, 0, 0, false);
    EXPECT_EQ(b[0].variant, i);
    EXPECT_EQ(b[1].variant, i);
    EXPECT_EQ(b[2].variant, i);
    if (i == 1) {
      EXPECT_FLOAT_EQ(b[0].rate, 1.06f * kSecondJitter);
    }
  }
  // A Tick hit then a Knock hit: the Knock layer of the first takes n, the second n + 1.
  const auto tick = build_hit_sound(counters, 0, 1, false);
  const auto knock = build_hit_sound(counters, 0, 0, false);
  EXPECT_EQ(tick[1].variant, 6u);
  EXPECT_EQ(knock[0].variant, 7u);
  EXPECT_EQ(tick[0].variant, 6u);   // Tick counter
  EXPECT_EQ(knock[1].variant, 7u);  // Tick counter again
}

TEST(SoundHit, MissVoiceDrawsPitchBeforeItsCounter) {
  SoundCounters counters;
  const Voice first = build_miss_voice(counters);
  EXPECT_EQ(first.sound, SoundId::Miss);
  EXPECT_EQ(first.variant, 0u);
  EXPECT_FLOAT_EQ(first.rate, 1.25f * static_cast<float>(std::exp2((0.951 - 0.5) * 2 * 40 / 1200)));
  EXPECT_FLOAT_EQ(first.gain, 0.3f);
  EXPECT_EQ(build_miss_voice(counters).variant, 1u);
  // The hit sound shares the pitch generator: it now gets the third draw.
  const auto hit = build_hit_sound(counters, 0, 1, false);
  EXPECT_FLOAT_EQ(hit[0].rate,
                  static_cast<float>(std::exp2((0.159 - 0.5) * 2 * 18 / 1200)));
}

TEST(SoundHit, RunEndChimes) {
  expect_layers(build_run_end_sound(false), {{SoundId::RunEnd, 0, 1.0f, 0.5f}}, __LINE__);
  const auto best = build_run_end_sound(true);
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[0].sound, SoundId::NewBest);
  EXPECT_EQ(best[0].delay, 0);
  EXPECT_FLOAT_EQ(best[0].gain, 0.5f);
  EXPECT_EQ(best[1].sound, SoundId::NewBestTail);
  EXPECT_EQ(best[1].delay, 6720);  // 140 ms after the head, in the same batch
  EXPECT_FLOAT_EQ(best[1].gain, 0.25f);
}

TEST(SoundHit, SingleVoicesOfTheOtherSounds) {
  struct Case { Voice v; SoundId sound; float rate; float gain; };
  const Case cases[] = {
      {decoy_voice(), SoundId::Decoy, 0.85f, 0.32f},
      {count_in_voice(), SoundId::CountIn, 0.9f, 0.5f},
      {react_cue_voice(), SoundId::ReactCue, 1.0f, 0.45f},
      {ui_tick_voice(), SoundId::UiTick, 1.0f, 0.35f},
      {ui_click_voice(), SoundId::UiClick, 1.0f, 0.3f},
  };
  for (const Case& c : cases) {
    expect_layers({c.v}, {{c.sound, 0, c.rate, c.gain}}, __LINE__ + static_cast<int>(c.sound));
  }
}
