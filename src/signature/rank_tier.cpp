#include "signature/rank_tier.h"

#include <cmath>

namespace kavix {

std::size_t tier_of_level(float level) {
  // fmax turns NaN into 0; the comparison keeps huge values off the integer conversion.
  const float floored = std::floor(std::fmax(level, 0.0f));
  if (floored >= static_cast<float>(kRankTierCount - 1)) return kRankTierCount - 1;
  return static_cast<std::size_t>(floored);
}

}  // namespace kavix
