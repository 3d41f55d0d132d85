#include "signature/feature_stats.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace kavix {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void drop_nan(std::vector<float>& values) {
  std::erase_if(values, [](float v) { return std::isnan(v); });
}

}  // namespace

float median_of(std::vector<float>& values) {
  drop_nan(values);
  if (values.empty()) return kNaN;
  // Two partial selections give the same values a full sort would put in the middle.
  const std::size_t mid = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
  const float upper = values[mid];
  if (values.size() % 2 == 1) return upper;
  const float lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
  return (lower + upper) / 2.0f;
}

float sorted_quantile(std::span<const float> sorted, float q) {
  assert(q >= 0.0f && q <= 1.0f && "a quantile lies between 0 and 1");
  if (sorted.empty()) return kNaN;
  const std::size_t n = sorted.size();
  const float position = q * static_cast<float>(n - 1);
  const float low_f = std::floor(position);
  const auto low = static_cast<std::size_t>(low_f);
  const std::size_t high = std::min(low + 1, n - 1);
  const float f = position - low_f;
  return sorted[low] * (1.0f - f) + sorted[high] * f;
}

float interquartile_range(std::vector<float>& values) {
  drop_nan(values);
  if (values.size() < 4) return kNaN;
  std::sort(values.begin(), values.end());
  return (sorted_quantile(values, 0.75f) - sorted_quantile(values, 0.25f)) / 1.349f;
}

}  // namespace kavix
