#pragma once
// Drill definitions: one drill as the player can edit it in drills.cfg.
//
// A DrillDef is a plain record of 30 fields with their defaults (drill_def_new), copied by value
// (every run holds its own copy). Its one-line text form (fmt_drill_def) is also its fingerprint:
// a definition is an unchanged built-in drill exactly when its text form equals, byte for byte,
// that of one of the built-in drills (is_builtin_drill); only runs of such drills go to the
// online board.
//
// This module does not read the drills file (drills_file.h does, with every read rule and
// clamp) and does not play, describe or draw drills. Main thread only, except is_builtin_drill,
// which may be called from any thread.
#include <cstdint>
#include <limits>
#include <string>

namespace kavix {

enum class Mode : std::uint8_t {
  Click = 0,  // shoot targets
  Track = 1,  // keep the crosshair on them; scores per second on target
  React = 2,  // targets show up after a random wait; the shot is timed
};

enum class Cue : std::uint8_t {
  None = 0,
  Color = 1,  // the target shows up grey and turns to its colour when it may be shot
  Sound = 2,  // the target is there at once and a beep says when it may be shot
};

enum class SpawnKind : std::uint8_t {
  Grid = 0,    // cols × rows cells, gap metres apart; each target takes a free cell
  Box = 1,     // anywhere in a w × h rectangle (a column is a Box of width 0)
  Line = 2,    // anywhere on a horizontal line w wide
  Center = 3,  // always the middle of the spawn area
  Spider = 4,  // alternately the middle and a flick point in a w × h rectangle
  Ring = 5,    // on a circle of radius r round the middle
};

// Where targets appear. Only the fields of the current kind take part in the text form; the
// others keep whatever they held.
struct Spawn {
  SpawnKind kind = SpawnKind::Box;
  std::uint64_t cols = 0;  // Grid: 1..8 once read from the file
  std::uint64_t rows = 0;  // Grid: 1..8 once read from the file
  float gap = 0.0f;        // Grid: metres between cells, >= 0.2 once read from the file
  float w = 6.0f;          // Box, Line, Spider: width in metres, >= 0
  float h = 3.0f;          // Box, Spider: height in metres, >= 0
  float r = 0.0f;          // Ring: radius in metres, >= 0.2 once read from the file
};

enum class MotionKind : std::uint8_t {
  None = 0,
  Strafe = 1,
  Wander = 2,
  Orbit = 3,   // the speed keeps its sign
  Zigzag = 4,
  Bounce = 5,
  Jump = 6,
  Spiral = 7,  // the speed keeps its sign
  Peek = 8,    // slides out from behind a cover wall; turns cover on
  Jiggle = 9,  // slides out from behind a cover wall; turns cover on
};

// How targets move. A None motion still stores a speed; it is not part of the text form.
struct Motion {
  MotionKind kind = MotionKind::None;
  float speed = 0.0f;  // m/s; >= 0 except for Orbit and Spiral
};

// React mode: the wait before each target shows up is drawn between min and max.
struct Delay {
  float min = 0.6f;  // seconds, >= 0
  float max = 1.8f;  // seconds, >= min
};

inline constexpr std::uint64_t kPreviewUnset = std::numeric_limits<std::uint64_t>::max();
inline constexpr std::uint32_t kAccentColor = 0xff6a1f;

// Spawn extents (box, line, spider and ring sizes, the grid gap) have no upper bound in the
// drills file. Anything that turns a spawn area's half extent into room size or drawing work
// (the room around the spawn area and its grid lines every 1.5 m) first passes the half extent
// through bound_spawn_half_extent, so a box 1e30 m wide still gives a room of a few
// hundred metres and a few hundred lines. 100 m is far beyond anything visible: at the largest
// distance (40 m) it is already 68° off centre.
inline constexpr float kSpawnHalfExtentLimit = 100.0f;  // metres

// The half extent for sizing and drawing the room: within 0..kSpawnHalfExtentLimit, NaN as 0.
float bound_spawn_half_extent(float half);

// Fields in the order of the text form. Units: seconds, metres, metres per second.
struct DrillDef {
  std::string name;                            // section name; shown everywhere and stored in runs
  std::string skill = "Clicking";              // any text; the six built-in skills rank
  std::string desc;                            // one line about the drill
  Mode mode = Mode::Click;                     // how the drill is played and scored
  float time = 60.0f;                          // run length, s; 5..600 from the file
  std::uint64_t targets = 1;                   // up at once; 1..12 from the file
  float size = 0.5f;                           // target radius, m; 0.04..3 from the file
  float distance = 10.0f;                      // to the target wall, m; 2..40 from the file
  float height = 0.35f;                        // middle of the spawn area above eye level, m; -3..6
  Spawn spawn;                                 // where targets appear
  Motion motion;                               // file key `move`
  float hp = 0.0f;                             // track: seconds on target to kill one; 0 never dies
  float life = 0.0f;                           // s before a target leaves and costs a miss; 0 never
  Delay delay;                                 // react: wait before each target
  std::uint64_t decoys = 0;                    // grey targets that cost points; <= 6 from the file
  std::int64_t hit = 100;                      // points per kill
  std::int64_t miss = -50;                     // points per missed shot (negative is a penalty)
  std::int64_t bonus = 50;                     // maximum speed bonus per kill, >= 0 from the file
  float rate = 100.0f;                         // track: points per second on target
  std::uint32_t color = kAccentColor;          // target colour 0xRRGGBB
  std::uint64_t preview = kPreviewUnset;       // card animation 0..5; unset picks from the fields
  std::uint8_t level = 1;                      // difficulty pips 1..3
  float shrink = 0.0f;                         // s to shrink to nothing; 0 no shrinking
  Cue cue = Cue::None;                         // react: what arms a target that shows up grey
  bool wave = false;                           // kill the whole set before the next set comes
  bool cover = false;                          // walls either side of the spawn area block shots
  float strafe = 0.0f;                         // the player's own A/D speed, m/s; 0..12
  bool jump = false;                           // the jump key jumps
  bool crouch = false;                         // the crouch key crouches
  bool still = false;                          // shots count only once the player has stopped
};

// A definition with the given name and every other field at its default.
DrillDef drill_def_new(std::string name);

// The one-line text form, "DrillDef { name: \"..\", skill: .., ..., still: false }".
std::string fmt_drill_def(const DrillDef& def);

// True when the text form equals that of one of the built-in drills.
bool is_builtin_drill(const DrillDef& def);

}  // namespace kavix
