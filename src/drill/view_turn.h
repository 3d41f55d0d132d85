#pragma once
// Turning the run's view by mouse counts: yaw unbounded, pitch held within ±89°. A delta or a
// result that is not finite leaves the view as it was.
#include "drill/run_state.h"

namespace kavix {

// yaw += dx x horizontal; pitch = clamp(pitch - dy x vertical, -kMaxPitch, kMaxPitch).
void turn_view(Drill& d, double dx, double dy, float horizontal, float vertical);

}  // namespace kavix
