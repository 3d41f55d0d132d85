// The world step: motion laws, expiry and escape, the first targets' time from go, the
// player's body, the hit test, and drills whose numbers would overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drill/bot_aim.h"
#include "drill/hit_test.h"
#include "drill/player_body.h"
#include "drill/run_params.h"
#include "drill/target_motion.h"
#include "drill/world_step.h"
#include "drill_run_fixture.h"

using namespace kavix;
using namespace kavix_test;

TEST(DrillRunWorld, StrafeTargetAtTheEdgeTurnsBackInTheSameStep) {
  const RunParams p = run_params(drill_from("spawn = box 6 3\nmove = strafe 2"));
  Target t;
  t.x = 3.0f;
  t.vx = 2.0f;
  t.next_turn = 100.0f;
  move_target(t, p, MotionKind::Strafe, 1.0f, 0.01f, 0.0f, StepDraws{});
  EXPECT_EQ(t.x, 3.0f);
  EXPECT_EQ(t.vx, -2.0f);
  t.x = -2.999f;
  move_target(t, p, MotionKind::Strafe, 1.0f, 0.01f, 0.0f, StepDraws{});
  EXPECT_EQ(t.x, -3.0f);
  EXPECT_EQ(t.vx, 2.0f);
}

TEST(DrillRunWorld, MovingTargetsStayInTheirArea) {
  struct Case {
    MotionKind kind;
    const char* lines;
  };
  const Case cases[] = {
      {MotionKind::Wander, "move = wander 3"}, {MotionKind::Bounce, "move = bounce 4"},
      {MotionKind::Zigzag, "move = zigzag 3"}, {MotionKind::Jump, "move = jump 3"},
      {MotionKind::Orbit, "move = orbit -3"},  {MotionKind::Spiral, "move = spiral 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const DrillDef def = drill_from(std::string("spawn = box 6 2\nheight = 1\n") + c.lines);
    const RunParams p = run_params(def);
    Drill d = drill_new(def, 77);
    Target t = d.targets[0];
    std::uint64_t rng = 5;
    for (int i = 0; i < 5000; ++i) {
      const float now = 0.004f * static_cast<float>(i);
      StepDraws r{0.35f + draw_uniform(rng) * 0.95f, draw_uniform(rng), draw_uniform(rng), draw_uniform(rng),
                  draw_uniform(rng)};
      move_target(t, p, c.kind, now, 0.004f, now, r);
      ASSERT_LE(std::fabs(t.x), std::fmax(p.hx, 0.5f) + 1e-4f) << i;
      ASSERT_LE(std::fabs(t.y - 1.0f), std::fmax(p.hy, 0.5f) + 1e-4f) << i;
    }
  }
}

TEST(DrillRunWorld, StepIsCutAtTheEndOfTheRun) {
  Settings s = quiet_settings();
  Drill d = drill_new(drill_from("spawn = center\ntime = 5"), 1);
  play_countdown(d, s);
  d.clock = 4.99f;
  const float world = d.world_time;
  EXPECT_TRUE(step_targets(d, 0.5f, false));
  EXPECT_FLOAT_EQ(d.clock, 5.0f);
  EXPECT_NEAR(d.world_time - world, 0.01f, 1e-5f);
  const std::uint64_t rng = d.rng;
  EXPECT_TRUE(step_targets(d, 0.5f, false));  // nothing left: only the end is reported
  EXPECT_EQ(d.rng, rng);
}

TEST(DrillRunWorld, OnlyArmedRealTargetsEscapeAndTheRestWaitForTheNextStep) {
  Settings s = quiet_settings();
  Drill d = drill_new(drill_from("mode = react\ncue = color\ntargets = 3\ndecoys = 1\nlife = 0.2\nspawn = line 8"), 6);
  play_countdown(d, s);
  for (Target& t : d.targets) t.appear_at = t.arm_time = d.world_time;
  d.targets[0].armed = false;                  // grey: its life does not run out
  for (std::size_t i = 1; i < 4; ++i) {
    d.targets[i].armed = true;
    d.targets[i].arm_time = d.world_time - 1.0f;  // long past its life
  }
  // Target 1 escapes; target 2 would too, but waits a step; target 3, a decoy, never does.
  const std::uint32_t serial2 = d.targets[2].serial;
  step_targets(d, 0.001f, false);
  EXPECT_EQ(d.escapes, 1u);
  ASSERT_EQ(d.targets[1].serial, serial2);
  EXPECT_EQ(d.targets[0].serial, 1u);
  step_targets(d, 0.001f, false);
  EXPECT_EQ(d.escapes, 2u);
  for (const Target& t : d.targets) EXPECT_TRUE(t.serial != serial2);
}

TEST(DrillRunWorld, PeekTargetsLeaveWhenHiddenAgainAndJiggleTargetsNever) {
  const RunParams peek = run_params(drill_from("spawn = box 4 2\nmove = peek 2\nlife = 1"));
  Target t;
  t.anchor_x = -3.0f;
  t.goal_x = -1.0f;  // 2 m at 2 m/s: 1 s out, and back over the second after its 1 s life
  move_target(t, peek, MotionKind::Peek, 0.0f, 0.01f, 0.5f, StepDraws{});
  EXPECT_FLOAT_EQ(t.x, -3.0f + 2.0f * 0.5f);  // halfway out at half the slide
  move_target(t, peek, MotionKind::Peek, 0.0f, 0.01f, 1.0f, StepDraws{});
  EXPECT_FLOAT_EQ(t.x, -1.0f);  // all the way out; from age 1 (its life) it slides back
  move_target(t, peek, MotionKind::Peek, 0.0f, 0.01f, 1.5f, StepDraws{});
  EXPECT_FLOAT_EQ(t.x, -2.0f);
  move_target(t, peek, MotionKind::Peek, 0.0f, 0.01f, 2.0f, StepDraws{});
  EXPECT_FLOAT_EQ(t.x, -3.0f);
  ASSERT_TRUE(expiry_limit(peek, MotionKind::Peek, t).has_value());
  EXPECT_FLOAT_EQ(*expiry_limit(peek, MotionKind::Peek, t), 2.0f);  // 2 m / 2 m/s + life 1

  const RunParams jiggle = run_params(drill_from("spawn = box 4 2\nmove = jiggle 2\nlife = 1"));
  EXPECT_FALSE(expiry_limit(jiggle, MotionKind::Jiggle, t).has_value());
  move_target(t, jiggle, MotionKind::Jiggle, 0.0f, 0.01f, 1.0f, StepDraws{});
  EXPECT_FLOAT_EQ(t.x, -1.0f);  // out after Dm / v
}

TEST(DrillRunWorld, FirstTargetsLiveTheirWholeLifeFromGo) {
  // Born at world time 0, counted from go: a 1 s life and a 1.4 s shrink start at go, not 3 s
  // earlier at the start of the countdown (which would make them escape on the first step).
  struct Case {
    const char* lines;
    float alive_until;
  };
  const Case cases[] = {
      {"targets = 3\nspawn = box 8 3\nlife = 1", 1.0f},
      {"targets = 3\nspawn = box 8 3\nshrink = 1.4", 1.4f},
      {"mode = track\nspawn = box 8 3\nmove = strafe 2\nlife = 2", 2.0f},
      {"targets = 2\nspawn = box 4 2\nmove = peek 3\nlife = 1", 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Settings s = quiet_settings();
    Drill d = drill_new(drill_from(c.lines), 12);
    const std::size_t first = d.targets.size();
    play_countdown(d, s);
    d.pitch = 1.4f;  // look at the ceiling: nothing is killed
    for (const Target& t : d.targets) EXPECT_NEAR(target_radius(d, t), d.def.size, 1e-6f);
    while (d.clock < c.alive_until - 0.02f) drill_update(d, 0.01f, {}, kNoKeys, s);
    EXPECT_EQ(d.escapes, 0u);
    for (std::size_t i = 0; i < first; ++i) EXPECT_EQ(d.targets[i].serial, i + 1);
    while (d.clock < c.alive_until + 1.2f) drill_update(d, 0.01f, {}, kNoKeys, s);
    EXPECT_GE(d.escapes, first);
  }
}

TEST(DrillRunWorld, PlayerMovesOnlyInDrillsWithStrafe) {
  struct Case {
    const char* lines;
    MoveKeys keys;
    bool moves, crouches, jumps;
  };
  const Case cases[] = {
      {"strafe = 0\njump = on\ncrouch = on", {0, 1, 1, 1}, false, false, false},
      {"strafe = 5", {0, 1, 0, 0}, true, false, false},
      {"strafe = 5\njump = on\ncrouch = on", {1, 0, 1, 1}, true, true, true},
      {"strafe = 5", {0, 0, 1, 1}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Drill d = drill_new(drill_from(c.lines), 1);
    d.move_keys = c.keys;
    float top = 0.0f;
    for (int i = 0; i < 20; ++i) {
      move_player(d, 0.01f);
      top = std::fmax(top, d.player_y);
    }
    EXPECT_EQ(d.player_x != 0.0f, c.moves);
    EXPECT_EQ(d.crouch > 0.5f, c.crouches);
    EXPECT_EQ(top > 0.0f, c.jumps);
  }
  // Speed builds up at 34 m/s² toward 5 m/s, the lane holds it at 3 + 2.5 m.
  Drill d = drill_new(drill_from("strafe = 5\nspawn = box 6 3"), 1);
  d.move_keys = {0, 1, 0, 0};
  move_player(d, 0.1f);
  EXPECT_FLOAT_EQ(d.player_vx, 3.4f);
  for (int i = 0; i < 100; ++i) move_player(d, 0.1f);
  EXPECT_FLOAT_EQ(d.player_x, 5.5f);
  EXPECT_EQ(d.player_vx, 0.0f);
}

TEST(DrillRunWorld, HitTestTakesTheNearerTargetAndCoverBlocksRays) {
  DrillDef two = drill_from("spawn = center\ndistance = 10\nheight = 0");
  two.targets = 2;  // the drills file keeps a centre drill at one target
  Drill d = drill_new(two, 1);
  d.targets[0].z = 12.0f;
  d.targets[1].z = 8.0f;
  ASSERT_TRUE(hit_test(d).has_value());
  EXPECT_EQ(*hit_test(d), 1u);

  // Walls at depth 10 - 0.8 cover |x| from 2 to 5.5 (a box 4 wide), at every height.
  Drill c = drill_new(drill_from("spawn = box 4 2\ncover = on\nheight = 0"), 1);
  c.targets[0].x = 20.0f;  // out of the way
  c.targets[0].z = 9.2f;
  struct Ray {
    float x_at_wall;
    float pitch;
    bool blocked;
  };
  const Ray rays[] = {{5.49f, 0.0f, true}, {5.6f, 0.0f, false}, {2.01f, 0.0f, true}, {1.9f, 0.0f, false},
                      {3.0f, 1.2f, true}};
  for (const Ray& r : rays) {
    SCOPED_TRACE(r.x_at_wall);
    c.yaw = std::atan2(r.x_at_wall, 9.2f);
    c.pitch = r.pitch;
    c.targets[0].x = r.x_at_wall;  // a target right behind that point of the wall's plane
    c.targets[0].y = std::tan(r.pitch) * std::hypot(r.x_at_wall, 9.2f);
    EXPECT_EQ(!hit_test(c).has_value(), r.blocked);
  }
}

TEST(DrillRunWorld, DrillsWithHugeNumbersStayFinite) {
  const char* drills[] = {
      "spawn = box 1e30 1e30\nmove = wander 1e38\ntargets = 6",
      "spawn = ring 1e30\nmove = orbit -3e38\nlife = 3e38",
      "spawn = grid 8 8 1e37\nmove = spiral 3e38\ntargets = 12",
      "spawn = spider 3e38 3e38\nmove = bounce 3e38\nshrink = 3e38",
      "spawn = line 3e38\nmove = jump 3e38\nstrafe = 12\njump = on",
      "mode = track\nspawn = box 3e38 3e38\nmove = zigzag 3e38\nrate = 3e38\nhp = 3e38",
      "mode = react\ncue = sound\nspawn = box 3e38 1\nmove = peek 3e38\nlife = 3e38\ndelay = 3e38 3e38",
      "mode = react\nspawn = box 4 2\nmove = jiggle 3e38\nhit = 9e18\nbonus = 9e18\nmiss = -9e18",
  };
  for (const char* lines : drills) {
    SCOPED_TRACE(lines);
    Settings s = quiet_settings();
    Drill d = drill_new(drill_from(std::string(lines) + "\ntime = 20"), 99);
    d.records = false;
    autoplay_run(d, s);
    EXPECT_EQ(d.phase, RunPhase::Finished);
    EXPECT_GE(d.score, 0);
    EXPECT_TRUE(std::isfinite(d.track_points));
    for (const Target& t : d.targets) {
      EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.vx) && std::isfinite(t.vy));
      EXPECT_TRUE(std::isfinite(t.angle) && std::isfinite(t.goal_x) && std::isfinite(t.anchor_x));
    }
    for (const ReplayTarget& t : d.replay_targets)
      ASSERT_TRUE(std::isfinite(t.yaw) && std::isfinite(t.pitch) && std::isfinite(t.radius));
    EXPECT_TRUE(std::isfinite(d.yaw) && std::isfinite(d.pitch));
  }
}
