// Scoring: each outcome of a shot in each mode, the speed bonus, escapes, tracking points, and
// scores that saturate instead of overflowing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "drill/run_scoring.h"
#include "drill_run_fixture.h"

using namespace kavix;
using namespace kavix_test;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

}  // namespace

// Each case starts from score 120 and streak 4, so a kill adds 150 (270), a plain miss costs 50
// (70), and a decoy's 2 x -50 - 100 / 2 = -150 floors the score at 0 rather than going negative.
TEST(DrillRunScoring, EveryShotOutcomeAsATable) {
  // A single target straight ahead at the run's start view; the score is 120 before the shot.
  struct Case {
    const char* what;
    const char* lines;
    std::function<void(Drill&)> setup;
    std::int64_t score;  // after the shot
    std::uint32_t hits, misses, early;
    // Checked by serial, since a killed target is replaced by a new one.
    bool target_stays;   // the shot target is still there (same serial)
    bool penalty_mark;
    bool too_fast;
  };
  const auto none = [](Drill&) {};
  const Case cases[] = {
      {"click kill, full bonus", "spawn = center", none, 270, 1, 0, 0, false, false, false},
      {"click miss", "spawn = center", [](Drill& d) { d.pitch = 1.0f; }, 70, 0, 1, 0, true, false, false},
      {"decoy: 2 x -50 - 100 / 2", "spawn = center",
       [](Drill& d) { d.targets[0].decoy = true; }, 0, 0, 1, 0, false, true, false},
      {"decoy with hit 101: 101 / 2 = 50", "spawn = center\nhit = 101\ndecoys = 0",
       [](Drill& d) { d.targets[0].decoy = true; d.score = 160; }, 10, 0, 1, 0, false, true, false},
      {"early shot: 2 x -50", "mode = react\ncue = color\nspawn = center",
       [](Drill& d) { d.targets[0].appear_at = d.world_time; d.targets[0].arm_time = d.world_time + 5; },
       20, 0, 1, 1, false, true, false},
      {"react kill 0.6 s after arming: 50 x (1 - 0.35 / 0.75) = 26", "mode = react\nspawn = center",
       [](Drill& d) { d.targets[0].appear_at = d.world_time; d.targets[0].arm_time = d.world_time - 0.6f; },
       246, 1, 0, 0, false, false, false},
      {"shot while moving costs a miss, the target stays", "spawn = center\nstill = on\nstrafe = 4",
       [](Drill& d) { d.player_vx = 2.0f; }, 70, 0, 1, 0, true, true, true},
      {"moving slowly is still", "spawn = center\nstill = on\nstrafe = 4",
       [](Drill& d) { d.player_vx = 1.3f; }, 270, 1, 0, 0, false, false, false},
      {"in the air is moving", "spawn = center\nstill = on\nstrafe = 4\njump = on",
       [](Drill& d) { d.player_y = 0.1f; }, 70, 0, 1, 0, true, true, true},
  };
  // Each case builds its own run with seed 3 and plays the countdown, so the setup lambda edits a
  // running drill just before the shot.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s = quiet_settings();
    Drill d = drill_new(drill_from(c.lines), 3);
    play_countdown(d, s);
    d.score = 120;
    d.streak = 4;
    c.setup(d);
    const std::uint32_t serial = d.targets[0].serial;
    // The shot's age equals the frame's length, so it is judged before any world step moves the
    // target or the view.
    const InputSample in[] = {shot(0.001f)};  // at the frame's start: judged before any step
    drill_update(d, 0.001f, in, kNoKeys, s);
    EXPECT_EQ(d.score, c.score);
    EXPECT_EQ(d.hits, c.hits);
    EXPECT_EQ(d.misses, c.misses);
    EXPECT_EQ(d.early_shots, c.early);
    // A hit lifts the streak from 4 to 5; every other outcome resets it to 0.
    EXPECT_EQ(d.streak, c.hits == 1 ? 5u : 0u);
    bool stays = false;
    for (const Target& t : d.targets) stays = stays || t.serial == serial;
    EXPECT_EQ(stays, c.target_stays);
    EXPECT_EQ(!d.targets.empty(), true) << "every removed target is replaced";
    EXPECT_EQ(d.penalty_marker > 0.0f, c.penalty_mark);
    EXPECT_EQ(d.too_fast > 0.0f, c.too_fast);
    const bool marked = !d.marks.empty() && d.marks.back().kind == MarkKind::Penalty;
    // A shot made while moving sets the penalty marker and too_fast, but leaves no Penalty mark.
    EXPECT_EQ(marked, c.penalty_mark && !c.too_fast);
  }
}

TEST(DrillRunScoring, SpeedBonusFallsFromAQuarterSecondToOneSecond) {
  struct Case {
    std::int64_t bonus;
    float seconds;
    std::int64_t want;
  };
  // The bonus is full up to 0.25 s and gone at 1 s, falling linearly: 0.625 s is halfway (0.375 /
  // 0.75), giving 25; 7 at 0.5 s is 7 x 2/3 = 4.67, truncated to 4.
  const Case cases[] = {{50, 0.0f, 50},   {50, 0.25f, 50}, {50, 0.625f, 25}, {50, 1.0f, 0},
                        {50, 3.0f, 0},    {0, 0.1f, 0},    {kMax, 0.0f, kMax}, {7, 0.5f, 4}};
  for (const Case& c : cases) EXPECT_EQ(speed_bonus(c.bonus, c.seconds), c.want) << c.bonus << " " << c.seconds;
}

TEST(DrillRunScoring, PointsSaturateInsteadOfOverflowing) {
  // The score floors at 0 (120 - 150) and caps at kMax.
  EXPECT_EQ(add_penalty(120, -150), 0);
  EXPECT_EQ(add_penalty(kMax, 10), kMax);
  EXPECT_EQ(add_penalty(5, kMin), 0);
  // 2 x -50 - 101 / 2 truncates to -100 - 50 = -150, the same as for hit 100.
  EXPECT_EQ(decoy_penalty(100, -50), -150);
  EXPECT_EQ(decoy_penalty(101, -50), -150);
  EXPECT_EQ(decoy_penalty(kMax, kMin), kMin);
  EXPECT_EQ(early_penalty(kMin), kMin);
  // A positive value gives no early penalty.
  EXPECT_EQ(early_penalty(30), 0);
  EXPECT_EQ(add_points(std::numeric_limits<float>::max(), 1e38f), std::numeric_limits<float>::max());
  EXPECT_EQ(tracking_score(3e38f, 2, kMax, true), kMax);
  // Tracking points are truncated, not rounded: 99.9 gives 99.
  EXPECT_EQ(tracking_score(99.9f, 2, 100, false), 99);

  // Kills worth the largest score keep it there.
  Settings s = quiet_settings();
  DrillDef def = drill_from("spawn = center");
  // A kill worth kMax on its own makes the score saturate on the first hit and stay there for the
  // next two.
  def.hit = kMax;
  Drill d = drill_new(def, 3);
  play_countdown(d, s);
  for (int i = 0; i < 3; ++i) {
    const InputSample in[] = {shot(0.0f)};
    drill_update(d, 0.001f, in, kNoKeys, s);
  }
  EXPECT_EQ(d.hits, 3u);
  EXPECT_EQ(d.score, kMax);
}

TEST(DrillRunScoring, EscapesCostAMissWithoutSoundOrPopup) {
  Settings s = quiet_settings();
  // Sixty 0.01 s frames are 0.6 s, past the 0.5 s life, so exactly one escape happens.
  Drill d = drill_new(drill_from("spawn = center\nlife = 0.5"), 3);
  play_countdown(d, s);
  d.score = 30;
  d.pitch = 1.0f;  // look away
  for (int i = 0; i < 60; ++i) drill_update(d, 0.01f, {}, kNoKeys, s);
  EXPECT_EQ(d.escapes, 1u);
  EXPECT_EQ(d.misses, 0u);
  // The escape penalty takes 30 down to 0, but the miss count stays at 0 and no mark is left.
  EXPECT_EQ(d.score, 0);
  EXPECT_TRUE(d.marks.empty());
  ASSERT_EQ(d.targets.size(), 1u);
  // The replacement gets the next serial, 2.
  EXPECT_EQ(d.targets[0].serial, 2u);
}

TEST(DrillRunScoring, TrackingScoresPointsOnTargetAndKillsWithHp) {
  // The view starts on the centre target; it dies every 0.5 s on target and respawns there.
  Settings s = quiet_settings();
  Drill d = drill_new(drill_from("mode = track\nspawn = center\nhp = 0.5\nrate = 100\nhit = 200"), 3);
  play_countdown(d, s);
  // 1.2 s on target at rate 100 gives 120 points; hp 0.5 kills at 0.5 s and 1.0 s, so the score is
  // 120 + 2 x 200 = 520.
  for (int i = 0; i < 120; ++i) drill_update(d, 0.01f, {}, kNoKeys, s);
  EXPECT_EQ(d.hits, 2u);
  EXPECT_NEAR(d.on_target_time, 1.2f, 1e-4f);
  EXPECT_NEAR(d.track_points, 120.0f, 0.01f);
  EXPECT_EQ(d.score, static_cast<std::int64_t>(std::trunc(d.track_points)) + 400);
  EXPECT_EQ(d.kill_gaps.size(), 2u);
  EXPECT_TRUE(d.kills.empty());  // tracking kills are not flick kills
  EXPECT_TRUE(d.on_target);
  EXPECT_GT(d.targets[0].highlight, 0.9f);

  // Without hp a tracked target never dies and the score is the points alone.
  Drill e = drill_new(drill_from("mode = track\nspawn = center\nrate = 50"), 3);
  play_countdown(e, s);
  // 1.0 s at rate 50 gives 50 points and no kills.
  for (int i = 0; i < 100; ++i) drill_update(e, 0.01f, {}, kNoKeys, s);
  EXPECT_EQ(e.hits, 0u);
  EXPECT_EQ(e.score, static_cast<std::int64_t>(std::trunc(e.track_points)));
  EXPECT_NEAR(e.track_points, 50.0f, 0.01f);
}
