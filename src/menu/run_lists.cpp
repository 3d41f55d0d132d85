/*
 * Turns stored run history into chart data: one drill's recent scores put oldest first, a padded
 * vertical scale for a series, and the series mapped to points in a rectangle using that scale's
 * min and range.
 */
#include "menu/run_lists.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "store/run_queries.h"

namespace kavix {

std::vector<float> drill_run_scores(const Settings& settings, std::string_view drill, std::size_t n) {
  std::vector<float> out = recent_drill_scores(settings, drill, n);
  // Reversing gives the oldest-first order that the chart draws from left to right.
  std::reverse(out.begin(), out.end());
  return out;
}

ChartScale chart_scale(std::span<const float> values) {
  if (values.empty()) return {};
  const auto [lo_it, hi_it] = std::minmax_element(values.begin(), values.end());
  const float lo = *lo_it;
  const float hi = *hi_it;
  // The 1.0 floor keeps range positive for a flat series. Scores 50, 50 give pad 1, min 49 and
  // range 2, so the line sits at mid-height. Scores 40 to 60 give pad 3, min 37 and range 26.
  const float pad = std::fmax(0.15f * (hi - lo), 1.0f);
  return {.min = lo - pad, .range = (hi - lo) + 2.0f * pad};
}

std::vector<ChartPoint> values_to_chart_points(std::span<const float> values, float x, float y, float w,
                                               float h, float min, float range) {
  assert(values.size() >= 2 && "a chart needs two values or more");
  assert(range > 0.0f && "the chart range must be positive");
  std::vector<ChartPoint> out;
  out.reserve(values.size());
  const float last = static_cast<float>(values.size() - 1);
  for (std::size_t k = 0; k < values.size(); ++k) {
    const float px = x + (static_cast<float>(k) * w) / last;
    const float py = (y + h) - ((values[k] - min) / range) * h;
    out.push_back({px, py});
  }
  return out;
}

}  // namespace kavix
