// The sensitivity finder's series plan: the sixteen runs' kinds and offsets, the test pairs and
// their clamps, the finder's start around the player's own cm/360, and the four test drills.
#include <gtest/gtest.h>

#include <cmath>

#include "drill/drill_def.h"
#include "finder/finder_plan.h"
#include "finder/motion_analysis.h"
#include "finder/sens_test_drill.h"

using namespace kavix;

namespace {

using K = FinderDrillKind;

// Only the player's own pair and the centre are set; every other field keeps its default, which is
// all finder_test_pair reads here.
FinderState around(float own_h, float own_v, float centre) {
  FinderState f;
  f.own_cm = {own_h, own_v};
  f.centre = centre;
  return f;
}

}  // namespace

// The four kinds repeat in a fixed order, so each kind is played once at each offset in the middle
// eight runs.
TEST(FinderPlan, SixteenRunsInTheOrderOfThePlan) {
  struct Row {
    K kind;
    float offset;
  };
  // The first four runs are warm-ups at offset 0, then each kind gets one faster (-0.3) and one
  // slower (+0.3) run in alternating signs, and the last four return to 0.
  const Row plan[kFinderRunCount] = {
      {K::WideFlicks, 0},     {K::VerticalFlicks, 0},     {K::Tracking, 0},     {K::MicroAdjusts, 0},
      {K::WideFlicks, 0.3f},  {K::VerticalFlicks, -0.3f}, {K::Tracking, 0.3f},  {K::MicroAdjusts, -0.3f},
      {K::WideFlicks, -0.3f}, {K::VerticalFlicks, 0.3f},  {K::Tracking, -0.3f}, {K::MicroAdjusts, 0.3f},
      {K::WideFlicks, 0},     {K::VerticalFlicks, 0},     {K::Tracking, 0},     {K::MicroAdjusts, 0},
  };
  for (std::uint64_t n = 0; n < kFinderRunCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(finder_run_kind(n), plan[n].kind);
    // Compared exactly, so the plan must give back these same float values, not computed near
    // ones.
    EXPECT_EQ(finder_run_offset(n), plan[n].offset);
  }
  EXPECT_EQ(finder_drill_label(K::VerticalFlicks), "Vertical flicks");
  EXPECT_EQ(finder_drill_label(K::MicroAdjusts), "Micro adjusts");
}

// The horizontal test value is exp(centre + offset), the vertical one keeps the player's own
// vertical to horizontal proportion, and both are clamped afterwards.
TEST(FinderPlan, TestPairsFollowTheCentreWithinTheirRange) {
  struct Case {
    const char* what;
    FinderState f;
    float offset;
    CmPair pair;
  };
  const float ln40 = std::log(40.0f);
  // For example 40 × e^0.3 = 53.99 and 40 × e^-0.3 = 29.63; with own 40 and 20 the vertical is
  // half of 53.99, 27.0. At the low end 8 × e^-0.35 ≈ 5.64 is clamped up to 6; at the high end 220
  // horizontal scales to 293 vertical, clamped to 260.
  const Case cases[] = {
      // The series around a typical 40 cm/360 without a warm-up correction.
      {"faster", around(40, 40, ln40), -0.3f, {29.63f, 29.63f}},
      {"centre", around(40, 40, ln40), 0.0f, {40.0f, 40.0f}},
      {"slower", around(40, 40, ln40), 0.3f, {53.99f, 53.99f}},
      {"vertical in the player's proportion", around(40, 20, ln40), 0.3f, {53.99f, 27.0f}},
      // Near the ends of the range two offsets give the same test value.
      {"low end, centre", around(8, 8, std::log(8.0f) - 0.35f), 0.0f, {6.0f, 6.0f}},
      {"low end, faster", around(8, 8, std::log(8.0f) - 0.35f), -0.3f, {6.0f, 6.0f}},
      {"high end, centre", around(150, 200, std::log(220.0f)), 0.0f, {220.0f, 260.0f}},
      {"high end, slower", around(150, 200, std::log(220.0f)), 0.3f, {220.0f, 260.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CmPair p = finder_test_pair(c.f, c.offset);
    EXPECT_NEAR(p.h, c.pair.h, 0.01f);
    EXPECT_NEAR(p.v, c.pair.v, 0.01f);
  }
}

// The own horizontal cm/360 is clamped to 8..150 and the vertical, from the horizontal over the
// clamped multiplier, to 8..200; for example 46.653 / 2 = 23.327 and 46.653 / 0.3 = 155.51.
TEST(FinderPlan, StartsAroundThePlayersOwnClampedCmPer360) {
  struct Case {
    const char* what;
    std::size_t game;
    float sens, dpi, ymul;
    CmPair own;
  };
  const Case cases[] = {
      {"Valorant 0.35 at 800", 0, 0.35f, 800, 1.0f, {46.653f, 46.653f}},
      {"a vertical multiplier of 2", 0, 0.35f, 800, 2.0f, {46.653f, 23.327f}},
      {"CS2 2.0 at 400", 1, 2.0f, 400, 1.0f, {51.95f, 51.95f}},
      {"very slow: 150 at most", 0, 0.01f, 400, 1.0f, {150.0f, 150.0f}},
      {"very fast: 8 at least", 0, 20.0f, 3200, 1.0f, {8.0f, 8.0f}},
      {"multiplier below 0.3 counts as 0.3", 0, 0.35f, 800, 0.1f, {46.653f, 155.51f}},
      {"vertical 200 at most", 0, 0.1f, 800, 0.3f, {150.0f, 200.0f}},
      {"multiplier above 3 counts as 3, vertical 8 at least", 0, 3.0f, 1600, 9.0f, {8.0f, 8.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s;
    s.game = c.game;
    s.sens = c.sens;
    s.dpi = c.dpi;
    s.ymul = c.ymul;
    // Stale runs, a run index and a clock are set first to show which of them begin_finder resets
    // and which it leaves.
    FinderState f;
    f.run_index = 9;
    f.runs.resize(3);
    f.clock = 2.0f;
    begin_finder(f, s);
    EXPECT_EQ(f.phase, FinderPhase::Intro);
    EXPECT_TRUE(f.runs.empty());
    EXPECT_EQ(f.run_index, 9u) << "the introduction's start sets the run index";
    EXPECT_NEAR(f.own_cm.h, c.own.h, 0.01f);
    EXPECT_NEAR(f.own_cm.v, c.own.v, 0.01f);
    // Both test pairs start at the player's own pair and the centre at its logarithm, so run 0
    // plays at the player's own sensitivity.
    EXPECT_EQ(f.next_test.h, f.own_cm.h);
    EXPECT_EQ(f.current_test.v, f.own_cm.v);
    EXPECT_EQ(f.centre, std::log(f.own_cm.h));
    EXPECT_EQ(f.clock, 0.0f);
  }
}

// Each kind's definition is built from drill_def_new with only the listed fields changed; the
// kinds differ in mode, target size and height, spawn box and motion.
TEST(FinderPlan, TestDrillsAreTwelveSecondSingleTargetDrills) {
  struct Case {
    K kind;
    Mode mode;
    float size, height, w, h;
    Motion motion;
  };
  const Case cases[] = {
      {K::WideFlicks, Mode::Click, 0.42f, 0.35f, 12.0f, 2.6f, {}},
      {K::VerticalFlicks, Mode::Click, 0.42f, 1.2f, 2.4f, 5.2f, {}},
      {K::Tracking, Mode::Track, 0.5f, 0.35f, 7.5f, 3.2f, {MotionKind::Bounce, 2.6f}},
      {K::MicroAdjusts, Mode::Click, 0.2f, 0.35f, 3.4f, 2.2f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(finder_drill_label(c.kind));
    // Every field the table does not name keeps its default.
    DrillDef want = drill_def_new("Sens test");
    want.skill = "Sens finder";
    want.time = 12.0f;
    want.targets = 1;
    want.color = 0xff6a1f;
    want.mode = c.mode;
    want.size = c.size;
    want.height = c.height;
    want.spawn = Spawn{.kind = SpawnKind::Box, .w = c.w, .h = c.h};
    want.motion = c.motion;
    const DrillDef got = sens_test_drill(c.kind);
    // Comparing the formatted text checks the two definitions through one string rather than field
    // by field.
    EXPECT_EQ(fmt_drill_def(got), fmt_drill_def(want));
    // Every test drill is one the motion analysis reads.
    EXPECT_TRUE(analyse_motion(got, {}, {}, 0.0f).has_value());
  }
}
