// Target spawning: grid cells, the spider's alternation, scattered candidates, and how many
// draws each shape takes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "drill/run_generator.h"
#include "drill/target_spawn.h"
#include "drill_run_fixture.h"

using namespace kavix;
using kavix_test::drill_from;

namespace {

// Removes target i and spawns its replacement as a kill would.
Target replace(Drill& d, std::size_t i) {
  const Target gone = d.targets[i];
  d.targets.erase(d.targets.begin() + static_cast<std::ptrdiff_t>(i));
  respawn_after(d, gone.cell, gone.hub);
  return gone;
}

}  // namespace

TEST(DrillRunSpawn, GridReplacementsAvoidTheirOldCellAndHeldCells) {
  Drill d = drill_new(drill_from("targets = 3\nspawn = grid 3 3 1.75"), 5);
  for (int round = 0; round < 200; ++round) {
    const std::size_t i = static_cast<std::size_t>(round) % d.targets.size();
    const Target gone = replace(d, i);
    const Target& fresh = d.targets.back();
    ASSERT_TRUE(fresh.cell.has_value());
    EXPECT_NE(*fresh.cell, *gone.cell);
    std::set<std::size_t> cells;
    for (const Target& t : d.targets) cells.insert(*t.cell);
    EXPECT_EQ(cells.size(), 3u) << "two targets share a cell";
  }
}

TEST(DrillRunSpawn, GridReusesTheOnlyCellAndSpawnsNothingWhenFull) {
  Drill one = drill_new(drill_from("targets = 1\nspawn = grid 1 1 1"), 5);
  replace(one, 0);
  ASSERT_EQ(one.targets.size(), 1u);
  EXPECT_EQ(*one.targets[0].cell, 0u);
  EXPECT_EQ(one.targets[0].serial, 2u);

  // Four cells, five targets and two decoys wanted: the surplus never spawns and takes no serial.
  const Drill full = drill_new(drill_from("targets = 5\ndecoys = 2\nspawn = grid 2 2 2"), 5);
  EXPECT_EQ(full.targets.size(), 4u);
  EXPECT_EQ(full.next_serial, 4u);
}

TEST(DrillRunSpawn, SpiderAlternatesCentreAndFlickPoint) {
  Drill d = drill_new(drill_from("spawn = spider 8 3.6\nsize = 0.4\nheight = 0.35"), 11);
  ASSERT_EQ(d.targets.size(), 1u);
  for (int k = 0; k < 8; ++k) {
    const Target& t = d.targets[0];
    const bool centre = k % 2 == 0;
    EXPECT_EQ(t.hub, centre) << k;
    if (centre) {
      EXPECT_EQ(t.x, 0.0f);
      EXPECT_EQ(t.y, 0.35f);
    } else {
      EXPECT_GT(std::hypot(t.x, t.y - 0.35f), 4.0f * 0.4f) << k;
    }
    replace(d, 0);
  }
  // A centre target shot early is replaced without its hub flag: again a centre target.
  Drill e = drill_new(drill_from("spawn = spider 8 3.6"), 11);
  ASSERT_TRUE(e.targets[0].hub);
  e.targets.clear();
  spawn_target(e, false, std::nullopt, false);
  EXPECT_TRUE(e.targets[0].hub);
}

TEST(DrillRunSpawn, ScatteredShapesTakeTheirDrawsInOrder) {
  // With no other target on the wall the first candidate is taken at once, so a spawn costs a
  // fixed number of draws: candidate (2 box, 1 line, 1 ring) + sign and four motion draws.
  struct Case {
    const char* lines;
    int draws;
  };
  const Case cases[] = {
      {"spawn = box 6 3", 2 + 5},
      {"spawn = line 8", 1 + 5},
      {"spawn = ring 2.6", 1 + 5},
      {"spawn = center", 0 + 5},
      {"spawn = box 6 3\nmove = zigzag 2", 2 + 5 + 1},
      {"spawn = box 6 3\nmove = peek 3", 2 + 5 + 2},
      {"mode = react\nspawn = center", 1 + 5},
      {"mode = react\ncue = sound\nspawn = center", 2 + 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Drill d = drill_new(drill_from(c.lines), 3);
    d.targets.clear();
    std::uint64_t want = d.rng;
    for (int i = 0; i < c.draws; ++i) draw_state(want);
    spawn_target(d, false, std::nullopt, false);
    EXPECT_EQ(d.rng, want);
  }
}

TEST(DrillRunSpawn, LineTargetsSitAtTheWallsCentreHeightAndBoxTargetsKeepApart) {
  Drill line = drill_new(drill_from("targets = 6\nspawn = line 8\nheight = 1.2"), 21);
  for (const Target& t : line.targets) {
    EXPECT_EQ(t.y, 1.2f);
    EXPECT_LE(std::fabs(t.x), 4.0f);
  }
  // Three targets in a roomy box: each candidate taken is at least 2.6 sizes from the others.
  Drill box = drill_new(drill_from("targets = 3\nspawn = box 10 4\nsize = 0.4"), 21);
  for (std::size_t i = 0; i < box.targets.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_GE(std::hypot(box.targets[i].x - box.targets[j].x, box.targets[i].y - box.targets[j].y), 2.6f * 0.4f);
}

TEST(DrillRunSpawn, SlidingTargetsStartBehindTheCoverAndJumpersOnTheFloor) {
  const Drill peek = drill_new(drill_from("spawn = box 4 2\nmove = peek 3\nsize = 0.4\nheight = 0.35"), 8);
  const Target& t = peek.targets[0];
  EXPECT_FLOAT_EQ(std::fabs(t.anchor_x), 2.0f + 1.3f * 0.4f + 0.2f);
  EXPECT_EQ(t.x, t.anchor_x);
  EXPECT_EQ(std::signbit(t.goal_x), std::signbit(t.anchor_x));
  EXPECT_LE(std::fabs(t.goal_x), 2.0f - 1.4f * 0.4f);
  EXPECT_TRUE(peek.def.cover);

  const Drill jump = drill_new(drill_from("spawn = box 6 2\nmove = jump 3\nheight = 0.5"), 8);
  EXPECT_EQ(jump.targets[0].y, 0.5f - 1.0f);
  EXPECT_EQ(std::fabs(jump.targets[0].vx), 3.0f);
}
