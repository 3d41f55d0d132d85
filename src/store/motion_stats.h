#pragma once
// What the motion analysis of one finished run says about the player's aim, per axis
// (horizontal h_, vertical v_): for flick drills whether flicks landed past or short of the
// target, for tracking drills whether the aim moved faster or slower than the target.
// Positive errors mean past the target, or faster than it: that axis's sensitivity was too fast.
//
// Only the record lives here; the analysis that fills it is the finder's run motion analysis.
// Read by the sensitivity watch and by the end of a run.
#include <cstdint>
#include <optional>

namespace kavix {

// Flick analysis / tracking analysis, per field:
struct MotionStats {
  std::optional<float> h_error;        // mean clamp(ln landing ratio, +-0.7) / clamp(ln speed ratio, +-0.5)
  std::optional<float> v_error;        // the same, vertical
  std::optional<float> h_speed_ratio;  // absent / lagged aim speed over target speed, horizontal
  std::optional<float> v_speed_ratio;  // absent / the same, vertical
  float h_weight = 0.0f;               // summed flick weights / 2.5 with h_error, else 0
  float v_weight = 0.0f;               // the same, vertical
  std::uint32_t h_over = 0;            // flicks past the far edge / 1 when the speed ratio > 1.05
  std::uint32_t v_over = 0;            // the same, vertical
  std::uint32_t h_short = 0;           // flicks short of the near edge / 1 when the speed ratio < 0.95
  std::uint32_t v_short = 0;           // the same, vertical
  std::uint32_t quality_count = 0;     // number of path-efficiency values / 0
  float quality = 0.0f;                // mean path efficiency, 0 with none / the run quality passed in
};

}  // namespace kavix
