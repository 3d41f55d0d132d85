#pragma once
// The numbers a run plays by, derived from its drill definition: the spawn area's half extents,
// the lane the player strafes in, the cover walls, the lifetime, the motion speed and the rest.
//
// This is the one place where a definition's numbers are made safe for the simulation. The
// drills file only lets finite numbers through but leaves several without an upper bound (a
// box 1e30 m wide, a speed of 1e38 m/s, a lifetime of 1e38 s), and a definition made in code
// may hold anything. Left alone such values overflow to infinities after a few steps, and then
// NaN spreads through positions, angles and scores. So every value a run uses passes through
// here: a non-finite number takes the field's default, and values are bounded where anything
// larger could only overflow (the bounds lie far beyond what can be seen or played, so no
// sensible drill is changed by them). Scores and points are kept finite where they are added
// (saturating arithmetic); the definition itself is never changed, since its text form is the
// drill's fingerprint.
//
// Pure functions of the definition; computed per world step (a few dozen operations).
#include <cstdint>

#include "drill/drill_def.h"

namespace kavix {

// Motion faster than this plays as this; at 10 m it is already several turns a second.
inline constexpr float kMaxMotionSpeed = 1000.0f;  // m/s
// Lifetimes, shrink times and react delays longer than this play as this: no run lasts as long.
inline constexpr float kMaxRunSeconds = 1.0e6f;
// Target sizes, distances and heights are kept within this so their squares stay finite.
inline constexpr float kMaxRoomMetres = 10000.0f;

struct RunParams {
  float time = 60.0f;        // run length, s, 0..kMaxRunSeconds
  float size = 0.5f;         // target radius, m, 0..kMaxRoomMetres
  float distance = 10.0f;    // depth of the target wall, m, within +-kMaxRoomMetres
  float height = 0.35f;      // middle of the spawn area above eye level, m, within +-kMaxRoomMetres
  float hx = 0.0f;           // spawn half extents around (0, height), m, 0..kSpawnHalfExtentLimit
  float hy = 0.0f;
  float gap = 0.0f;          // grid: metres between cell centres, so that (cols-1) x gap / 2 = hx
  std::uint64_t cols = 0;    // grid: columns and rows, 0..kMaxGridSide
  std::uint64_t rows = 0;
  float cover_half = 0.0f;   // the cover walls cover |x| from here to here + 3.5 m
  float lane_half = 2.5f;    // the player strafes within +-this
  float speed = 0.0f;        // motion speed, m/s, within +-kMaxMotionSpeed; 0 without motion
  float lifetime = 0.0f;     // L: shrink when above 0, else life; 0 = none; 0..kMaxRunSeconds
  float shrink = 0.0f;       // s to shrink to nothing, 0 = none; 0..kMaxRunSeconds
  float hp = 0.0f;           // track: seconds on target to kill, 0 = never dies
  float rate = 100.0f;       // track: points per second on target, finite
  float strafe = 0.0f;       // the player's own move speed, m/s, 0..kMaxMotionSpeed
  float delay_min = 0.6f;    // react wait, s, 0 <= min <= max <= kMaxRunSeconds
  float delay_max = 1.8f;
  float mx = 0.5f;           // max(hx, 0.5), max(hy, 0.5): the orbit and spiral half extents
  float my = 0.5f;
  float orbit_radius = 0.5f; // R = max(mx, my)
  float floor = 0.35f;       // height - hy
  float top = 0.35f;         // height + hy
};

// A grid side longer than this is played as this many cells (the drills file allows 8).
inline constexpr std::uint64_t kMaxGridSide = 64;
// Depth of the cover walls in front of the target wall, and their width.
inline constexpr float kCoverInset = 0.8f;
inline constexpr float kCoverWidth = 3.5f;

RunParams run_params(const DrillDef& def);

// The first view of a run: looking at the middle of the spawn area (atan(height / distance)).
float start_pitch(const RunParams& p);

}  // namespace kavix
