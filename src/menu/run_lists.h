#pragma once
// The score series and small line charts that the drill panel and the Leaderboard page share:
// one drill's scores out of the run history, the chart scale of a series, and a series laid out
// as the points of a chart rectangle. The demo board's rows become entries in board/board_demo.h.
//
// No state, no clock, no failure. Main thread (they read the settings' history through its run
// index, so a series costs its own length).
#include <span>
#include <string_view>
#include <vector>

#include "store/settings.h"

namespace kavix {

struct ChartPoint {
  float x = 0.0f;  // logical pixels of the draw list
  float y = 0.0f;
};

// The vertical scale of a chart: the series' lowest value lies `pad` above the bottom edge and
// its highest `pad` below the top, pad = max(0.15 × (hi − lo), 1); a flat series lies at mid-height.
struct ChartScale {
  float min = 0.0f;    // value at the bottom edge
  float range = 1.0f;  // value span from bottom to top edge; always positive
};

// The scores of the newest n stored runs of the drill (exact name, byte for byte), oldest first.
std::vector<float> drill_run_scores(const Settings& settings, std::string_view drill, std::size_t n);

// The scale for a series of at least one value.
ChartScale chart_scale(std::span<const float> values);

// One point per value, in order: the first on the rectangle's left edge, the last on its right
// edge; min on the bottom edge, min + range on the top. Callers pass two or more values and a
// positive range.
std::vector<ChartPoint> values_to_chart_points(std::span<const float> values, float x, float y, float w,
                                               float h, float min, float range);

}  // namespace kavix
