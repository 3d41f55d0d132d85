// Recording the finder's test runs: the walk through the sixteen runs and their test pairs, the
// end of the series, the warm-up correction of the centre, and how a run's aim trace is cut into
// flicks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "finder/finder_plan.h"
#include "finder/finder_record.h"

using namespace kavix;

namespace {

using K = FinderDrillKind;

MotionStats flicked(float h_error, float h_weight) {
  MotionStats m;
  m.h_error = h_error;
  m.h_weight = h_weight;
  return m;
}

// A finder as the introduction's start leaves it, around own_h cm/360.
FinderState running_finder(float own_h = 40.0f) {
  FinderState f;
  f.phase = FinderPhase::Running;
  f.own_cm = {own_h, own_h};
  f.next_test = f.current_test = f.own_cm;
  f.centre = std::log(own_h);
  return f;
}

// One test run as the application plays it: started at the next pair, then recorded.
void play(FinderState& f, const MotionStats& m = {}, std::int64_t score = 100) {
  f.current_test = f.next_test;
  finder_add_run(f, finder_run_kind(f.run_index), score, 0.5f, m);
}

constexpr float kStep = 1.0f / 240.0f;

// A flick on target `serial` from where the view rests toward a target dx radians to the side,
// stopping at land x dx: 240 Hz, moving for 0.15 s, then still for 0.2 s.
void add_flick(std::vector<AimSample>& trace, std::uint32_t serial, float dx, float land, float radius,
               std::uint32_t hits) {
  const float t0 = trace.empty() ? 0.0f : trace.back().time + kStep;
  const float yaw0 = trace.empty() ? 0.0f : trace.back().view_yaw;
  for (int i = 0; i <= 84; ++i) {
    const float t = static_cast<float>(i) * kStep;
    trace.push_back(AimSample{.time = t0 + t,
                              .view_yaw = yaw0 + std::fmin(t / 0.15f, 1.0f) * land * dx,
                              .target_yaw = yaw0 + dx,
                              .target_radius = radius,
                              .target_serial = serial,
                              .hits = hits});
  }
}

// The frame after: the view where it stopped, another target (or none) and the hit count then.
void add_next(std::vector<AimSample>& trace, std::uint32_t serial, std::uint32_t hits) {
  AimSample s = trace.back();
  s.time += kStep;
  s.target_serial = serial;
  s.hits = hits;
  trace.push_back(s);
}

}  // namespace

TEST(FinderRecord, SixteenRunsWalkThePlanAndTheLastOneEndsTheSeries) {
  // Around 40 cm/360 with no warm-up correction: 29.6 faster, 54.0 slower.
  const float played[kFinderRunCount] = {40,    40,    40,    40,    53.99f, 29.63f, 53.99f, 29.63f,
                                         29.63f, 53.99f, 29.63f, 53.99f, 40,     40,     40,     40};
  FinderState f = running_finder();
  for (std::uint64_t n = 0; n < kFinderRunCount; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(f.phase, FinderPhase::Running);
    ASSERT_EQ(f.run_index, n);
    f.clock = 5.0f;
    play(f, {}, static_cast<std::int64_t>(n));
    const FinderRun& r = f.runs.back();
    EXPECT_NEAR(r.test.h, played[n], 0.01f);
    EXPECT_EQ(r.test.v, r.test.h);
    EXPECT_EQ(r.offset, finder_run_offset(n));
    EXPECT_EQ(r.kind, finder_run_kind(n));
    EXPECT_EQ(r.score, static_cast<std::int64_t>(n));
    EXPECT_EQ(r.quality, 0.5f);
    EXPECT_EQ(f.clock, 0.0f);
    if (n + 1 < kFinderRunCount) {
      EXPECT_NEAR(f.next_test.h, played[n + 1], 0.01f);
    }
  }
  EXPECT_EQ(f.phase, FinderPhase::Results);
  EXPECT_EQ(f.runs.size(), kFinderRunCount);
  // Nothing is recorded once the series is over.
  play(f);
  EXPECT_EQ(f.runs.size(), kFinderRunCount);
}

TEST(FinderRecord, TheSixteenthRunLeavesRunIndexAndNextPairAsTheyWere) {
  FinderState f = running_finder();
  for (int n = 0; n < 15; ++n) play(f);
  ASSERT_EQ(f.run_index, 15u);
  // Whatever the next pair holds when the last run ends stays: no seventeenth pair is planned.
  f.current_test = f.next_test;
  f.next_test = {12.5f, 25.0f};
  f.clock = 3.0f;
  finder_add_run(f, K::MicroAdjusts, 100, 0.5f, {});
  EXPECT_EQ(f.phase, FinderPhase::Results);
  EXPECT_EQ(f.run_index, 15u);
  EXPECT_EQ(f.next_test.h, 12.5f);
  EXPECT_EQ(f.next_test.v, 25.0f);
  EXPECT_EQ(f.clock, 0.0f);
  EXPECT_EQ(f.runs.size(), 16u);
}

TEST(FinderRecord, WarmupsMoveTheCentreHalfwayTowardWhereTheirFlicksLanded) {
  struct Case {
    const char* what;
    MotionStats warmups[4];
    float played_h;  // cm/360 the warm-ups were played at; the player's own 40 unless a case says
    float shift;     // of the centre from ln 40
  };
  const Case cases[] = {
      {"no flick data", {}, 40, 0.0f},
      {"strong overshoot: each run says at most +0.25",
       {flicked(0.7f, 6), flicked(0.7f, 6), flicked(0.7f, 6), flicked(0.7f, 6)}, 40, 0.125f},
      {"short flicks", {flicked(-0.3f, 3), flicked(-0.3f, 3), flicked(-0.3f, 3), flicked(-0.3f, 3)}, 40,
       -0.113715f},
      {"a weight sum of exactly 1 moves nothing", {flicked(0.5f, 0.5f), flicked(0.5f, 0.5f), {}, {}}, 40, 0.0f},
      {"one run of weight 1.5 is enough", {flicked(0.1f, 1.5f), {}, {}, {}}, 40, 0.086285f},
      {"a run weighs 6 at most", {flicked(-0.3f, 100), flicked(0.1f, 6), {}, {}}, 40, -0.013715f},
      {"the tracking warm-up counts with its 2.5", {{}, {}, flicked(0.1f, 2.5f), {}}, 40, 0.086285f},
      {"at most +0.35", {flicked(0.7f, 6), flicked(0.7f, 6), flicked(0.7f, 6), flicked(0.7f, 6)}, 80, 0.35f},
      {"at most -0.35", {flicked(-0.7f, 6), flicked(-0.7f, 6), flicked(-0.7f, 6), flicked(-0.7f, 6)}, 20, -0.35f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FinderState f = running_finder();
    for (const MotionStats& m : c.warmups) {
      f.next_test = {c.played_h, c.played_h};
      play(f, m);
    }
    EXPECT_NEAR(f.centre - std::log(40.0f), c.shift, 5e-6f);
    EXPECT_EQ(f.run_index, 4u);
    EXPECT_EQ(f.phase, FinderPhase::Running);
    // Run 4 is played 0.3 slower than the new centre.
    EXPECT_NEAR(f.next_test.h, std::exp(std::log(40.0f) + c.shift + 0.3f), 0.001f);
  }
}

TEST(FinderRecord, FlicksAreStretchesOnOneTargetEndedByAHit) {
  struct Case {
    const char* what;
    K kind;
    std::vector<AimSample> trace;
    std::uint32_t flicks;             // path efficiencies counted
    std::optional<float> h_error;
    std::uint32_t over, short_count;
  };
  std::vector<AimSample> hit, at_end, expired, two_samples, no_target, near, two;
  add_flick(hit, 1, 0.3f, 1.2f, 0.01f, 0);
  add_next(hit, 2, 1);
  add_flick(at_end, 1, 0.3f, 1.2f, 0.01f, 0);
  add_flick(expired, 1, 0.3f, 1.2f, 0.01f, 0);
  add_next(expired, 2, 0);
  two_samples = {hit[0], hit[1], AimSample{.time = hit[2].time, .target_serial = 2, .hits = 1}};
  add_flick(no_target, 0, 0.3f, 1.2f, 0.01f, 0);
  add_next(no_target, 1, 1);
  add_flick(near, 1, 0.045f, 1.2f, 0.02f, 0);
  add_next(near, 2, 1);
  add_flick(two, 1, 0.3f, 1.2f, 0.01f, 0);
  add_flick(two, 2, -0.3f, 0.9f, 0.01f, 1);  // its first sample ends the first flick
  add_next(two, 3, 2);
  const float ln12 = std::log(1.2f), ln09 = std::log(0.9f);
  const Case cases[] = {
      {"a flick ended by a hit", K::WideFlicks, hit, 1, ln12, 1, 0},
      {"the run ran out on the target", K::WideFlicks, at_end, 0, std::nullopt, 0, 0},
      {"the target left without a hit", K::WideFlicks, expired, 0, std::nullopt, 0, 0},
      {"two samples on the target", K::WideFlicks, two_samples, 0, std::nullopt, 0, 0},
      {"no target", K::WideFlicks, no_target, 0, std::nullopt, 0, 0},
      {"a near target is too close for a wide flick", K::WideFlicks, near, 1, std::nullopt, 0, 0},
      {"...and far enough for a micro adjust", K::MicroAdjusts, near, 1, ln12, 0, 0},
      {"two flicks, one past and one short", K::VerticalFlicks, two, 2, (ln12 + ln09) / 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MotionStats m = analyse_finder_run(c.kind, 0.9f, c.trace);
    EXPECT_EQ(m.quality_count, c.flicks);
    EXPECT_EQ(m.h_error.has_value(), c.h_error.has_value());
    if (m.h_error && c.h_error) {
      EXPECT_NEAR(*m.h_error, *c.h_error, 0.002f);
    }
    EXPECT_EQ(m.h_over, c.over);
    EXPECT_EQ(m.h_short, c.short_count);
    EXPECT_FALSE(m.v_error.has_value());
    EXPECT_FALSE(m.h_speed_ratio.has_value());
  }
  // Tracking runs take the tracking analysis, which keeps the run quality.
  EXPECT_EQ(analyse_finder_run(K::Tracking, 0.9f, hit).quality, 0.9f);
  EXPECT_EQ(analyse_finder_run(K::WideFlicks, 0.9f, {}).quality, 0.0f);
}

TEST(FinderRecord, ARecordedRunKeepsItsAnalysisScoreAndShare) {
  std::vector<AimSample> trace;
  add_flick(trace, 1, 0.3f, 1.2f, 0.01f, 0);
  add_next(trace, 2, 1);
  FinderState f = running_finder();
  finder_record_run(f, K::WideFlicks, 250, 0.75f, trace);
  ASSERT_EQ(f.runs.size(), 1u);
  EXPECT_NEAR(*f.runs[0].motion.h_error, std::log(1.2f), 0.002f);
  EXPECT_EQ(f.runs[0].score, 250);
  EXPECT_EQ(f.runs[0].quality, 0.75f);
  EXPECT_EQ(f.run_index, 1u);

  // Only a running finder records.
  for (const FinderPhase phase : {FinderPhase::Intro, FinderPhase::Results, FinderPhase::None}) {
    FinderState idle = running_finder();
    idle.phase = phase;
    finder_record_run(idle, K::WideFlicks, 250, 0.75f, trace);
    EXPECT_TRUE(idle.runs.empty());
    EXPECT_EQ(idle.run_index, 0u);
  }
}
