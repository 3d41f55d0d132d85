/*
 * Derives a run's RunParams from its definition. Every value passes through bounded or finite_or
 * first, so NaN takes the field's default and large values are capped. The spawn kind then sets
 * the half extents hx and hy. The cover, lane, orbit and floor/top values are derived after the
 * switch because they depend on those extents.
 */
#include "drill/run_params.h"

#include <algorithm>
#include <cmath>

namespace kavix {
namespace {

// v within [lo, hi]; a non-finite v takes the fallback.
float bounded(float v, float lo, float hi, float fallback) {
  // NaN is checked first, because comparisons with NaN fail and would let v through.
  if (!std::isfinite(v)) return fallback;
  return v < lo ? lo : (v > hi ? hi : v);
}

float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

float motion_speed(const Motion& m) {
  if (m.kind == MotionKind::None) return 0.0f;
  // A None motion plays at 0 whatever speed is stored.
  return bounded(m.speed, -kMaxMotionSpeed, kMaxMotionSpeed, 0.0f);
}

}  // namespace

RunParams run_params(const DrillDef& def) {
  RunParams p;
  p.time = bounded(def.time, 0.0f, kMaxRunSeconds, 60.0f);
  p.size = bounded(def.size, 0.0f, kMaxRoomMetres, 0.5f);
  p.distance = bounded(def.distance, -kMaxRoomMetres, kMaxRoomMetres, 10.0f);
  p.height = bounded(def.height, -kMaxRoomMetres, kMaxRoomMetres, 0.35f);

  const Spawn& s = def.spawn;
  switch (s.kind) {
    case SpawnKind::Grid: {
      p.cols = std::min(s.cols, kMaxGridSide);
      p.rows = std::min(s.rows, kMaxGridSide);
      // The step count is the longer side minus one, and never less than 1, so the gap cap below
      // never divides by zero; cols 8 and rows 3 give 7 steps.
      const float steps = static_cast<float>(std::max(std::max(p.cols, p.rows), std::uint64_t{2}) - 1);
      // The gap shrinks only where the grid would reach past the spawn extent limit.
      const float gap = bounded(s.gap, 0.0f, 2.0f * kSpawnHalfExtentLimit / steps, 0.0f);
      p.gap = gap;
      // A zero column count gives a zero extent; 5 columns with gap 1 give hx = 2.
      p.hx = bound_spawn_half_extent(static_cast<float>(p.cols > 0 ? p.cols - 1 : 0) * gap / 2.0f);
      p.hy = bound_spawn_half_extent(static_cast<float>(p.rows > 0 ? p.rows - 1 : 0) * gap / 2.0f);
      break;
    }
    case SpawnKind::Box:
    case SpawnKind::Spider:
      p.hx = bound_spawn_half_extent(s.w / 2.0f);
      p.hy = bound_spawn_half_extent(s.h / 2.0f);
      break;
    case SpawnKind::Line:
      p.hx = bound_spawn_half_extent(s.w / 2.0f);
      break;
    case SpawnKind::Center:
      break;
    case SpawnKind::Ring:
      p.hx = bound_spawn_half_extent(s.r);
      p.hy = p.hx;
      break;
  }
  // These depend on hx, so they must come after the switch.
  p.cover_half = p.hx;
  p.lane_half = p.hx + 2.5f;

  p.speed = motion_speed(def.motion);
  p.shrink = bounded(def.shrink, 0.0f, kMaxRunSeconds, 0.0f);
  // A shrink time overrides life as the lifetime.
  p.lifetime = p.shrink > 0.0f ? p.shrink : bounded(def.life, 0.0f, kMaxRunSeconds, 0.0f);
  p.hp = finite_or(def.hp, 0.0f);
  p.rate = finite_or(def.rate, 100.0f);
  p.strafe = bounded(def.strafe, 0.0f, kMaxMotionSpeed, 0.0f);
  p.delay_min = bounded(def.delay.min, 0.0f, kMaxRunSeconds, 0.6f);
  // The maximum is raised to the minimum, so min <= max always holds.
  p.delay_max = std::max(bounded(def.delay.max, 0.0f, kMaxRunSeconds, 1.8f), p.delay_min);

  p.mx = std::max(p.hx, 0.5f);
  p.my = std::max(p.hy, 0.5f);
  p.orbit_radius = std::max(p.mx, p.my);
  p.floor = p.height - p.hy;
  p.top = p.height + p.hy;
  return p;
}

float start_pitch(const RunParams& p) {
  // A zero distance with a nonzero height still gives a finite ±π/2; only 0/0 produces NaN.
  const float a = std::atan(p.height / p.distance);
  return std::isfinite(a) ? a : 0.0f;  // height and distance both 0
}

}  // namespace kavix
