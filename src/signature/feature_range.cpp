/*
 * Clamps a feature value, log-scaled when range.log is set, into low..high; NaN passes through
 * unchanged.
 */
#include "signature/feature_range.h"

#include <cmath>

namespace kavix {

float scaled_feature_value(const FeatureRange& range, float v) {
  if (std::isnan(v)) return v;
  const float scaled = range.log != 0 ? std::log(std::fmax(v, 0.000001f)) : v;
  return std::fmin(std::fmax(scaled, range.low), range.high);
}

}  // namespace kavix
