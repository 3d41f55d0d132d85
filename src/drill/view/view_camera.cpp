#include "drill/view/view_camera.h"

#include <cmath>

#include "drill/run_geometry.h"

namespace kavix {

ViewCamera view_camera(const Drill& d) {
  ViewCamera c;
  c.eye = eye_position(d);
  c.cos_yaw = std::cos(d.yaw);
  c.sin_yaw = std::sin(d.yaw);
  c.cos_pitch = std::cos(d.pitch);
  c.sin_pitch = std::sin(d.pitch);
  return c;
}

Vec3 to_view(const ViewCamera& c, const Vec3& p) {
  const float dx = p[0] - c.eye[0];
  const float dy = p[1] - c.eye[1];
  const float dz = p[2] - c.eye[2];
  const float z1 = dx * c.sin_yaw + dz * c.cos_yaw;
  const float xv = dx * c.cos_yaw - dz * c.sin_yaw;
  const float yv = dy * c.cos_pitch - z1 * c.sin_pitch;
  const float zv = dy * c.sin_pitch + z1 * c.cos_pitch;
  return {xv, yv, zv};
}

}  // namespace kavix
