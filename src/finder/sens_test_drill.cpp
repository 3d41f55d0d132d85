/*
 * Builds the finder's four test drills from a table indexed by kind: each is a 12-second,
 * one-target drill that spawns in a box. Only the mode, size, height, box and motion differ
 * between kinds; WideFlicks, VerticalFlicks and MicroAdjusts are still Click drills, and Tracking
 * is a bouncing Track drill.
 */
#include "finder/sens_test_drill.h"

namespace kavix {

std::string_view finder_drill_label(FinderDrillKind kind) {
  static constexpr std::string_view kLabels[kFinderDrillKinds] = {"Wide flicks", "Vertical flicks", "Tracking",
                                                                  "Micro adjusts"};
  // Reducing the kind modulo 4 keeps any stored value on a row: a kind of 5 reads as "Vertical
  // flicks".
  return kLabels[static_cast<std::size_t>(kind) % kFinderDrillKinds];
}

DrillDef sens_test_drill(FinderDrillKind kind) {
  struct Shape {
    Mode mode;
    float size, height, w, h;
    Motion motion;
  };
  static constexpr Shape kShapes[kFinderDrillKinds] = {
      {Mode::Click, 0.42f, 0.35f, 12.0f, 2.6f, {}},
      {Mode::Click, 0.42f, 1.2f, 2.4f, 5.2f, {}},
      {Mode::Track, 0.5f, 0.35f, 7.5f, 3.2f, {MotionKind::Bounce, 2.6f}},
      {Mode::Click, 0.2f, 0.35f, 3.4f, 2.2f, {}},
  };
  // The same reduction as the label lookup, so an out-of-range kind still yields one of the four
  // drills.
  const Shape& s = kShapes[static_cast<std::size_t>(kind) % kFinderDrillKinds];
  DrillDef d = drill_def_new("Sens test");
  d.skill = "Sens finder";
  d.time = 12.0f;
  d.targets = 1;
  d.color = 0xff6a1f;
  d.mode = s.mode;
  d.size = s.size;
  d.height = s.height;
  d.spawn = Spawn{.kind = SpawnKind::Box, .w = s.w, .h = s.h};
  d.motion = s.motion;
  return d;
}

}  // namespace kavix
