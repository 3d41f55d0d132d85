/*
 * Casts the view ray from the eye against the cover walls and the target balls, and finds the real
 * target whose direction lies closest to the view. The one-argument overloads rebuild RunParams
 * from the drill's definition on every call; callers that already hold them pass them in.
 */
#include "drill/hit_test.h"

#include <cmath>

#include "drill/run_geometry.h"

namespace kavix {

std::optional<std::size_t> hit_test(const Drill& d) { return hit_test(d, run_params(d.def)); }

std::optional<std::size_t> hit_test(const Drill& d, const RunParams& p) {
  const std::array<float, 3> eye = eye_position(d);
  const std::array<float, 3> dir = view_direction(d.yaw, d.pitch);
  // Walls are tested only for a forward-pointing ray; its x offset at the wall depth decides
  // whether it falls on a wall.
  if (d.def.cover && dir[2] > 0.0001f) {
    // The walls stand either side of the spawn area, at every height.
    const float depth = p.distance - kCoverInset;
    const float x = std::fabs(eye[0] + dir[0] * depth / dir[2]);
    if (x >= p.cover_half && x <= p.cover_half + kCoverWidth) return std::nullopt;
  }
  std::optional<std::size_t> best;
  float best_along = 0.0f;
  for (std::size_t i = 0; i < d.targets.size(); ++i) {
    const Target& t = d.targets[i];
    if (t.appear_at > d.world_time) continue;
    const float rx = t.x - eye[0], ry = t.y - eye[1], rz = t.z - eye[2];
    // along is the distance along the ray to the point nearest the centre; targets behind the eye,
    // or a NaN result, are skipped.
    const float along = dir[0] * rx + dir[1] * ry + dir[2] * rz;
    if (!(along > 0.0f)) continue;
    const float r = target_radius(p, d.world_time, t);
    // The squared distance from the centre to the ray is compared with the squared radius: a
    // centre 0.5 off the ray with radius 0.6 is a hit, since 0.36 ≥ 0.25.
    if (r * r < rx * rx + ry * ry + rz * rz - along * along) continue;
    // Strict less-than keeps the earlier index on a tie.
    if (!best || along < best_along) {
      best = i;
      best_along = along;
    }
  }
  return best;
}

std::optional<NearestAim> nearest_target(const Drill& d) { return nearest_target(d, run_params(d.def)); }

std::optional<NearestAim> nearest_target(const Drill& d, const RunParams& p) {
  const std::array<float, 3> eye = eye_position(d);
  std::optional<NearestAim> best;
  float best_dist = 0.0f;
  for (const Target& t : d.targets) {
    if (t.decoy || t.appear_at > d.world_time) continue;
    const AimDirection a = direction_to(eye, t, target_radius(p, d.world_time, t));
    const float yaw = d.yaw + wrap_half_turn(a.yaw - d.yaw);
    // This is the plain yaw/pitch difference, not a great-circle angle.
    const float dist = std::hypot(yaw - d.yaw, a.pitch - d.pitch);
    if (!best || dist < best_dist) {
      best = NearestAim{yaw, a.pitch, a.radius};
      best_dist = dist;
    }
  }
  return best;
}

}  // namespace kavix
