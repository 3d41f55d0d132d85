#pragma once
// The run's camera as the scene draws it: world points of the room's frame brought into view
// space and projected onto the screen by perspective, with no GPU work.
//
// With the eye e = (player_x, player_y − 0.55 × crouch, 0), yaw θ and pitch φ, a world point P
// (d = P − e) goes to view space as
//
//   z₁  = d.x sin θ + d.z cos θ
//   x_v = d.x cos θ − d.z sin θ
//   y_v = d.y cos φ − z₁ sin φ
//   z_v = d.y sin φ + z₁ cos φ      (the depth, positive in front of the eye)
//
// and lands on the screen at X = cx + f x_v / z_v, Y = cy − f y_v / z_v (screen y grows downward).
// Each caller states the depth below which it drops a point; nothing here clips. Pure; main thread.
#include <array>
#include <limits>

#include "drill/run_state.h"

namespace kavix {

using Vec3 = std::array<float, 3>;

struct ViewCamera {
  Vec3 eye = {0, 0, 0};       // metres, room frame
  float cos_yaw = 1, sin_yaw = 0;
  float cos_pitch = 1, sin_pitch = 0;
};

// The screen a scene is projected onto: focal length and view centre, logical pixels, and the part
// of the screen the scene is seen through (unbounded unless given). A surface patch lying wholly
// outside that part would colour no pixel, so it is left out of the draw list.
struct ViewScreen {
  float focal = 1;
  float cx = 0, cy = 0;
  float left = -std::numeric_limits<float>::infinity(), top = -std::numeric_limits<float>::infinity();
  float right = std::numeric_limits<float>::infinity(), bottom = std::numeric_limits<float>::infinity();
};

ViewCamera view_camera(const Drill& d);

// P in view space: (x_v, y_v, z_v). Inline: a room frame takes tens of thousands of these.
inline Vec3 to_view(const ViewCamera& c, const Vec3& p) {
  const float dx = p[0] - c.eye[0];
  const float dy = p[1] - c.eye[1];
  const float dz = p[2] - c.eye[2];
  const float z1 = dx * c.sin_yaw + dz * c.cos_yaw;
  const float xv = dx * c.cos_yaw - dz * c.sin_yaw;
  const float yv = dy * c.cos_pitch - z1 * c.sin_pitch;
  const float zv = dy * c.sin_pitch + z1 * c.cos_pitch;
  return {xv, yv, zv};
}

// A view-space point on the screen; the caller has checked its depth.
inline std::array<float, 2> project_view(const ViewScreen& s, const Vec3& v) {
  return {s.cx + s.focal * v[0] / v[2], s.cy - s.focal * v[1] / v[2]};
}

// Whether a shape centred at (x, y), reaching hx across and hy down from its centre, lies wholly
// outside the part of the screen the scene is seen through, with two pixels to spare.
inline bool outside_view(const ViewScreen& s, float x, float y, float hx, float hy) {
  constexpr float kSpare = 2.0f;
  return x + hx < s.left - kSpare || x - hx > s.right + kSpare || y + hy < s.top - kSpare ||
         y - hy > s.bottom + kSpare;
}

}  // namespace kavix
