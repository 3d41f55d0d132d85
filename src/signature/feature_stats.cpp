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
  const auto mid = static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), values.begin() + mid, values.end());
  const float upper = values[static_cast<std::size_t>(mid)];
  if (values.size() % 2 == 1) return upper;
  const float lower = *std::max_element(values.begin(), values.begin() + mid);
  return (lower + upper) / 2.0f;
}

void quantiles_of(std::vector<float>& values, std::span<const float> qs, std::span<float> out) {
  assert(qs.size() == out.size() && "one result per quantile");
  drop_nan(values);
  const std::size_t n = values.size();
  // Selection from the low end up: values[placed..n) all sit at or above every value before
  // `placed`, and each index below `placed` that a quantile asked for holds its sorted value.
  std::size_t placed = 0;
  for (std::size_t k = 0; k < qs.size(); ++k) {
    assert(qs[k] >= 0.0f && qs[k] <= 1.0f && (k == 0 || qs[k] >= qs[k - 1]) && "quantiles ascend within 0..1");
    if (n == 0) {
      out[k] = kNaN;
      continue;
    }
    const float position = qs[k] * static_cast<float>(n - 1);
    const float low_f = std::floor(position);
    const auto low = static_cast<std::size_t>(low_f);
    const std::size_t high = std::min(low + 1, n - 1);
    const float f = position - low_f;
    const auto at = [&](std::size_t i) { return values.begin() + static_cast<std::ptrdiff_t>(i); };
    if (low >= placed) {
      std::nth_element(at(placed), at(low), values.end());
      placed = low + 1;
    }
    const float x_low = values[low];
    const float x_high = high == low ? x_low : *std::min_element(at(low + 1), values.end());
    out[k] = x_low * (1.0f - f) + x_high * f;
  }
}

float interquartile_range(std::vector<float>& values) {
  drop_nan(values);
  if (values.size() < 4) return kNaN;
  constexpr float kQuartiles[] = {0.25f, 0.75f};
  float q[2];
  quantiles_of(values, kQuartiles, q);
  return (q[1] - q[0]) / 1.349f;
}

}  // namespace kavix
