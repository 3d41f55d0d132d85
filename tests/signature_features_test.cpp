#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "signature/feature_stats.h"
#include "signature/run_analysis.h"

using namespace kavix;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kDeg = 57.29578f;

std::vector<bool> present(const AimFeatures& f) {
  std::vector<bool> out;
  for (auto member : kAimFeatureMembers) out.push_back(!std::isnan(f.*member));
  return out;
}

// A run scripted at 240 frames a second: the aim holds, moves in straight lines and shoots.
struct ScriptedRun {
  std::vector<FeatureSample> samples;
  std::vector<FeatureShot> shots;
  float x = 0.0f;
  float y = 0.0f;
  float shot_x = 0.0f;  // the view at the previous shot: where the next flick starts
  float shot_y = 0.0f;

  float now() const { return samples.empty() ? 0.0f : samples.back().time; }
  void frame() {
    FeatureSample s;
    s.time = static_cast<float>(samples.size()) / 240.0f;
    s.aim_x = x;
    s.aim_y = y;
    samples.push_back(s);
  }
  void hold(float seconds) {
    for (int n = static_cast<int>(std::lround(seconds * 240.0f)); n > 0; --n) frame();
  }
  void move_to(float tx, float ty, float seconds) {
    const int steps = static_cast<int>(std::lround(seconds * 240.0f));
    const float fx = x, fy = y;
    for (int n = 1; n <= steps; ++n) {
      const float w = static_cast<float>(n) / static_cast<float>(steps);
      x = fx + (tx - fx) * w;
      y = fy + (ty - fy) * w;
      frame();
    }
  }
  void shoot(float tx, float ty, float radius, bool hit = true) {
    shots.push_back({now(), tx, ty, radius, shot_x, shot_y, static_cast<std::uint8_t>(hit ? 1 : 0)});
    shot_x = x;
    shot_y = y;
  }
  // A flick of 36 frames (0.15 s) whose steps grow as n for 24 frames, then shrink as
  // 2 (36 - n): 432 units in all, the fastest 4-frame stretch ending at frame 25 (91 units).
  void shaped_move(float tx, float ty) {
    const float fx = x, fy = y;
    int done = 0;
    for (int n = 1; n <= 36; ++n) {
      done += n <= 24 ? n : 2 * (36 - n);
      const float w = static_cast<float>(done) / 432.0f;
      x = fx + (tx - fx) * w;
      y = fy + (ty - fy) * w;
      frame();
    }
  }
  // Pause, flick to (tx, ty), settle for 0.1 s and shoot a target of radius r there.
  void flick(float tx, float ty, float r) {
    hold(0.25f);
    shaped_move(tx, ty);
    hold(0.1f);
    shoot(tx, ty, r);
  }
  AimFeatures features(std::optional<std::vector<float>> reactions = std::nullopt, bool tracking = false) const {
    return compute_aim_features(samples, shots, reactions, tracking);
  }
};

// Back and forth between (0, 0) and (0.5, 0) on targets of radius 0.05.
ScriptedRun flick_run(int flicks) {
  ScriptedRun run;
  run.hold(0.2f);
  for (int i = 0; i < flicks; ++i) run.flick(i % 2 == 0 ? 0.5f : 0.0f, 0.0f, 0.05f);
  run.hold(0.2f);
  return run;
}

}  // namespace

TEST(SignatureFeatures, NeedsThirtySamples) {
  const std::vector<float> reactions = {0.2f, 0.25f, 0.3f, 0.22f, 0.27f};
  ScriptedRun run;
  run.hold(29.0f / 240.0f);
  ASSERT_EQ(run.samples.size(), 29u);
  EXPECT_EQ(present(run.features(reactions)), std::vector<bool>(11, false));
  run.frame();
  const AimFeatures f = run.features(reactions);
  EXPECT_FLOAT_EQ(f.restart_ms, 250.0f);
  EXPECT_NEAR(f.restart_spread_ms, (270.0f - 220.0f) / 1.349f, 1e-3f);
}

TEST(SignatureFeatures, ReactionTimes) {
  ScriptedRun run;
  run.hold(0.5f);
  struct Case {
    std::vector<float> seconds;
    float median;  // NaN: too few usable values
    float spread;
  };
  const Case cases[] = {
      {{0.2f, 0.2f, 0.2f, 0.2f, 0.0f}, kNaN, kNaN},       // a 0 s reaction is not usable
      {{0.2f, 0.2f, 0.2f, kNaN, 0.2f}, kNaN, kNaN},       // nor an unmeasured one
      {{0.2f, 0.2f, 0.2f, 0.2f, 0.2f}, 200.0f, 1.0f},     // the spread is never below 1 ms
      {{0.3f, 0.1f, 0.2f, 0.4f, 0.5f, -1.0f}, 300.0f, 200.0f / 1.349f},
      {{}, kNaN, kNaN},
  };
  for (const Case& c : cases) {
    const AimFeatures f = run.features(c.seconds);
    if (std::isnan(c.median)) {
      EXPECT_TRUE(std::isnan(f.restart_ms) && std::isnan(f.restart_spread_ms)) << c.seconds.size();
    } else {
      EXPECT_NEAR(f.restart_ms, c.median, 1e-3f);
      EXPECT_NEAR(f.restart_spread_ms, c.spread, 1e-3f);
    }
  }
}

TEST(SignatureFeatures, FlickFeaturesNeedFiveFlicks) {
  // features:                  0      1      2      3      4      5      6      7      8      9      10
  const std::vector<bool> five = {false, false, true, true, true, true, true, false, false, false, true};
  const std::vector<bool> four = {false, false, false, false, false, false, false, false, false, false, false};
  EXPECT_EQ(present(flick_run(4).features()), four);
  // Five flicks give only four restart times: the run's first shot has none.
  const AimFeatures f = flick_run(5).features();
  EXPECT_EQ(present(f), five);
  // The onset is the move's 4th frame (the first at 30 deg/s over the last 1/60 s), the peak its
  // 25th, the click 32 + 24 frames after the onset; within 2 radii (0.8 of the way) from frame 27.
  EXPECT_NEAR(f.flick_shape, 21.0f / 56.0f, 1e-4f);
  EXPECT_NEAR(f.flick_shape_spread, 0.0f, 1e-4f);
  EXPECT_NEAR(f.straightness, 1.0f, 1e-5f);
  EXPECT_EQ(f.overshoot_share, 0.0f);
  EXPECT_NEAR(f.peak_speed_per_degree, 91.0f / 432.0f * 60.0f, 1e-3f);
  EXPECT_NEAR(f.settle_ms, 33.0f / 240.0f * 1000.0f, 0.01f);

  // A missed shot before them gives the first flick a restart time too.
  ScriptedRun run;
  run.hold(0.2f);
  run.shoot(0.9f, 0.9f, 0.05f, false);
  for (int i = 0; i < 5; ++i) run.flick(i % 2 == 0 ? 0.5f : 0.0f, 0.0f, 0.05f);
  const AimFeatures g = run.features();
  EXPECT_TRUE(!std::isnan(g.restart_ms) && !std::isnan(g.restart_spread_ms));
  EXPECT_NEAR(g.restart_ms, 250.0f + 4000.0f / 240.0f, 0.01f);
  EXPECT_EQ(g.restart_spread_ms, 1.0f);
}

TEST(SignatureFeatures, WhichShotsMakeFlicks) {
  // Four ordinary flicks and a fifth that decides whether the flick features exist.
  struct Case {
    const char* what;
    float target_x;
    float radius;
    float move;    // s
    float settle;  // s between the move's end and the click
    bool hit;
    bool counts;
  };
  const Case cases[] = {
      {"an ordinary flick", 0.5f, 0.05f, 0.15f, 0.1f, true, true},
      {"a target exactly 3 radii away", 0.375f, 0.125f, 0.15f, 0.1f, true, true},
      {"a target just under 3 radii away", 0.37f, 0.125f, 0.15f, 0.1f, true, false},
      {"a miss", 0.5f, 0.05f, 0.15f, 0.1f, false, false},
      {"onset 21 ms before the click", 0.5f, 0.05f, 0.025f, 0.0f, true, false},
      {"onset 36 ms before the click", 0.5f, 0.05f, 0.04f, 0.0f, true, true},
  };
  for (const Case& c : cases) {
    ScriptedRun run = flick_run(4);  // ends at (0, 0)
    run.hold(0.25f);
    run.move_to(c.target_x, 0.0f, c.move);
    run.hold(c.settle);
    run.shoot(c.target_x, 0.0f, c.radius, c.hit);
    run.hold(0.2f);
    EXPECT_EQ(!std::isnan(run.features().flick_shape), c.counts) << c.what;
  }
}

TEST(SignatureFeatures, OvershootAndSettle) {
  // Flicks of 0.5 rad on targets of radius 0.125: past the target means beyond 1.125 of the way.
  auto run_to = [](float furthest, float settle) {
    ScriptedRun run;
    run.hold(0.2f);
    for (int i = 0; i < 5; ++i) {
      const float start = run.x;
      const float target = start + 0.5f;
      run.hold(0.25f);
      run.move_to(start + furthest, 0.0f, 0.15f);
      run.move_to(target, 0.0f, settle);
      run.shoot(target, 0.0f, 0.125f);
    }
    return run.features();
  };
  EXPECT_EQ(run_to(0.5625f, 0.05f).overshoot_share, 0.0f);  // exactly 1.125: not past
  EXPECT_EQ(run_to(0.57f, 0.05f).overshoot_share, 1.0f);

  // Settle times: from the first frame within 2 radii to the click, at least 1 ms; none when the
  // aim never comes that close.
  ScriptedRun tight;  // steps of 0.014 rad, so only the last frame is within 2 radii
  tight.hold(0.2f);
  for (int i = 0; i < 5; ++i) {
    const float target = i % 2 == 0 ? 0.5f : 0.0f;
    tight.hold(0.25f);
    tight.move_to(target, 0.0f, 0.15f);
    tight.shoot(target, 0.0f, 0.004f);
  }
  EXPECT_EQ(tight.features().settle_ms, 1.0f);

  ScriptedRun wide_of_it;
  wide_of_it.y = wide_of_it.shot_y = 0.1f;
  wide_of_it.hold(0.2f);
  for (int i = 0; i < 5; ++i) {
    wide_of_it.flick(i % 2 == 0 ? 0.5f : 0.0f, 0.1f, 0.05f);
    wide_of_it.shots.back().target_y = 0.0f;  // the target sat 0.1 rad (2 radii) below the aim
  }
  const AimFeatures f = wide_of_it.features();
  EXPECT_TRUE(std::isnan(f.settle_ms));
  EXPECT_FALSE(std::isnan(f.flick_shape));
}

TEST(SignatureFeatures, HandShake) {
  // A slow drift at 5 deg/s with a wobble across it that alternates every frame: the smoothing
  // residual of an alternating wobble of size a is 272 a / 231 at every point.
  const float wobble = 231.0f / 272.0f / (kDeg * 60.0f);  // gives 1 arcminute readings
  auto drift = [&](int frames, float speed_deg) {
    ScriptedRun run;
    for (int n = 0; n < frames; ++n) {
      run.x = static_cast<float>(n) / 240.0f * speed_deg / kDeg;
      run.y = n % 2 == 0 ? wobble : -wobble;
      run.frame();
    }
    return run.features().hand_shake_arcmin;
  };
  EXPECT_NEAR(drift(480, 5.0f), 1.0f, 1e-3f);
  EXPECT_NEAR(drift(60 * 240 + 1, 5.0f), 1.0f, 1e-2f);  // a minute: 14,400 resampled points
  EXPECT_TRUE(std::isnan(drift(480, 25.0f)));            // too fast to read the hand
  EXPECT_TRUE(std::isnan(drift(480, 0.2f)));             // too still to read it
  EXPECT_TRUE(std::isnan(drift(41, 5.0f)));              // 40/240 s: 40 resampled points
  EXPECT_TRUE(std::isnan(drift(68, 5.0f)));              // 67 points give 59 readings
  EXPECT_NEAR(drift(69, 5.0f), 1.0f, 1e-3f);             // 68 points give 60
}

TEST(SignatureFeatures, Tracking) {
  // A target moving along yaw at `speed_deg`, the aim `lag` s behind it and `above` rad over it.
  auto track = [](int frames, float speed_deg, float lag, float above, float radius = 0.02f) {
    ScriptedRun run;
    const float v = speed_deg / kDeg;
    for (int n = 0; n < frames; ++n) {
      const float t = static_cast<float>(n) / 240.0f;
      run.x = v * (t - lag);
      run.y = above;
      run.frame();
      FeatureSample& s = run.samples.back();
      s.has_target = 1;
      s.target_x = v * t;
      s.target_radius = radius;
    }
    return run;
  };
  struct Case {
    const char* what;
    ScriptedRun run;
    float lead;    // ms; NaN: missing
    float offset;  // radii; NaN: missing
  };
  const Case cases[] = {
      {"50 ms behind", track(240, 20.0f, 0.05f, 0.0f), -50.0f, 20.0f / kDeg * 0.05f / 0.02f},
      {"half a second behind", track(240, 20.0f, 0.5f, 0.0f), -300.0f, 20.0f / kDeg * 0.5f / 0.02f},
      {"half a second ahead", track(240, 20.0f, -0.5f, 0.0f), 300.0f, 20.0f / kDeg * 0.5f / 0.02f},
      {"right on it", track(240, 20.0f, 0.0f, 0.0f), 0.0f, 0.021f},
      {"beside it: no lead", track(240, 20.0f, 0.0f, 0.01f), 0.0f, 0.5f},
      {"a slow target gives no lead", track(240, 4.0f, 0.0f, 0.01f), kNaN, 0.5f},
      {"61 frames: 60 readings", track(61, 20.0f, 0.0f, 0.01f), 0.0f, 0.5f},
      {"60 frames: 59 readings", track(60, 20.0f, 0.0f, 0.01f), kNaN, kNaN},
  };
  for (const Case& c : cases) {
    const AimFeatures f = c.run.features(std::nullopt, true);
    if (std::isnan(c.lead)) {
      EXPECT_TRUE(std::isnan(f.track_lead_ms)) << c.what;
    } else {
      EXPECT_NEAR(f.track_lead_ms, c.lead, 0.05f) << c.what;
    }
    if (std::isnan(c.offset)) {
      EXPECT_TRUE(std::isnan(f.track_offset_radii)) << c.what;
    } else {
      EXPECT_NEAR(f.track_offset_radii, c.offset, 1e-3f) << c.what;
    }
    // Not a tracking drill: neither is measured.
    const AimFeatures g = c.run.features(std::nullopt, false);
    EXPECT_TRUE(std::isnan(g.track_lead_ms) && std::isnan(g.track_offset_radii)) << c.what;
  }
}

TEST(SignatureFeatures, SamplesFromTheReplay) {
  const std::vector<ReplayTarget> targets = {
      {0.1f, 0.2f, 0.03f, 7, 1},  // grey
      {0.4f, 0.5f, 0.06f, 8, 0},
      {0.7f, 0.8f, 0.09f, 9, 0},
  };
  const std::vector<ReplayFrame> frames = {
      {0.0f, 1.0f, 2.0f, 0, 3},  // the first snapshot that is not grey
      {0.1f, 1.1f, 2.1f, 0, 1},  // only a grey one
      {0.2f, 1.2f, 2.2f, 3, 0},  // none
      {0.3f, 1.3f, 2.3f, 2, 5},  // a range running past the list
  };
  std::vector<FeatureSample> tracked = {FeatureSample{}, FeatureSample{}};  // replaced, not added to
  replay_feature_samples(frames, targets, true, tracked);
  ASSERT_EQ(tracked.size(), 4u);
  const std::uint32_t has[] = {1, 0, 0, 1};
  const float target_x[] = {0.4f, 0.0f, 0.0f, 0.7f};
  const float radius[] = {0.06f, 0.0f, 0.0f, 0.09f};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(tracked[i].time, frames[i].time);
    EXPECT_EQ(tracked[i].aim_x, frames[i].yaw);
    EXPECT_EQ(tracked[i].aim_y, frames[i].pitch);
    EXPECT_EQ(tracked[i].has_target, has[i]) << i;
    EXPECT_EQ(tracked[i].target_x, target_x[i]) << i;
    EXPECT_EQ(tracked[i].target_radius, radius[i]) << i;
  }
  std::vector<FeatureSample> untracked;
  replay_feature_samples(frames, targets, false, untracked);
  ASSERT_EQ(untracked.size(), 4u);
  for (const FeatureSample& s : untracked) EXPECT_EQ(s.has_target, 0u);
}

TEST(SignatureFeatures, MedianAndSpread) {
  struct Case {
    std::vector<float> values;
    float median;
    float spread;  // NaN: fewer than 4 values
  };
  const Case cases[] = {
      {{}, kNaN, kNaN},
      {{3.0f}, 3.0f, kNaN},
      {{4.0f, 1.0f}, 2.5f, kNaN},
      {{5.0f, 1.0f, 3.0f}, 3.0f, kNaN},
      {{4.0f, 3.0f, 2.0f, 1.0f}, 2.5f, 1.5f / 1.349f},  // quartiles at 1.75 and 3.25
      {{1.0f, kNaN, 2.0f, 3.0f, kNaN, 4.0f, 5.0f}, 3.0f, 2.0f / 1.349f},  // NaN is dropped, never sorted
      {{kNaN, kNaN}, kNaN, kNaN},
  };
  for (const Case& c : cases) {
    std::vector<float> a = c.values;
    std::vector<float> b = c.values;
    const float median = median_of(a);
    const float spread = interquartile_range(b);
    if (std::isnan(c.median)) {
      EXPECT_TRUE(std::isnan(median));
    } else {
      EXPECT_FLOAT_EQ(median, c.median);
    }
    if (std::isnan(c.spread)) {
      EXPECT_TRUE(std::isnan(spread));
    } else {
      EXPECT_FLOAT_EQ(spread, c.spread);
    }
  }
}

TEST(SignatureFeatures, UnreadableRecordingsGiveMissingValues) {
  const float inf = std::numeric_limits<float>::infinity();
  ScriptedRun run = flick_run(6);
  run.samples[40].aim_x = kNaN;
  run.samples[90].time = kNaN;
  run.shots[2].target_radius = kNaN;
  run.shots[3].start_x = inf;
  run.samples.back().time = inf;  // a span that cannot be resampled
  const AimFeatures f = run.features(std::vector<float>{kNaN, inf, -inf, 0.3f, 0.2f}, true);
  EXPECT_TRUE(std::isnan(f.hand_shake_arcmin));
  EXPECT_TRUE(std::isnan(f.restart_ms));  // only two usable reaction times
  for (auto member : kAimFeatureMembers) EXPECT_FALSE(std::isinf(f.*member));
}
