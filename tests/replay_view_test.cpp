// "Watch it back": the replay view built from a run's recording.
#include <gtest/gtest.h>

#include <cmath>

#include "drill/bot_aim.h"
#include "drill/builtin_drills.h"
#include "drill/drills_file.h"
#include "drill/replay_view.h"
#include "drill/run_end.h"
#include "drill_run_fixture.h"

using namespace kavix;

TEST(ReplayView, FramesTheRecordedTargets) {
  // No snapshot at all: the default box, widened.
  const ReplayView empty = build_replay_view({{0.0f, 0, 0, 0, 0}}, {}, {});
  EXPECT_FLOAT_EQ(empty.centre[0], 0.0f);
  EXPECT_FLOAT_EQ(empty.span[0], 0.6f * 1.35f);
  EXPECT_FLOAT_EQ(empty.span[1], 0.4f * 1.35f);
  EXPECT_EQ(empty.speed, 1u);
  EXPECT_TRUE(empty.playing);

  // One small target: the minimum span, centred on it; first sightings by serial.
  const std::vector<ReplayTarget> targets = {{0.2f, 0.1f, 0.01f, 7, 0}, {0.2f, 0.1f, 0.01f, 7, 0},
                                             {-0.1f, 0.0f, NAN, 9, 1}};
  const std::vector<ReplayFrame> frames = {{0.5f, 0, 0, 0, 1}, {0.6f, 0, 0, 1, 2}};
  const ReplayView v = build_replay_view(frames, targets, {});
  EXPECT_FLOAT_EQ(v.first_seen.at(7), 0.5f);
  EXPECT_FLOAT_EQ(v.first_seen.at(9), 0.6f);
  // The NaN radius leaves the bounds alone, so the box is the first target's.
  EXPECT_FLOAT_EQ(v.centre[0], 0.2f);
  EXPECT_FLOAT_EQ(v.centre[1], 0.1f);
  EXPECT_FLOAT_EQ(v.span[0], 0.17f * 1.35f);
  EXPECT_FLOAT_EQ(v.span[1], 0.1f * 1.35f);
}

TEST(ReplayView, MarksWhereEachFlickSettled) {
  // A flick from yaw 0 toward a target at yaw 0.3 (radius 0.02): fast, past it to 0.32, then still.
  std::vector<ReplayFrame> frames;
  const float path[] = {0.0f, 0.0f, 0.08f, 0.18f, 0.27f, 0.32f, 0.32f, 0.32f, 0.32f};
  for (int i = 0; i < 9; ++i) frames.push_back({0.1f + 0.02f * static_cast<float>(i), path[i], 0, 0, 0});
  ClickRecord shot{0.27f, 0.32f, 0, 0.3f, 0, 0.02f, 0.0f, 0.0f, 1};
  ClickRecord tiny{0.28f, 0.32f, 0, 0.33f, 0, 0.02f, 0.32f, 0.0f, 0};  // amplitude under 3 radii
  const ReplayView v = build_replay_view(frames, {}, {shot, tiny});
  ASSERT_EQ(v.markers.size(), 2u);
  ASSERT_EQ(v.markers[0].present, 1);
  EXPECT_FLOAT_EQ(v.markers[0].yaw, 0.32f);
  EXPECT_NEAR(v.markers[0].offset, 0.02f * 57.29578f, 1e-4f);  // settled past the target
  EXPECT_EQ(v.markers[1].present, 0);
  // The aim speed looks back at least 0.016 s: from 0.14 s (yaw 0.08) to 0.16 s (yaw 0.18).
  EXPECT_NEAR(replay_aim_speed(frames, 3), 0.1f * 57.29578f / 0.02f, 0.5f);
  EXPECT_FLOAT_EQ(replay_aim_speed(frames, 0), 0.0f);
}

TEST(ReplayView, OpenReplayOnAFinishedRun) {
  const DrillLoad load = parse_drills(builtin_drills_text());
  Settings s = kavix_test::quiet_settings();
  Drill d = drill_new(load.drills[0], 11);
  open_replay(d);  // nothing recorded yet
  EXPECT_FALSE(d.replay_view.has_value());
  autoplay_run(d, s);
  open_replay(d);
  ASSERT_TRUE(d.replay_view.has_value());
  EXPECT_EQ(d.replay_view->markers.size(), d.clicks.size());
  int present = 0;
  for (const ShotMarker& m : d.replay_view->markers) present += m.present;
  EXPECT_GT(present, 0);
  EXPECT_FALSE(d.replay_view->first_seen.empty());
}
