/*
 * Tests run_level, which turns one run into a level from 0 to 8.99 or none, and tier_of_level,
 * which maps a level to an entry of kRankTiers. Helpers build inputs for three modes: mode 0
 * scores kills by bits per second, mode 1 by tracking accuracy with target motion, size and
 * distance, and mode 2 by reaction times weighed by accuracy. Expected levels are traced by hand;
 * each lies in a segment between two whole numbers, interpolated linearly between that segment's
 * edges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "signature/rank_tier.h"
#include "signature/run_analysis.h"

using namespace kavix;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Five or more kills along the yaw axis, each `step` radians and `gap` seconds after the last.
RunLevelInput click_run(std::size_t kills, float step, float gap, float radius, float accuracy = 1.0f) {
  RunLevelInput in;
  in.mode = 0;
  in.accuracy = accuracy;
  for (std::size_t i = 0; i < kills; ++i) {
    const auto n = static_cast<float>(i + 1);
    // Kill n lands at time n * gap and yaw n * step, so consecutive kills are one step apart and
    // the first is one step from the starting view.
    in.kills.push_back({n * gap, n * step, 0.0f, radius});
  }
  return in;
}

RunLevelInput track_run(float accuracy, float speed, float size = 0.5f, float distance = 10.0f) {
  RunLevelInput in;
  in.mode = 1;
  in.accuracy = accuracy;
  // A motion_speed of 0 gives a still target; a zero size or distance leaves the level missing.
  in.motion_speed = speed;
  in.size = size;
  in.distance = distance;
  return in;
}

RunLevelInput react_run(std::vector<float> times, float accuracy) {
  RunLevelInput in;
  in.mode = 2;
  in.accuracy = accuracy;
  // The expected values divide a time by accuracy squared, so 0.25 s at accuracy 0.5 counts as 1
  // s; fewer than four times, or an accuracy of 0.05, give no level.
  in.reaction_times = std::move(times);
  return in;
}

}  // namespace

TEST(SignatureLevel, LevelsOfEachMode) {
  struct Case {
    const char* what;
    RunLevelInput in;
    std::optional<float> want;
  };
  // Kills 1.75 rad apart on targets 0.25 rad wide: log2(7 + 1) = 3 bits each.
  const Case cases[] = {
      {"click, 4 kills: too few", click_run(4, 1.75f, 1.0f, 0.125f), std::nullopt},
      {"click, 3 bits/s lands exactly on the Bronze edge", click_run(5, 1.75f, 1.0f, 0.125f), 1.0f},
      {"click, accuracy squared scales the estimate", click_run(5, 1.75f, 1.0f, 0.125f, 0.5f), 0.75f / 3.0f},
      // 1 bit per kill, 0.05 s apart counted as 0.12 s: 8.33 bits/s.
      {"click, kills closer than 0.12 s", click_run(6, 0.25f, 0.05f, 0.125f), 7.0f + (1.0f / 0.12f - 7.9f) / 0.9f},
      {"click, every kill on the starting point", click_run(5, 0.0f, 1.0f, 0.125f), 0.0f},
      {"click, very fast run stops at 8.99", click_run(8, 100.0f, 0.12f, 0.001f), 8.99f},
      {"track, no motion at 0.7", track_run(0.7f, 0.0f), 1.0f + (-std::log(0.3f) - 0.9f) / 0.35f},
      {"track, accuracy 1 counts as 0.995", track_run(1.0f, 0.0f), 8.99f},
      {"track, no size", track_run(0.7f, 0.0f, 0.0f), std::nullopt},
      {"track, no distance", track_run(0.7f, 0.0f, 0.5f, 0.0f), std::nullopt},
      {"track, nothing on target", track_run(0.0f, 3.0f), 0.0f},
      {"react, accuracy exactly 0.05", react_run({0.25f, 0.25f, 0.25f, 0.25f}, 0.05f), std::nullopt},
      {"react, 3 reaction times", react_run({0.25f, 0.25f, 0.25f}, 1.0f), std::nullopt},
      {"react, 250 ms at accuracy 1", react_run({0.25f, 0.25f, 0.25f, 0.25f}, 1.0f), 7.0f + 8.0f / 18.0f},
      {"react, 250 ms at accuracy 0.5 is 1000 ms", react_run({0.25f, 0.25f, 0.25f, 0.25f}, 0.5f), 0.0f},
      {"react, 125 ms stops at 8.99", react_run({0.125f, 0.125f, 0.125f, 0.125f}, 1.0f), 8.99f},
      {"react, 375 ms", react_run({0.375f, 0.375f, 0.375f, 0.375f}, 1.0f), 2.0f + 15.0f / 35.0f},
  };
  // Traced examples: the 0.7 tracking case scores -ln(0.3), about 1.204, giving 1 + (1.204 - 0.9)
  // / 0.35, about 1.87; accuracy 0.5 on clicks scales 3 bits/s by 0.25 to 0.75, which is level
  // 0.25 on a first segment from 0 to 3 bits/s.
  for (const Case& c : cases) {
    const std::optional<float> got = run_level(c.in);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
    if (got) {
      EXPECT_NEAR(*got, *c.want, 1e-4f) << c.what;
    }
  }
  // A value exactly on an edge belongs to the upper segment: the whole number.
  EXPECT_EQ(run_level(click_run(5, 1.75f, 1.0f, 0.125f)), 1.0f);
  // The first kill's distance is measured from the starting view.
  RunLevelInput raised = click_run(5, 1.75f, 1.0f, 0.125f);
  for (KillRecord& k : raised.kills) k.pitch = 0.5f;
  raised.start_pitch = 0.5f;
  EXPECT_EQ(run_level(raised), 1.0f);
  raised.start_pitch = 0.0f;
  EXPECT_GT(run_level(raised).value(), 1.0f);
}

TEST(SignatureLevel, DegenerateInputsStayOnTheScale) {
  // NaN or infinite values, negative gaps, zero radius, negative speed and negative or huge
  // reaction times must all still give a level from 0 to 8.99.
  std::vector<RunLevelInput> inputs = {
      click_run(5, 1.0f, 1.0f, 0.1f, kNaN),
      click_run(5, kNaN, 1.0f, 0.1f),
      click_run(5, std::numeric_limits<float>::infinity(), 1.0f, 0.1f),
      click_run(5, 1.0f, -1.0f, 0.0f),
      track_run(0.9f, -100.0f),
      track_run(kNaN, kNaN),
      react_run({kNaN, 0.2f, 0.2f, 0.2f}, 1.0f),
      react_run({-5.0f, -5.0f, -5.0f, -5.0f}, 1.0f),
      react_run({1e30f, 1e30f, 1e30f, 1e30f}, 1.0f),
  };
  RunLevelInput unknown_mode = click_run(5, 1.0f, 1.0f, 0.1f);
  // A mode outside 0 to 2 gives no level at all.
  unknown_mode.mode = 7;
  EXPECT_FALSE(run_level(unknown_mode));
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::optional<float> level = run_level(inputs[i]);
    ASSERT_TRUE(level) << i;
    EXPECT_TRUE(*level >= 0.0f && *level <= 8.99f) << i << ": " << *level;
  }
}

TEST(SignatureLevel, TiersOfLevels) {
  struct Case {
    float level;
    std::size_t tier;
  };
  // Levels map to tiers by their whole part, clamped to 0 to 8; NaN falls to tier 0 and infinity
  // to tier 8.
  const Case cases[] = {
      {0.0f, 0},  {0.99f, 0}, {1.0f, 1},  {3.99f, 3}, {4.0f, 4},         {8.0f, 8},
      {8.99f, 8}, {9.5f, 8},  {1e30f, 8}, {-1.0f, 0}, {kNaN, 0},         {std::numeric_limits<float>::infinity(), 8},
  };
  for (const Case& c : cases) EXPECT_EQ(tier_of_level(c.level), c.tier) << c.level;
  // The names and colours of a few tiers are pinned.
  EXPECT_EQ(kRankTiers[3].name, "Gold");
  EXPECT_EQ(kRankTiers[8].name, "Reckoning");
  EXPECT_EQ(kRankTiers[8].color, 0xff6a1fu);
  EXPECT_EQ(kRankTiers[0].color, 0x9aa0abu);
}
