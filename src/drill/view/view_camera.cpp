/*
 * Packs the run's eye with the sines and cosines of yaw and pitch, sparing each to_view call any
 * trigonometry.
 */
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

}  // namespace kavix
