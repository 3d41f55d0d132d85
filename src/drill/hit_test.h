#pragma once
// What the crosshair is on: the view ray cast against the cover walls and the targets
// (hit_test), and the target nearest the crosshair (nearest_target), which the shot records,
// the simulated aimer and the analyses aim at.
//
// Pure queries of the run as it stands; shots, tracking and the per-frame check all ask them.
#include <cstddef>
#include <optional>

#include "drill/run_params.h"
#include "drill/run_state.h"

namespace kavix {

// The index in targets of the target the view ray hits: every appeared target (decoys and grey
// ones included) is a ball of its current radius; the nearest along the ray wins, the earlier
// in the list on a tie. None when nothing is hit or a cover wall blocks the ray.
std::optional<std::size_t> hit_test(const Drill& d);
std::optional<std::size_t> hit_test(const Drill& d, const RunParams& p);

// The direction nearest the crosshair among the appeared real targets (grey ones included).
struct NearestAim {
  float yaw = 0;     // the view yaw plus the wrapped difference: never more than half a turn away
  float pitch = 0;
  float radius = 0;  // angular radius at the target's current radius
};
std::optional<NearestAim> nearest_target(const Drill& d);
std::optional<NearestAim> nearest_target(const Drill& d, const RunParams& p);

}  // namespace kavix
