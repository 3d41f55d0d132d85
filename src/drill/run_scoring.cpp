/*
 * Scoring arithmetic for a run, built on the saturating helpers of base/numbers.h. Signed 64-bit
 * scores stop at their limits instead of wrapping, and float totals stay finite.
 */
#include "drill/run_scoring.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numbers.h"

namespace kavix {

std::int64_t add_penalty(std::int64_t score, std::int64_t points) {
  return std::max<std::int64_t>(saturating_add(score, points), 0);
}

std::int64_t speed_bonus(std::int64_t bonus, float seconds) {
  const float full = static_cast<float>(bonus);
  // Example: bonus 100 at 0.625 s gives 100 × (1 − 0.375 / 0.75) = 50. At 0.25 s or less the
  // factor is 1; past 1 s it goes negative and is clamped below.
  const float b = full * (1.0f - std::fmax(seconds - 0.25f, 0.0f) / 0.75f);
  // Comparisons rather than std::clamp: a NaN stays NaN here and becomes 0 below.
  const float clamped = b < 0.0f ? 0.0f : (b > full ? full : b);
  // The upper bound max(bonus, 0) turns a negative bonus into 0.
  return std::clamp<std::int64_t>(saturate_cast<std::int64_t>(clamped), 0, std::max<std::int64_t>(bonus, 0));
}

std::int64_t decoy_penalty(std::int64_t hit, std::int64_t miss) {
  // Example: hit 100, miss −50 gives 2 × −50 − 50 = −150. A positive miss value adds nothing here,
  // because early_penalty takes min(miss, 0).
  return saturating_sub(early_penalty(miss), hit / 2);
}

std::int64_t early_penalty(std::int64_t miss) { return saturating_mul(2, std::min<std::int64_t>(miss, 0)); }

float add_points(float total, float points) {
  const float sum = total + points;
  if (std::isfinite(sum)) return sum;
  // A NaN sum drops the added points and keeps the old total.
  if (std::isnan(sum)) return total;
  return std::copysign(std::numeric_limits<float>::max(), sum);
}

std::int64_t tracking_score(float track_points, std::uint32_t hits, std::int64_t hit, bool kills_count) {
  // Fractional track points are cut toward zero before the kill points are added.
  const std::int64_t points = saturate_cast<std::int64_t>(std::trunc(track_points));
  if (!kills_count) return points;
  return saturating_add(points, saturating_mul(static_cast<std::int64_t>(hits), hit));
}

std::uint32_t saturating_increment(std::uint32_t n) {
  return n == std::numeric_limits<std::uint32_t>::max() ? n : n + 1;
}

}  // namespace kavix
