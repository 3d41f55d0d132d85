// The replay analyses over recordings the run engine made from a scripted player, and over small
// hand-made recordings for the edges (broken snapshot ranges, zero sizes, sign conventions).
#include <gtest/gtest.h>

#include <cmath>

#include "drill/replay_analyses.h"
#include "drill/replay_view.h"
#include "drill/run_end.h"
#include "replay_scripted_run.h"

using namespace kavix;
using namespace kavix_test;

namespace {

const std::vector<float> kOvershoot = {0.1f, 0.3f, 0.6f, 0.9f, 1.1f, 1.05f, 1.0f};  // hits: past, then back
const std::vector<float> kStraight = {0.1f, 0.3f, 0.6f, 0.9f, 1.0f};

enum class Shot { Hit, Past, Short };

// A click run of static targets spread over a box, played by the script: each shot a flick of its
// kind. Stops early when the run ends.
Drill scripted_click_run(const std::vector<Shot>& shots) {
  Settings s = quiet_settings();
  Drill d = drill_new(drill_from("spawn = box 8 3\nsize = 0.3\ntime = 30"), 7);
  play_countdown(d, s);
  frame_to(d, s, {d.yaw, d.pitch}, false);
  for (const Shot k : shots) {
    if (k == Shot::Hit) scripted_flick(d, s, kOvershoot, 0.0f, 3);
    else scripted_flick(d, s, kStraight, k == Shot::Past ? 4.0f : -4.0f, 3);
  }
  return d;
}

// A tracking run of one strafing target, the aim kept a fixed fraction of a radius behind (lag
// > 0) or ahead (lag < 0) of it along its motion.
Drill scripted_track_run(float lag_radii, int frames) {
  Settings s = quiet_settings();
  Drill d = drill_new(drill_from("mode = track\nspawn = box 6 2\nmove = strafe 3\nsize = 0.3\ntime = 30"), 5);
  play_countdown(d, s);
  ViewAngles previous = live_target(d);
  for (int i = 0; i < frames; ++i) {
    float radius = 0;
    const ViewAngles now = live_target(d, &radius);
    const float vx = now.yaw - previous.yaw, vy = now.pitch - previous.pitch;
    const float speed = std::hypot(vx, vy);
    ViewAngles aim = now;
    if (speed > 0) {
      aim.yaw -= vx / speed * lag_radii * radius;
      aim.pitch -= vy / speed * lag_radii * radius;
    }
    previous = now;
    frame_to(d, s, aim, false);
  }
  return d;
}

}  // namespace

TEST(ReplayAnalyses, ShotOffsetsAndFlickPathsOfAScriptedClickRun) {
  const std::vector<Shot> plan = {Shot::Hit, Shot::Past, Shot::Hit, Shot::Short, Shot::Past, Shot::Hit};
  const Drill d = scripted_click_run(plan);
  ASSERT_EQ(d.clicks.size(), plan.size());
  ASSERT_EQ(d.hits, 3u);
  for (const ClickRecord& c : d.clicks)  // every flick is long enough to be plotted and drawn
    ASSERT_GE(std::hypot(c.target_yaw - c.previous_yaw, c.target_pitch - c.previous_pitch), 3 * c.target_radius);

  const OffsetScatter shots = shot_offsets(d.clicks);
  ASSERT_EQ(shots.points.size(), plan.size());
  EXPECT_TRUE(shots.enough);
  EXPECT_NEAR(shots.share, 2.0f / 3.0f, 1e-6f);  // two of the three misses went past
  struct Case {
    Shot kind;
    float along_min, along_max;
  };
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const OffsetPoint& p = shots.points[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(p.flag, plan[i] == Shot::Hit);
    const Case c = plan[i] == Shot::Hit    ? Case{Shot::Hit, -0.05f, 0.05f}
                   : plan[i] == Shot::Past ? Case{Shot::Past, 3.0f, 5.0f}
                                           : Case{Shot::Short, -5.0f, -3.0f};
    EXPECT_GE(p.along, c.along_min);
    EXPECT_LE(p.along, c.along_max);
    EXPECT_NEAR(p.across, 0.0f, 0.05f);  // every flick ran straight at its target
  }

  // One path per hit; each went 10 % past and came back. The first window opens at the start of
  // the recording, on the frame still resting where the flick began; the later ones open on the
  // frame after the shot before, one tenth of the way in.
  const std::vector<FlickPath> paths = flick_paths(d.replay_frames, d.clicks);
  ASSERT_EQ(paths.size(), 3u);
  const struct {
    float first_along, efficiency;
  } want[] = {{0.0f, 1.0f / 1.2f}, {0.1f, 1.0f / 1.1f}, {0.1f, 1.0f / 1.1f}};
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const FlickPath& p = paths[i];
    SCOPED_TRACE(i);
    EXPECT_NEAR(p.efficiency, want[i].efficiency, 0.01f);
    ASSERT_GE(p.points.size(), 4u);
    EXPECT_NEAR(p.points.front().along, want[i].first_along, 0.01f);
    EXPECT_NEAR(p.points.back().along, 1.0f, 0.01f);
    float peak = 0;
    for (const FlickPathPoint& q : p.points) peak = std::fmax(peak, q.along);
    EXPECT_NEAR(peak, 1.1f, 0.01f);
    EXPECT_GT(p.target_size, 0.0f);
    EXPECT_LE(p.target_size, 1.0f / 3.0f);
  }

  // The landing markers of "Watch it back" agree: past misses settle past, short ones short.
  const ReplayView v = build_replay_view(d.replay_frames, d.replay_targets, d.clicks);
  ASSERT_EQ(v.markers.size(), plan.size());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(v.markers[i].present, 1);
    const float r_deg = d.clicks[i].target_radius * 57.29578f;
    const float want = plan[i] == Shot::Past ? 4 * r_deg : plan[i] == Shot::Short ? -4 * r_deg : 0.0f;
    EXPECT_NEAR(v.markers[i].offset, want, 0.5f * r_deg);
  }
}

TEST(ReplayAnalyses, TooFewShotsOrFramesGiveNoConclusion) {
  const Drill three = scripted_click_run({Shot::Hit, Shot::Past, Shot::Hit});
  EXPECT_FALSE(shot_offsets(three.clicks).enough);
  const Drill four = scripted_click_run({Shot::Hit, Shot::Past, Shot::Hit, Shot::Hit});
  EXPECT_TRUE(shot_offsets(four.clicks).enough);

  // A hit whose window holds only three frames has no path, yet still moves the next window.
  std::vector<ReplayFrame> frames;
  for (int i = 0; i < 12; ++i) frames.push_back({0.01f * static_cast<float>(i), 0.01f * static_cast<float>(i), 0, 0, 0});
  const ClickRecord quick{0.025f, 0.03f, 0, 0.03f, 0, 0.002f, 0.0f, 0.0f, 1};  // frames 0..2
  const ClickRecord later{0.105f, 0.10f, 0, 0.10f, 0, 0.002f, 0.03f, 0.0f, 1};  // frames 3..10
  const std::vector<FlickPath> paths = flick_paths(frames, {quick, later});
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_NEAR(paths[0].points.front().along, 0.0f, 1e-5f);  // frame 3, where the second flick began
  EXPECT_FLOAT_EQ(paths[0].efficiency, 1.0f);
  // A miss never yields a path; a hit of two radii is plotted but has no path.
  const ClickRecord miss{0.105f, 0.10f, 0, 0.10f, 0, 0.002f, 0.03f, 0.0f, 0};
  const ClickRecord near{0.105f, 0.034f, 0, 0.034f, 0, 0.002f, 0.03f, 0.0f, 1};
  EXPECT_TRUE(flick_paths(frames, {quick, miss}).empty());
  EXPECT_TRUE(flick_paths(frames, {quick, near}).empty());
  EXPECT_EQ(shot_offsets({near}).points.size(), 1u);
}

TEST(ReplayAnalyses, TrackingOffsetsAndDistanceOfScriptedTracking) {
  struct Case {
    float lag;         // radii behind the target along its motion (negative: ahead)
    float share_min;   // of samples behind
    float share_max;
  };
  const Case cases[] = {{0.5f, 0.95f, 1.0f}, {-0.5f, 0.0f, 0.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lag);
    const Drill d = scripted_track_run(c.lag, 400);
    const OffsetScatter s = tracking_offsets(d.replay_frames, d.replay_targets);
    EXPECT_TRUE(s.enough);
    EXPECT_GE(s.share, c.share_min);
    EXPECT_LE(s.share, c.share_max);
    EXPECT_LE(s.points.size(), 200u);
    std::size_t inside = 0;
    for (const OffsetPoint& p : s.points) inside += p.flag ? 1 : 0;
    EXPECT_GT(inside, s.points.size() * 9 / 10);  // half a radius off is still on it

    const std::vector<float> profile = distance_profile(d.replay_frames, d.replay_targets, 60);
    ASSERT_FALSE(profile.empty());
    EXPECT_LE(profile.size(), 60u);
    for (const float v : profile) EXPECT_LT(v, 1.0f);
  }
}

TEST(ReplayAnalyses, DistanceProfileDropsEmptyStretches) {
  // Ten frames over 1 s; a target only in the second half, the aim 2 radii from it.
  std::vector<ReplayFrame> frames;
  std::vector<ReplayTarget> targets;
  for (int i = 0; i < 10; ++i) {
    const bool has = i >= 5;
    frames.push_back({0.1f * static_cast<float>(i + 1), 0, 0, static_cast<std::uint32_t>(targets.size()),
                      static_cast<std::uint16_t>(has ? 1 : 0)});
    if (has) targets.push_back({0.02f, 0, 0.01f, 3, 0});
  }
  const std::vector<float> p = distance_profile(frames, targets, 10);
  ASSERT_EQ(p.size(), 4u);  // the last two frames share the last stretch
  for (const float v : p) EXPECT_NEAR(v, 2.0f, 1e-5f);
  EXPECT_TRUE(distance_profile({}, {}, 10).empty());
}

TEST(ReplayAnalyses, BrokenRangesAndZeroSizesAreSafe) {
  // A frame whose snapshot range runs past the stored snapshots, and a target of zero radius.
  const std::vector<ReplayTarget> targets = {{0.1f, 0, 0.0f, 1, 0}, {0.2f, 0, 0.02f, 2, 0}};
  std::vector<ReplayFrame> frames;
  for (int i = 0; i < 20; ++i) frames.push_back({0.01f * static_cast<float>(i), 0, 0, 1, 400});
  frames.push_back({0.3f, 0, 0, 9, 3});  // starts beyond the list
  EXPECT_EQ(tracked_target(frames.back(), targets), std::nullopt);
  ASSERT_TRUE(tracked_target(frames[0], targets));
  EXPECT_EQ(tracked_target(frames[0], targets)->serial, 2u);
  for (const float v : distance_profile(frames, targets, 8)) EXPECT_TRUE(std::isfinite(v));
  const OffsetScatter t = tracking_offsets(frames, targets);
  for (const OffsetPoint& p : t.points) EXPECT_TRUE(std::isfinite(p.along));
  const ReplayView v = build_replay_view(frames, targets, {});
  EXPECT_EQ(v.first_seen.size(), 1u);  // only serial 2 lies within the stored range

  // Zero radius and zero amplitude: left out, never divided by.
  const ClickRecord zero_radius{0.1f, 0.1f, 0, 0.1f, 0, 0.0f, 0.0f, 0.0f, 0};
  const ClickRecord zero_flick{0.2f, 0.0f, 0, 0.0f, 0, 0.0f, 0.0f, 0.0f, 1};
  EXPECT_TRUE(shot_offsets({zero_radius, zero_flick}).points.empty());
  EXPECT_TRUE(flick_paths(frames, {zero_flick}).empty());
  const ReplayView z = build_replay_view(frames, targets, {zero_flick});
  ASSERT_EQ(z.markers.size(), 1u);
  EXPECT_EQ(z.markers[0].present, 0);
}

TEST(ReplayAnalyses, AcrossSignsOfPathsAndShotsAreOpposite) {
  // A flick to the right (+yaw) that ends above its target (+pitch): the path's across is
  // positive, the shot offset's across negative.
  std::vector<ReplayFrame> frames;
  for (int i = 0; i < 6; ++i)
    frames.push_back({0.01f * static_cast<float>(i), 0.02f * static_cast<float>(i), 0.005f, 0, 0});
  const ClickRecord c{0.05f, 0.1f, 0.005f, 0.1f, 0.0f, 0.01f, 0.0f, 0.0f, 1};
  const std::vector<FlickPath> paths = flick_paths(frames, {c});
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_NEAR(paths[0].points.back().across, 0.05f, 1e-5f);
  const OffsetScatter s = shot_offsets({c});
  ASSERT_EQ(s.points.size(), 1u);
  EXPECT_NEAR(s.points[0].across, -0.5f, 1e-5f);
  EXPECT_NEAR(s.points[0].along, 0.0f, 1e-5f);
}
