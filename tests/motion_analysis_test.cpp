// The run motion analysis: which drills it reads, flick windows, landing ratios and weights,
// path efficiency, and the lagged tracking speed ratio.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drill/drills_file.h"
#include "finder/motion_analysis.h"

using namespace kavix;

namespace {

DrillDef drill_from(const std::string& lines) { return parse_drills("[T]\n" + lines + "\n").drills.front(); }

// A flick from the origin toward (dx, dy) that stops dead at land x (dx, dy): sampled at 240 Hz,
// at a steady speed for 0.15 s, then held for 0.2 s.
std::vector<AimSample> flick(float dx, float dy, float land, float radius = 0.01f, float t0 = 0.0f) {
  std::vector<AimSample> out;
  for (int i = 0; i <= 84; ++i) {
    const float t = static_cast<float>(i) / 240.0f;
    const float s = std::fmin(t / 0.15f, 1.0f);
    out.push_back(AimSample{.time = t0 + t, .view_yaw = s * land * dx, .view_pitch = s * land * dy,
                            .target_yaw = dx, .target_pitch = dy, .target_radius = radius, .target_serial = 1});
  }
  return out;
}

struct FlickTotals {
  MotionStats stats;
  std::array<float, 2> sums = {0, 0};
  std::vector<float> efficiencies;
};

FlickTotals analyse_one(const std::vector<AimSample>& window, bool micro = false) {
  FlickTotals r;
  analyse_flicks(window, micro, r.stats, r.sums, r.efficiencies);
  return r;
}

constexpr float kDeg = 0.017453292f;

}  // namespace

TEST(MotionAnalysis, OnlyStillFlickDrillsAndSingleMovingTrackDrillsAreAnalysed) {
  struct Case {
    const char* lines;
    bool analysed;
  };
  const Case cases[] = {
      {"mode = click\nspawn = box 6 3", true},
      {"mode = react\nspawn = box 6 3", true},
      {"mode = click\nmove = strafe 2", false},
      {"mode = track\nmove = strafe 2", true},
      {"mode = track\nmove = strafe 2\ntargets = 2", false},
      {"mode = track\nmove = strafe 2\ndecoys = 1", false},
      {"mode = track", false},
      {"mode = click\nstrafe = 4", false},
      {"mode = click\ncover = on", false},
      {"mode = click\njump = on", false},
      {"mode = click\ncrouch = on", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(analyse_motion(drill_from(c.lines), {}, {}, 0.5f).has_value(), c.analysed);
  }
  DrillDef nan_strafe = drill_from("mode = click");
  nan_strafe.strafe = std::nanf("");
  EXPECT_FALSE(analyse_motion(nan_strafe, {}, {}, 0.5f).has_value());
  // With nothing to read the record is present but empty; a track record keeps the quality.
  const std::optional<MotionStats> empty = analyse_motion(drill_from("mode = click"), {}, {}, 0.5f);
  EXPECT_FALSE(empty->h_error || empty->v_error);
  EXPECT_EQ(empty->quality, 0.0f);
  EXPECT_EQ(analyse_motion(drill_from("mode = track\nmove = orbit 2"), {}, {}, 0.7f)->quality, 0.7f);
}

TEST(MotionAnalysis, KillWindowsRunFromThePreviousKillToThisOne) {
  std::vector<AimSample> samples;
  for (int i = 0; i < 10; ++i) samples.push_back(AimSample{.time = 0.1f * static_cast<float>(i)});
  const KillRecord kill{.time = samples[4].time, .yaw = 0.3f, .pitch = -0.1f, .radius = 0.02f};
  const std::vector<AimSample> first = samples_in_window(samples, std::numeric_limits<float>::lowest(), kill);
  ASSERT_EQ(first.size(), 5u);  // the sample exactly at the kill belongs to it
  EXPECT_EQ(first[0].target_yaw, 0.3f);
  EXPECT_EQ(first[4].target_radius, 0.02f);
  const KillRecord next{.time = samples[7].time};
  EXPECT_EQ(samples_in_window(samples, kill.time, next).size(), 3u);
}

TEST(MotionAnalysis, ResamplingInterpolatesAtFixedSteps) {
  const PathPoint path[] = {{0.0f, 0.0f, 0.0f}, {0.01f, 1.0f, -1.0f}, {0.02f, 1.0f, 1.0f}};
  const std::vector<PathXY> r = resample_path(path, 0.004f);
  ASSERT_EQ(r.size(), 5u);  // 0, 4, 8, 12, 16 ms: five float steps of 4 ms pass 20 ms
  EXPECT_NEAR(r[1].x, 0.4f, 1e-5f);
  EXPECT_NEAR(r[3].y, -0.6f, 1e-4f);
  EXPECT_TRUE(resample_path(std::span<const PathPoint>(path, 1), 0.004f).empty());
  const std::vector<float> speeds = step_speeds(r);
  EXPECT_EQ(speeds.size(), 4u);
  EXPECT_NEAR(speeds[0], std::hypot(0.4f, 0.4f) / 0.004f, 1e-2f);
  EXPECT_NEAR(axis_step_rates(r, 0, 0.004f)[0], 100.0f, 1e-2f);
}

TEST(MotionAnalysis, FlickLandingRatiosAndWeights) {
  struct Case {
    const char* what;
    float dx_deg, land;
    int over, short_count;
    float weight, error;
  };
  const Case cases[] = {
      {"on target", 12.0f, 1.0f, 0, 0, 1.2f, 0.0f},
      {"30 degrees weighs the cap", 30.0f, 1.0f, 0, 0, 1.5f, 0.0f},
      {"2 degrees weighs the floor", 2.0f, 1.0f, 0, 0, 0.3f, 0.0f},
      {"past the far edge", 10.0f, 1.3f, 1, 0, 1.0f, std::log(1.3f)},
      {"short of the near edge", 10.0f, 0.7f, 0, 1, 1.0f, std::log(0.7f)},
      {"far past: clamped", 10.0f, 2.5f, 1, 0, 1.0f, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FlickTotals r = analyse_one(flick(c.dx_deg * kDeg, 0.0f, c.land));
    EXPECT_EQ(r.stats.h_over, static_cast<std::uint32_t>(c.over));
    EXPECT_EQ(r.stats.h_short, static_cast<std::uint32_t>(c.short_count));
    EXPECT_NEAR(r.stats.h_weight, c.weight, 1e-4f);
    EXPECT_NEAR(r.sums[0] / r.stats.h_weight, c.error, 2e-3f);
    EXPECT_EQ(r.stats.v_weight, 0.0f);  // no vertical offset to judge
    ASSERT_EQ(r.efficiencies.size(), 1u);
    EXPECT_NEAR(r.efficiencies[0], 1.0f, 1e-3f);
  }
}

TEST(MotionAnalysis, TooLittleFlickAddsNothing) {
  // Five resampled points (16 ms of samples), a hand that never moves, an offset under the floor.
  std::vector<AimSample> short_window = flick(0.2f, 0.0f, 1.0f);
  short_window.resize(5);
  EXPECT_TRUE(analyse_one(short_window).efficiencies.empty());
  EXPECT_TRUE(analyse_one(flick(0.2f, 0.0f, 0.0f)).efficiencies.empty());
  const FlickTotals tiny = analyse_one(flick(0.2f, 0.01f, 1.0f, 0.001f));
  EXPECT_GT(tiny.stats.h_weight, 0.0f);
  EXPECT_EQ(tiny.stats.v_weight, 0.0f);  // 0.01 rad up is below the 0.012 rad floor
  // A flick that stopped at a fifth of the way is not judged on that axis.
  EXPECT_EQ(analyse_one(flick(0.2f, 0.0f, 0.2f)).stats.h_weight, 0.0f);
}

TEST(MotionAnalysis, WholeFlickRunAveragesItsKills) {
  const DrillDef def = drill_from("mode = click");
  std::vector<AimSample> samples = flick(10 * kDeg, 0.0f, 1.3f, 0.01f);
  std::vector<AimSample> second = flick(10 * kDeg, 0.0f, 1.3f, 0.01f, 1.0f);
  // The second flick starts where the first ended.
  for (AimSample& s : second) s.view_yaw += samples.back().view_yaw, s.target_yaw += samples.back().view_yaw;
  samples.insert(samples.end(), second.begin(), second.end());
  const KillRecord kills[] = {{.time = 0.5f, .yaw = 10 * kDeg, .pitch = 0.0f, .radius = 0.01f},
                              {.time = 1.5f, .yaw = second.back().target_yaw, .pitch = 0.0f, .radius = 0.01f}};
  const std::optional<MotionStats> m = analyse_motion(def, samples, kills, 0.9f);
  ASSERT_TRUE(m && m->h_error);
  EXPECT_NEAR(*m->h_error, std::log(1.3f), 2e-3f);
  EXPECT_EQ(m->h_over, 2u);
  EXPECT_EQ(m->quality_count, 2u);
  EXPECT_FALSE(m->h_speed_ratio);
}

TEST(MotionAnalysis, TrackingFindsTheLagAndTheSpeedRatio) {
  // The target swings sideways; the aim follows 0.12 s behind at `gain` times its speed.
  for (const float gain : {1.0f, 1.3f, 0.7f}) {
    SCOPED_TRACE(gain);
    std::vector<AimSample> samples;
    for (int i = 0; i < 60 * 8; ++i) {
      const float t = static_cast<float>(i) / 60.0f;
      const float target = 0.3f * std::sin(1.7f * t);
      const float aim = gain * 0.3f * std::sin(1.7f * (t - 0.12f));
      samples.push_back(AimSample{.time = t, .view_yaw = aim, .view_pitch = 0.1f, .target_yaw = target,
                                  .target_pitch = 0.1f, .target_radius = 0.02f, .target_serial = 3});
    }
    const MotionStats m = analyse_tracking(samples, 0.8f);
    ASSERT_TRUE(m.h_speed_ratio);
    EXPECT_NEAR(*m.h_speed_ratio, gain, 0.03f);
    EXPECT_EQ(m.h_over, gain > 1.05f ? 1u : 0u);
    EXPECT_EQ(m.h_short, gain < 0.95f ? 1u : 0u);
    EXPECT_EQ(m.h_weight, 2.5f);
    EXPECT_FALSE(m.v_speed_ratio);  // the target never moves up or down
    EXPECT_FALSE(m.v_error);
    EXPECT_EQ(m.quality, 0.8f);
  }
  // Fewer than 20 samples with a target after 0.6 s: only the quality.
  std::vector<AimSample> few(19, AimSample{.time = 1.0f, .target_serial = 1});
  EXPECT_FALSE(analyse_tracking(few, 0.4f).h_error);
}
