/*
 * Covers describe_drill, which turns a drill definition into the plain English lines shown to the
 * player. Each case writes settings under a one-drill section, parses them with parse_drills, and
 * looks for an expected line. The tests cover the six lines every drill gets, the wording each
 * field changes, and the fixed order in which optional lines appear before the closing scoring
 * line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "drill/drill_descriptions.h"
#include "drill/drills_file.h"

using namespace kavix;

namespace {

std::vector<std::string> describe(const std::string& settings) {
  const DrillLoad load = parse_drills("[T]\n" + settings + "\n");
  // A parse warning fails the case. Otherwise a mistyped setting would quietly leave the default
  // drill being described.
  EXPECT_TRUE(load.warnings.empty()) << settings;
  return describe_drill(load.drills.at(0));
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

// The angles match twice the arctangent of half-span over distance. Size behaves as a radius:
// 2·atan(0.5/10) ≈ 5.7°. The box's 6 by 3 is the full area: 2·atan(3/10) ≈ 33° and 2·atan(1.5/10)
// ≈ 17°.
TEST(DrillDescriptions, DefaultDrillGivesTheSixBasicLines) {
  const std::vector<std::string> want = {
      "Runs for 60 seconds.",
      "Click to shoot.",
      "One target at a time.",
      "Targets are big, about 5.7\u00b0 across.",
      "They show up anywhere in an area about 33\u00b0 wide and 17\u00b0 tall.",
      "Scoring: 100 per hit plus up to 50 for speed, and 50 off for a miss.",
  };
  EXPECT_EQ(describe_drill(drill_def_new("X")), want);
}

TEST(DrillDescriptions, LinesFollowTheFields) {
  struct Case {
    const char* settings;
    const char* line;
  };
  const Case cases[] = {
      {"time = 12.5", "Runs for 12.5 seconds."},
      {"size = 0.15", "Targets are tiny, about 1.7\u00b0 across."},
      {"size = 0.2", "Targets are small, about 2.3\u00b0 across."},
      {"size = 0.25", "Targets are medium, about 2.9\u00b0 across."},
      {"mode = react", "Targets show up after a random wait of 0.6 to 1.8 s, and you're timed from the moment they appear."},
      {"mode = react\ndelay = 1 2", "Targets show up after a random wait of 1 to 2 s, and you're timed from the moment they appear."},
      {"mode = track", "No clicking. Keep your crosshair on the target to score."},
      {"mode = track", "Scoring: 100 points per second on target."},
      {"mode = track\nrate = 1", "Scoring: 1 point per second on target."},
      {"mode = track\nrate = 1.5", "Scoring: 1.5 points per second on target."},
      {"mode = track\nrate = 1\nhp = 0.8\nhit = 1", "Scoring: 1 point per second on target, plus 1 for each one you take down."},
      {"mode = track\nhp = 0.8\nhit = 50", "No clicking. Stay on a target for 0.8 s to take it down, then move to the next."},
      {"mode = track\nhp = 0.8\nhit = 50", "Scoring: 100 points per second on target, plus 50 for each one you take down."},
      {"miss = 0", "Scoring: 100 per hit plus up to 50 for speed."},
      {"miss = -25", "Scoring: 100 per hit plus up to 50 for speed, and 25 off for a miss."},
      {"miss = -1e30", "Scoring: 100 per hit plus up to 50 for speed, and 9223372036854775808 off for a miss."},
      {"targets = 3", "3 targets are up at once."},
      {"spawn = column 4", "They stack up and down, about 23\u00b0 tall."},
      {"spawn = line 8", "They stay at one height, spread about 44\u00b0 side to side."},
      {"spawn = grid 3 2", "They sit on a 3 by 2 grid."},
      {"spawn = center", "It sits right in the middle."},
      {"spawn = spider 8 3", "One sits in the middle. Hit it, flick out to the next one, then come back."},
      {"spawn = ring 2", "They show up on a ring around the middle of the screen."},
      {"move = strafe 2.4", "They strafe side to side at 2.4 m/s and change direction at random."},
      {"move = wander 2", "They drift around at 2 m/s."},
      {"move = orbit 3", "They circle around the middle."},
      {"move = zigzag 3", "They zigzag, flipping up and down as they cross."},
      {"move = bounce 3", "They bounce off the edges of the area."},
      {"move = jump 3", "They run and jump, so you have to follow them up and down."},
      {"move = spiral 3", "They spiral in and out."},
      {"move = jiggle 3", "They jiggle in and out from behind a wall."},
      {"life = 1.6", "Each one leaves after 1.6 s, and that counts as a miss."},
      {"shrink = 1.4", "Targets shrink away to nothing over 1.4 s."},
      {"wave = 1", "Clear the whole set before the next set comes in."},
      {"cover = 1", "Walls on both sides block your shots."},
      {"cue = color", "Targets show up grey. Wait for them to turn orange before you shoot, because shooting early costs you."},
      {"cue = sound", "Targets show up grey. Wait for the beep before you shoot, because shooting early costs you."},
      {"decoys = 1", "A grey decoy is mixed in. Shooting one costs points."},
      {"decoys = 2", "2 grey decoys are mixed in. Shooting one costs points."},
      {"strafe = 4.5", "You move left and right with A and D."},
      {"still = 1", "Shots only count once you've stopped moving, so counter-strafe before you click."},
      {"jump = 1", "Space jumps."},
      {"crouch = 1", "Ctrl crouches."},
  };
  // Only the presence of each line is checked here; the order test below covers ordering.
  for (const Case& c : cases) {
    const std::vector<std::string> lines = describe(c.settings);
    EXPECT_TRUE(has_line(lines, c.line)) << c.settings << "\n wants " << c.line;
  }
}

// Peek turns cover on during parsing, so the walls line appears exactly once whether or not the
// file set cover.
TEST(DrillDescriptions, PeekDrillGetsTheWallsLineOnce) {
  for (const char* settings : {"move = peek 9\ncover = 0", "move = peek 9\ncover = 1"}) {
    const std::vector<std::string> lines = describe(settings);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Walls on both sides block your shots."), 1) << settings;
    EXPECT_TRUE(has_line(lines, "They slide out from behind a wall, wait a moment, then duck back."));
  }
}

// Every optional line is switched on at once. The expected order is: duration, react wait, target
// count, size, spawn, motion, lifetime, shrink, wave, walls, cue, decoys, then the player's
// movement lines, with scoring last.
TEST(DrillDescriptions, OrderOfTheOptionalLines) {
  const std::vector<std::string> lines =
      describe("mode = react\ntime = 45\nspawn = line 3\nmove = peek 5\nlife = 1\nshrink = 2\nwave = 1\n"
               "cue = sound\ndecoys = 1\nstrafe = 4\nstill = 1\njump = 1\ncrouch = 1");
  const std::vector<std::string> starts = {"Runs", "Targets show up after", "One target", "Targets are",
                                           "They stay", "They slide", "Each one", "Targets shrink",
                                           "Clear", "Walls", "Targets show up grey", "A grey decoy",
                                           "You move", "Shots only", "Space", "Ctrl", "Scoring"};
  // Comparing the exact count also proves no extra line appears, such as a second walls line from
  // cover.
  ASSERT_EQ(lines.size(), starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_TRUE(lines[i].starts_with(starts[i])) << lines[i];
}
