/*
 * Turns a drill definition into the plain-English lines shown about it. describe_drill always
 * emits lines for run length, mode, target count, size, spawn area and scoring, and adds a line
 * only for each extra feature a drill turns on. Sizes and spawn extents are given as angles at the
 * drill's distance, so the same metres read smaller on a farther wall.
 */
#include "drill/drill_descriptions.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "base/angles.h"
#include "base/count_text.h"
#include "base/numbers.h"

namespace kavix {
namespace {

// Whole values without decimals ("60"), others in their shortest form ("0.6", "1.75").
std::string num(float v) { return format_f32(v); }

// v with exactly `decimals` digits after the point, rounded.
std::string fixed(float v, int decimals) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  // A failed conversion falls back to the shortest form rather than yielding an empty string.
  if (ec != std::errc{}) return format_f32(v);
  return std::string(buf, p);
}

// The full angle, in degrees, that a half extent covers at the drill's distance: a target's
// radius gives the angle across the target, half a width the angle across the width.
float degrees_across(float half, float distance) {
  // Example: a 0.5 m radius at 10 m gives 2 × atan(0.05) ≈ 0.0999 rad ≈ 5.7°.
  return 2.0f * std::atan(half / distance) * 180.0f / kPi;
}

std::string size_line(const DrillDef& d) {
  const float a = degrees_across(d.size, d.distance);
  // The bands are below 2° tiny, below 2.6° small, below 3.2° medium, and big otherwise. The
  // default 0.5 m target at 10 m, about 5.7°, reads big.
  const std::string_view word = a < 2.0f ? "tiny" : a < 2.6f ? "small" : a < 3.2f ? "medium" : "big";
  return "Targets are " + std::string(word) + ", about " + fixed(a, 1) + "\u00b0 across.";
}

std::string spawn_line(const DrillDef& d) {
  const Spawn& s = d.spawn;
  // Spawn extents are full widths, so they are halved before the angle and rounded to whole
  // degrees. Example: the default 6 × 3 m Box at 10 m reads about 33° wide and 17° tall.
  const auto deg = [&d](float extent) { return fixed(degrees_across(extent / 2.0f, d.distance), 0); };
  switch (s.kind) {
    case SpawnKind::Grid:
      return "They sit on a " + std::to_string(s.cols) + " by " + std::to_string(s.rows) + " grid.";
    case SpawnKind::Box:
      // A Box narrower than 0.01 m is the column form, so only its height is described.
      if (s.w < 0.01f) return "They stack up and down, about " + deg(s.h) + "\u00b0 tall.";
      return "They show up anywhere in an area about " + deg(s.w) + "\u00b0 wide and " + deg(s.h) +
             "\u00b0 tall.";
    case SpawnKind::Line:
      return "They stay at one height, spread about " + deg(s.w) + "\u00b0 side to side.";
    case SpawnKind::Center:
      return "It sits right in the middle.";
    case SpawnKind::Spider:
      return "One sits in the middle. Hit it, flick out to the next one, then come back.";
    case SpawnKind::Ring:
      return "They show up on a ring around the middle of the screen.";
  }
  return "";
}

std::string motion_line(const Motion& m) {
  switch (m.kind) {
    case MotionKind::None: return "";
    case MotionKind::Strafe:
      return "They strafe side to side at " + num(m.speed) + " m/s and change direction at random.";
    case MotionKind::Wander: return "They drift around at " + num(m.speed) + " m/s.";
    case MotionKind::Orbit: return "They circle around the middle.";
    case MotionKind::Zigzag: return "They zigzag, flipping up and down as they cross.";
    case MotionKind::Bounce: return "They bounce off the edges of the area.";
    case MotionKind::Jump: return "They run and jump, so you have to follow them up and down.";
    case MotionKind::Spiral: return "They spiral in and out.";
    case MotionKind::Peek: return "They slide out from behind a wall, wait a moment, then duck back.";
    case MotionKind::Jiggle: return "They jiggle in and out from behind a wall.";
  }
  // An empty result, like None's, is dropped by describe_drill rather than shown as a blank line.
  return "";
}

std::string scoring_line(const DrillDef& d) {
  if (d.mode == Mode::Track) {
    // Track targets with hp above 0 can be taken down, so the kill points join the per-second
    // rate.
    if (d.hp > 0.0f) {
      return "Scoring: " + count_text(num(d.rate), "point", "points") + " per second on target, plus " +
             std::to_string(d.hit) + " for each one you take down.";
    }
    return "Scoring: " + count_text(num(d.rate), "point", "points") + " per second on target.";
  }
  std::string line = "Scoring: " + std::to_string(d.hit) + " per hit plus up to " + std::to_string(d.bonus) +
                     " for speed";
  // Click and React share this line; a zero miss penalty leaves the penalty clause out.
  if (d.miss == 0) return line + ".";
  // The magnitude in unsigned arithmetic: the most negative penalty has no signed opposite.
  const std::uint64_t off = d.miss < 0 ? 0 - static_cast<std::uint64_t>(d.miss) : static_cast<std::uint64_t>(d.miss);
  // Example: miss = -50 gives "…, and 50 off for a miss.". A positive miss prints its own value
  // the same way.
  return line + ", and " + std::to_string(off) + " off for a miss.";
}

}  // namespace

std::vector<std::string> describe_drill(const DrillDef& d) {
  std::vector<std::string> lines;
  // Lines keep a fixed order: length, mode, target count, size, spawn, motion, then the optional
  // features, with scoring always last.
  lines.push_back("Runs for " + num(d.time) + " seconds.");

  switch (d.mode) {
    case Mode::Click: lines.emplace_back("Click to shoot."); break;
    case Mode::Track:
      if (d.hp > 0.0f) {
        lines.push_back("No clicking. Stay on a target for " + num(d.hp) +
                        " s to take it down, then move to the next.");
      } else {
        lines.emplace_back("No clicking. Keep your crosshair on the target to score.");
      }
      break;
    case Mode::React:
      lines.push_back("Targets show up after a random wait of " + num(d.delay.min) + " to " + num(d.delay.max) +
                      " s, and you're timed from the moment they appear.");
      break;
  }

  // targets is unsigned and unchecked here, so any value other than 1, including 0, takes the
  // plural wording.
  lines.push_back(d.targets == 1 ? std::string("One target at a time.")
                                 : std::to_string(d.targets) + " targets are up at once.");
  lines.push_back(size_line(d));
  lines.push_back(spawn_line(d));
  if (std::string m = motion_line(d.motion); !m.empty()) lines.push_back(std::move(m));

  if (d.life > 0.0f) lines.push_back("Each one leaves after " + num(d.life) + " s, and that counts as a miss.");
  if (d.shrink > 0.0f) lines.push_back("Targets shrink away to nothing over " + num(d.shrink) + " s.");
  if (d.wave) lines.emplace_back("Clear the whole set before the next set comes in.");
  // Peek and Jiggle motions turn cover on, so they get the wall line even when cover is false.
  if (d.cover || d.motion.kind == MotionKind::Peek || d.motion.kind == MotionKind::Jiggle) {
    lines.emplace_back("Walls on both sides block your shots.");
  }
  if (d.cue == Cue::Color) {
    lines.emplace_back(
        "Targets show up grey. Wait for them to turn orange before you shoot, because shooting early costs you.");
  } else if (d.cue == Cue::Sound) {
    lines.emplace_back("Targets show up grey. Wait for the beep before you shoot, because shooting early costs you.");
  }
  // No decoys adds nothing, exactly one takes the singular wording, and more are counted.
  if (d.decoys == 1) {
    lines.emplace_back("A grey decoy is mixed in. Shooting one costs points.");
  } else if (d.decoys > 1) {
    lines.push_back(std::to_string(d.decoys) + " grey decoys are mixed in. Shooting one costs points.");
  }
  if (d.strafe > 0.0f) lines.emplace_back("You move left and right with A and D.");
  if (d.still) lines.emplace_back("Shots only count once you've stopped moving, so counter-strafe before you click.");
  if (d.jump) lines.emplace_back("Space jumps.");
  if (d.crouch) lines.emplace_back("Ctrl crouches.");

  lines.push_back(scoring_line(d));
  return lines;
}

}  // namespace kavix
