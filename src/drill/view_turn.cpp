#include "drill/view_turn.h"

#include <algorithm>
#include <cmath>

namespace kavix {
namespace {

// No mouse reports anything near this; larger deltas (and NaN) are dropped before they are
// narrowed to float.
constexpr double kMaxCounts = 1.0e30;

}  // namespace

void turn_view(Drill& d, double dx, double dy, float horizontal, float vertical) {
  if (!(std::fabs(dx) <= kMaxCounts) || !(std::fabs(dy) <= kMaxCounts)) return;
  const float yaw = d.yaw + static_cast<float>(dx) * horizontal;
  const float pitch = d.pitch - static_cast<float>(dy) * vertical;
  if (!std::isfinite(yaw) || !std::isfinite(pitch)) return;
  d.yaw = yaw;
  d.pitch = std::clamp(pitch, -kMaxPitch, kMaxPitch);
}

}  // namespace kavix
