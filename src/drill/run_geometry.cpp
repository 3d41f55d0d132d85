/*
 * Turns run state into view geometry: the eye point, unit view vectors, half-turn wrapping,
 * shrinking radii and eye-to-target directions.
 */
#include "drill/run_geometry.h"

#include <algorithm>
#include <cmath>

#include "base/angles.h"

namespace kavix {

std::array<float, 3> eye_position(const Drill& d) {
  return {d.player_x, d.player_y - 0.55f * d.crouch, 0.0f};
}

std::array<float, 3> view_direction(float yaw, float pitch) {
  const float cp = std::cos(pitch);
  return {std::sin(yaw) * cp, std::sin(pitch), std::cos(yaw) * cp};
}

float wrap_half_turn(float a) {
  constexpr float kTurn = 2.0f * kPi;
  float m = std::fmod(a + kPi, kTurn);
  // fmod keeps the sign of a + π, so a negative remainder is lifted by a whole turn.
  if (m < 0.0f) m += kTurn;
  return m - kPi;
}

float target_radius(const RunParams& p, float world_time, const Target& t) {
  // No shrink, or a NaN shrink, keeps the full size.
  if (!(p.shrink > 0.0f)) return p.size;
  // With shrink 2 s, 0.5 s after arming, f = 0.75.
  const float f = std::clamp(1.0f - (world_time - t.arm_time) / p.shrink, 0.0f, 1.0f);
  return p.size * f;
}

AimDirection direction_to(const std::array<float, 3>& eye, const Target& t, float radius) {
  const float dx = t.x - eye[0];
  const float dy = t.y - eye[1];
  const float dz = t.z - eye[2];
  const float flat = std::hypot(dx, dz);
  // The angular radius uses the full 3D distance.
  return {std::atan2(dx, dz), std::atan2(dy, flat), std::atan2(radius, std::hypot(dx, dy, dz))};
}

}  // namespace kavix
