#pragma once
// Where things are as the player sees them: the eye, the view direction, a target's current
// radius, and the direction and angular size of a target from the eye.
//
// Angles: yaw = atan2(dx, dz) (positive toward +x), pitch = atan2(dy, hypot(dx, dz)) (positive
// up). Horizontal differences wrap into [-π, π) so that a target just across the ±π seam is
// near, not a full turn away. Pure functions; they change nothing.
#include <array>

#include "drill/run_params.h"
#include "drill/run_state.h"

namespace kavix {

// Direction of a point relative to the eye.
struct AimDirection {
  float yaw = 0;     // plain atan2, -π..π
  float pitch = 0;
  float radius = 0;  // angular radius of a ball of the given radius
};

// The eye: (player_x, player_y - 0.55 x crouch, 0).
std::array<float, 3> eye_position(const Drill& d);

// The unit view vector of a yaw and pitch.
std::array<float, 3> view_direction(float yaw, float pitch);

// a wrapped into [-π, π): fmod(a + π, 2π), plus 2π when negative, minus π. (A tiny negative
// remainder may round up to π itself; replays and analyses rely on exactly this arithmetic.)
float wrap_half_turn(float a);

// The target's radius at world time: size x clamp(1 - (world_time - arm_time) / shrink, 0, 1)
// with shrinking, else size.
float target_radius(const RunParams& p, float world_time, const Target& t);

// Direction from the eye to the target and its angular radius at its current radius.
AimDirection direction_to(const std::array<float, 3>& eye, const Target& t, float radius);

}  // namespace kavix
