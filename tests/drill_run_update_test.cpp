// The run update: the countdown, input replay at each sample's instant, and scripted runs that
// hit and miss.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "drill/run_clock.h"
#include "drill/run_update.h"
#include "drill_run_fixture.h"
#include "sound/hit_sounds.h"

using namespace kavix;
using namespace kavix_test;

namespace {

// A click drill of three still targets in a 3 x 3 grid, played to go.
struct GridRun {
  Settings s = quiet_settings();
  Drill d = drill_new(drill_from("targets = 3\nspawn = grid 3 3 1.75\ntime = 30"), 42);
  GridRun() { play_countdown(d, s); }
};

}  // namespace

TEST(DrillRunUpdate, CountdownTurnsTheViewBeepsAndStartsTheRunAtThreeSeconds) {
  Settings s = quiet_settings();
  Drill d = drill_new(drill_from("spawn = center"), 1);
  const float pitch0 = d.pitch;
  const InputSample in[] = {motion(0.0f, 100, 0), shot(0.0f)};
  drill_update(d, 0.5f, in, kNoKeys, s);
  EXPECT_EQ(d.phase, RunPhase::Countdown);
  EXPECT_FLOAT_EQ(d.yaw, 100 * turn_rates(d, s).horizontal);
  EXPECT_EQ(d.pitch, pitch0);
  EXPECT_EQ(d.shots, 0u);
  EXPECT_EQ(d.count_in, 1u);  // the beep at 0 s
  drill_update(d, 2.0f, {}, kNoKeys, s);
  EXPECT_EQ(d.count_in, 3u);  // 1 s and 2 s in one long frame
  EXPECT_EQ(d.phase, RunPhase::Countdown);
  drill_update(d, 0.6f, {}, kNoKeys, s);  // reaches 3.1 s: go, the 0.1 s is not carried over
  EXPECT_EQ(d.phase, RunPhase::Running);
  EXPECT_EQ(d.clock, 0.0f);
  EXPECT_FLOAT_EQ(d.world_time, 3.1f);
  EXPECT_TRUE(d.replay_frames.empty());
}

TEST(DrillRunUpdate, ScriptedClickThatHitsScoresRecordsAndRespawns) {
  GridRun r;
  const Target target = r.d.targets[0];
  const InputSample in[] = {aim_motion(r.d, r.s, target.x, target.y, target.z, 0.008f), shot(0.004f)};
  drill_update(r.d, 0.01f, in, kNoKeys, r.s);

  EXPECT_EQ(r.d.hits, 1u);
  EXPECT_EQ(r.d.misses, 0u);
  EXPECT_EQ(r.d.score, 150);  // 100 + the full bonus: killed 6 ms after go
  EXPECT_EQ(r.d.streak, 1u);
  ASSERT_EQ(r.d.kill_gaps.size(), 1u);
  EXPECT_NEAR(r.d.kill_gaps[0], 0.006f, 1e-6f);
  ASSERT_EQ(r.d.kills.size(), 1u);
  EXPECT_NEAR(r.d.kills[0].yaw, std::atan2(target.x, target.z), 1e-5f);
  ASSERT_EQ(r.d.clicks.size(), 1u);
  EXPECT_EQ(r.d.clicks[0].hit, 1);
  EXPECT_EQ(r.d.clicks[0].previous_yaw, 0.0f);  // no frame yet: straight ahead
  ASSERT_EQ(r.d.marks.size(), 1u);
  EXPECT_EQ(r.d.marks[0].points, 150);
  EXPECT_EQ(r.d.marks[0].kind, MarkKind::Kill);
  ASSERT_EQ(r.d.targets.size(), 3u);
  EXPECT_EQ(r.d.targets.back().serial, 4u);
  EXPECT_NE(*r.d.targets.back().cell, *target.cell);
  EXPECT_EQ(r.d.shots, 1u);
  EXPECT_NEAR(r.d.shot_wait_sum, 0.004f, 1e-6f);
  EXPECT_EQ(r.d.hit_marker, 0.16f);
  EXPECT_EQ(r.d.kick, 1.0f);
  ASSERT_EQ(r.d.replay_frames.size(), 1u);
  EXPECT_EQ(r.d.replay_frames[0].target_count, 3u);
  EXPECT_EQ(r.d.frame_check_missed, 0u);
}

TEST(DrillRunUpdate, ScriptedClickThatMissesCostsPointsButNeverBelowZero) {
  GridRun r;
  const InputSample in[] = {motion(0.008f, 0, -3000), shot(0.004f)};  // far above every target
  drill_update(r.d, 0.01f, in, kNoKeys, r.s);
  EXPECT_EQ(r.d.hits, 0u);
  EXPECT_EQ(r.d.misses, 1u);
  EXPECT_EQ(r.d.score, 0);
  EXPECT_EQ(r.d.streak, 0u);
  EXPECT_TRUE(r.d.marks.empty());
  EXPECT_EQ(r.d.penalty_marker, 0.0f);
  ASSERT_EQ(r.d.clicks.size(), 1u);  // there was a target to aim at
  EXPECT_EQ(r.d.clicks[0].hit, 0);
  EXPECT_EQ(r.d.targets.size(), 3u);
}

TEST(DrillRunUpdate, ShotIsJudgedWhereTheTargetsWereWhenItArrived) {
  // The crosshair is on the target when the shot arrives and moves off it later in the frame:
  // a kill, which a check at the frame's end would have called a miss.
  GridRun r;
  const Target target = r.d.targets[0];
  const InputSample in[] = {aim_motion(r.d, r.s, target.x, target.y, target.z, 0.012f), shot(0.008f),
                            motion(0.004f, 0, -3000)};
  drill_update(r.d, 0.016f, in, kNoKeys, r.s);
  EXPECT_EQ(r.d.hits, 1u);
  EXPECT_EQ(r.d.frame_check_missed, 1u);
  EXPECT_EQ(r.d.frame_check_false, 0u);

  // The other way round: off the target at the shot, on it by the frame's end.
  GridRun q;
  const InputSample away[] = {motion(0.005f, 0, -3000)};
  drill_update(q.d, 0.01f, away, kNoKeys, q.s);
  const Target t2 = q.d.targets[1];
  const InputSample late[] = {shot(0.008f), aim_motion(q.d, q.s, t2.x, t2.y, t2.z, 0.004f)};
  drill_update(q.d, 0.016f, late, kNoKeys, q.s);
  EXPECT_EQ(q.d.hits, 0u);
  EXPECT_EQ(q.d.misses, 1u);
  EXPECT_EQ(q.d.frame_check_false, 1u);
  EXPECT_EQ(q.d.frame_check_missed, 0u);
}

TEST(DrillRunUpdate, SamplesStepTheWorldAtMostOncePerQuarterMillisecondAndOncePerShot) {
  // One strafing target: every world step draws five uniforms, so the generator counts steps.
  struct Case {
    const char* what;
    std::vector<InputSample> samples;
    int steps;  // in a 10 ms frame, the final step to the frame's end included
  };
  const Case cases[] = {
      {"no input", {}, 1},
      {"two motions 0.1 ms apart step once", {motion(0.0050f, 1, 0), motion(0.0049f, 1, 0)}, 2},
      {"a shot 1 ms after a motion steps again", {motion(0.005f, 1, 0), shot(0.004f)}, 3},
      {"a shot at the same instant does not", {motion(0.005f, 1, 0), shot(0.005f)}, 2},
      {"a sample older than the frame counts from its start", {motion(0.5f, 1, 0)}, 1},
      {"a sample after the frame instant counts at its end", {motion(-0.1f, 1, 0)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s = quiet_settings();
    Drill d = drill_new(drill_from("mode = track\nspawn = box 6 3\nmove = strafe 2"), 4);
    play_countdown(d, s);
    const std::uint64_t before = d.rng;
    drill_update(d, 0.01f, c.samples, kNoKeys, s);
    EXPECT_EQ(world_steps_between(before, d.rng), c.steps);
  }
}

TEST(DrillRunUpdate, InputAfterTheEndIsDroppedButTheFrameIsRecorded) {
  Settings s = quiet_settings();
  Drill d = drill_new(drill_from("spawn = center\ntime = 5"), 2);
  play_countdown(d, s);
  while (d.clock < 4.99f) drill_update(d, 0.01f, {}, kNoKeys, s);
  const std::size_t frames = d.replay_frames.size();
  const float yaw = d.yaw;
  // The run ends 5 ms into this frame; the sample at 8 ms neither turns the view nor shoots.
  const float left = 5.0f - d.clock;
  const InputSample in[] = {motion(0.02f - left - 0.003f, 500, 0), shot(0.02f - left - 0.003f)};
  drill_update(d, 0.02f, in, kNoKeys, s);
  EXPECT_EQ(d.phase, RunPhase::Finished);
  EXPECT_EQ(d.yaw, yaw);
  EXPECT_EQ(d.misses + d.hits, 0u);
  EXPECT_EQ(d.replay_frames.size(), frames + 1);
  EXPECT_FLOAT_EQ(d.clock, 5.0f);
  // A finished run only keeps its clocks: the view and the score stay.
  drill_update(d, 0.5f, in, kNoKeys, s);
  EXPECT_EQ(d.yaw, yaw);
  EXPECT_EQ(d.results_time, 0.5f);
  EXPECT_EQ(d.replay_frames.size(), frames + 1);
}

TEST(DrillRunUpdate, ARunThatKeepsNoRecordKeepsNoReplayButItsAimTrace) {
  struct Case {
    bool records, trace;
  };
  for (const Case c : {Case{true, false}, Case{false, false}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.records ? "records" : "no record") + (c.trace ? ", aim trace" : ""));
    Settings s = quiet_settings();
    Drill d = drill_new(drill_from("targets = 3\nspawn = box 8 3\ntime = 2"), 5);
    d.records = c.records;
    if (c.trace) d.aim_trace.emplace();
    play_countdown(d, s);
    for (int i = 0; i < 100; ++i) drill_update(d, 0.01f, {}, kNoKeys, s);
    EXPECT_EQ(d.replay_frames.size(), c.records ? 100u : 0u);
    EXPECT_EQ(d.replay_targets.empty(), !c.records);
    if (c.trace) {
      ASSERT_EQ(d.aim_trace->size(), 100u);
      EXPECT_NE(d.aim_trace->back().target_serial, 0u);  // the aim sample still finds its target
    }
  }
}

TEST(DrillRunUpdate, MotionSamplesKeepTheReportRateStatistics) {
  Settings s = quiet_settings();
  Drill d = drill_new(drill_from("spawn = center"), 2);
  play_countdown(d, s);
  const InputSample in[] = {motion(0.010f, 1, 0), motion(0.009f, 1, 0), motion(0.008f, 1, 0), motion(0.0f, 1, 0)};
  drill_update(d, 0.016f, in, kNoKeys, s);
  EXPECT_EQ(d.motion_samples, 4u);
  EXPECT_EQ(d.short_gaps, 3u);  // 1 ms, 1 ms, 8 ms
  EXPECT_NEAR(d.short_gap_sum, 0.010f, 1e-6f);
}

TEST(DrillRunUpdate, TrackDrillsIgnoreClicks) {
  Settings s = quiet_settings();
  Drill d = drill_new(drill_from("mode = track\nspawn = center"), 2);
  play_countdown(d, s);
  const InputSample in[] = {shot(0.005f)};
  drill_update(d, 0.01f, in, kNoKeys, s);
  EXPECT_EQ(d.shots, 0u);
  EXPECT_EQ(d.misses, 0u);
  EXPECT_TRUE(d.clicks.empty());
}

TEST(DrillRunUpdate, SoundSwitchDecidesWhetherMissVoicesAreBuilt) {
  // The miss voice takes the Miss set's next variant; with the settings' sound off none is built.
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    GridRun r;
    r.s.sound = on;  // the process-wide switch stays off, so nothing reaches the audio thread
    const std::uint32_t before = sound_counters().miss.load();
    const InputSample in[] = {motion(0.008f, 0, -3000), shot(0.004f), shot(0.002f)};
    drill_update(r.d, 0.01f, in, kNoKeys, r.s);
    EXPECT_EQ(sound_counters().miss.load() - before, on ? 2u : 0u);
    EXPECT_EQ(r.d.misses, 2u);
  }
}

TEST(DrillRunUpdate, InputThatIsNotFiniteNeverReachesTheRun) {
  GridRun r;
  const float yaw = r.d.yaw, pitch = r.d.pitch;
  const double inf = std::numeric_limits<double>::infinity();
  const InputSample in[] = {motion(std::nanf(""), 0, 0), motion(0.005f, inf, 0), motion(0.004f, 0, std::nan("")),
                            motion(0.003f, 1e300, 0)};
  drill_update(r.d, 0.01f, in, kNoKeys, r.s);
  EXPECT_EQ(r.d.yaw, yaw);
  EXPECT_EQ(r.d.pitch, pitch);
  drill_update(r.d, std::nanf(""), {}, kNoKeys, r.s);
  drill_update(r.d, std::numeric_limits<float>::infinity(), {}, kNoKeys, r.s);
  EXPECT_TRUE(std::isfinite(r.d.clock));
  EXPECT_TRUE(std::isfinite(r.d.world_time));
  EXPECT_TRUE(std::isfinite(r.d.kick));
  r.s.sens = std::numeric_limits<float>::infinity();
  const InputSample turn[] = {motion(0.005f, 10, 10)};
  drill_update(r.d, 0.01f, turn, kNoKeys, r.s);
  EXPECT_EQ(r.d.yaw, yaw);
}

TEST(DrillRunClock, AFrameSplitsIntoEqualPiecesOfAtMostFiftyMillisecondsUpToASecond) {
  struct Case {
    float elapsed;
    std::size_t count;
    float step;
  };
  const Case cases[] = {
      {1.0f / 60, 1, 1.0f / 60}, {0.05f, 1, 0.05f}, {0.1f, 2, 0.05f}, {0.2f, 4, 0.05f}, {0.23f, 5, 0.046f},
      {0.0f, 1, 0.0f},           {-1.0f, 1, 0.0f},  {std::numeric_limits<float>::quiet_NaN(), 1, 0.0f},
      // A frame of 1.2 frames a second is played whole; a stall gives only its last second.
      {0.83f, 17, 0.83f / 17},   {1.0f, 20, 0.05f}, {40.0f, 20, 0.05f},
      {std::numeric_limits<float>::infinity(), 1, 0.0f},
  };
  for (const Case& c : cases) {
    const RunSteps s = split_run_frame(c.elapsed);
    EXPECT_EQ(s.count, c.count) << c.elapsed;
    EXPECT_NEAR(s.step, c.step, 1e-6f) << c.elapsed;
  }
}

// One 200 ms frame caught up in pieces is the same run as four frames of 50 ms with the same
// input: every sample lands in its own piece, a sample older than the frame in the first.
TEST(DrillRunClock, ASlowFramePlaysAsFourFramesOfFiftyMilliseconds) {
  GridRun slow, paced;
  const std::vector<InputSample> frame = {
      motion(0.25f, 40, 0),  // older than the frame
      motion(0.19f, 10, 5), shot(0.17f), motion(0.12f, -30, 2), shot(0.11f), motion(0.03f, 7, -1), shot(0.0f),
  };
  EXPECT_FALSE(drill_catch_up(slow.d, 0.2f, frame, nullptr, kNoKeys, slow.s));
  // The same input as four frames: ages taken from each frame's own end.
  const std::vector<std::vector<InputSample>> pieces = {
      {motion(0.1f, 40, 0), motion(0.04f, 10, 5), shot(0.02f)},
      {motion(0.02f, -30, 2), shot(0.01f)},
      {},
      {motion(0.03f, 7, -1), shot(0.0f)},
  };
  for (const auto& p : pieces) drill_update(paced.d, 0.05f, p, kNoKeys, paced.s);
  EXPECT_NEAR(slow.d.clock, paced.d.clock, 1e-5f);
  EXPECT_NEAR(slow.d.yaw, paced.d.yaw, 1e-6f);
  EXPECT_NEAR(slow.d.pitch, paced.d.pitch, 1e-6f);
  EXPECT_EQ(slow.d.score, paced.d.score);
  EXPECT_EQ(slow.d.shots, paced.d.shots);
  ASSERT_EQ(slow.d.clicks.size(), paced.d.clicks.size());
  for (std::size_t i = 0; i < slow.d.clicks.size(); ++i)
    EXPECT_NEAR(slow.d.clicks[i].time, paced.d.clicks[i].time, 1e-5f) << i;
  EXPECT_EQ(slow.d.replay_frames.size(), paced.d.replay_frames.size());
}
