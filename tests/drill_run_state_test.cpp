// The run generator and drill_new: draws, first cells and timings for a seed, the start view,
// the results tab from the environment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "drill/run_generator.h"
#include "drill/run_state.h"
#include "drill_run_fixture.h"

using namespace kavix;
using kavix_test::drill_from;

TEST(DrillRunState, GeneratorDrawsXorshiftStatesUniformsAndSigns) {
  // From state 1: the first four states of xorshift64 (13, 7, 17).
  std::uint64_t s = 1;
  EXPECT_EQ(draw_state(s), 0x40822041ULL);
  EXPECT_EQ(draw_state(s), 0x100041060c011441ULL);
  std::uint64_t u = 0x100041060c011441ULL;
  EXPECT_FLOAT_EQ(draw_uniform(u), 0.6059343814849854f);  // top 24 bits of 0x9b1e842f6e862629
  EXPECT_FLOAT_EQ(draw_uniform(u), 0.95832759141922f);
  std::uint64_t even = 2;  // 2 -> 0x81044082, lowest bit 0
  EXPECT_EQ(draw_sign(even), 1.0f);
  std::uint64_t odd = 1;   // 1 -> 0x40822041, lowest bit 1
  EXPECT_EQ(draw_sign(odd), -1.0f);
}

TEST(DrillRunState, SeedsZeroAndOneStartTheSameGenerator) {
  const DrillDef def = drill_from("spawn = box 6 3");
  const Drill a = drill_new(def, 0);
  const Drill b = drill_new(def, 1);
  EXPECT_EQ(a.rng, b.rng);
  ASSERT_EQ(a.targets.size(), 1u);
  EXPECT_EQ(a.targets[0].x, b.targets[0].x);
}

TEST(DrillRunState, NewRunPlacesItsFirstTargetsInGridCellsOfTheSeed) {
  // Seed 42 (state 43): each grid spawn takes one step for its cell (state mod free cells) and
  // five for its motion start; worked out by hand, the cells are 4, 2 and 1.
  const DrillDef def = drill_from("targets = 3\nspawn = grid 3 3 1.75\nheight = 0.35");
  const Drill d = drill_new(def, 42);
  ASSERT_EQ(d.targets.size(), 3u);
  const std::size_t want_cells[] = {4, 2, 1};
  for (std::size_t i = 0; i < 3; ++i) {
    const Target& t = d.targets[i];
    ASSERT_TRUE(t.cell.has_value());
    EXPECT_EQ(*t.cell, want_cells[i]);
    const float col = static_cast<float>(*t.cell % 3), row = static_cast<float>(*t.cell / 3);
    EXPECT_FLOAT_EQ(t.x, col * 1.75f - 1.75f);
    EXPECT_FLOAT_EQ(t.y, 0.35f + 1.75f - row * 1.75f);
    EXPECT_EQ(t.z, 10.0f);
    EXPECT_EQ(t.serial, i + 1);
    EXPECT_TRUE(t.armed);
    EXPECT_EQ(t.appear_at, 0.0f);
    EXPECT_EQ(t.arm_time, 0.0f);
  }
  EXPECT_EQ(d.next_serial, 3u);
  EXPECT_EQ(d.phase, RunPhase::Countdown);
  EXPECT_TRUE(d.records);
}

TEST(DrillRunState, NewRunSpawnsTargetsThenDecoysAndLooksAtTheSpawnArea) {
  struct Case {
    const char* lines;
    float pitch;
  };
  const Case cases[] = {
      {"targets = 3\ndecoys = 2\nheight = 0.35\ndistance = 10", std::atan(0.035f)},
      {"height = 0", 0.0f},
      {"height = -2\ndistance = 8", std::atan(-0.25f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const Drill d = drill_new(drill_from(c.lines), 7);
    EXPECT_FLOAT_EQ(d.pitch, c.pitch);
    EXPECT_EQ(d.yaw, 0.0f);
  }
  const Drill d = drill_new(drill_from(cases[0].lines), 7);
  ASSERT_EQ(d.targets.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(d.targets[i].serial, i + 1);
    EXPECT_EQ(d.targets[i].decoy, i >= 3);
  }
}

TEST(DrillRunState, ReactTargetsWithACueShowUpGreyAndArmADelayLater) {
  const DrillDef def = drill_from("mode = react\ncue = color\ndecoys = 1\ndelay = 0.6 1.8");
  const Drill d = drill_new(def, 9);
  ASSERT_EQ(d.targets.size(), 2u);
  const Target& real = d.targets[0];
  EXPECT_FALSE(real.armed);
  EXPECT_GE(real.appear_at, 0.2f);
  EXPECT_LE(real.appear_at, 0.45f);
  EXPECT_GE(real.arm_time, real.appear_at + 0.6f);
  EXPECT_LE(real.arm_time, real.appear_at + 1.8f);
  const Target& decoy = d.targets[1];  // a decoy is armed from the start and shows up after a delay
  EXPECT_TRUE(decoy.armed);
  EXPECT_EQ(decoy.appear_at, decoy.arm_time);
  EXPECT_GE(decoy.appear_at, 0.6f);
  EXPECT_LE(decoy.appear_at, 1.8f);
}

TEST(DrillRunState, ResultsTabComesFromTheEnvironment) {
  struct Case {
    const char* value;  // nullptr: unset
    std::size_t tab;
  };
  const Case cases[] = {{"+1", 1}, {"7", 2}, {"-1", 0}, {"abc", 0}, {"2", 2}, {"99999999999999999999999", 0},
                        {nullptr, 0}};
  const char* old = std::getenv("KAVIX_TAB");
  const std::string saved = old ? old : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value) setenv("KAVIX_TAB", c.value, 1);
    else unsetenv("KAVIX_TAB");
    EXPECT_EQ(drill_new(drill_def_new("T"), 1).results_tab, c.tab);
  }
  if (old) setenv("KAVIX_TAB", saved.c_str(), 1);
  else unsetenv("KAVIX_TAB");
}
