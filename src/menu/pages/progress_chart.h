#pragma once
// The Progress page's score chart: one drill's runs, oldest first, plotted run by run inside a
// plot rectangle: gridlines at round steps, a dashed average with its "avg" pill, an orange line
// and area drawn in from the left, a dot per run, run numbers along the bottom, and labels for
// the best run, the newest run and the run under the mouse.
//
// Scale: margin = max(0.25 × (highest − lowest), 0.02 × highest), at least 1; lo and hi lie a
// margin beyond the lowest and highest scores; the gridline step is the first of 1, 2, 2.5, 5,
// 10 × a power of ten that is at least a fifth of the span.
//
// The only state is the drawing-in spring "barrun" (restarted by the page when the drill or the
// range changes). Main thread, inside a frame.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "kit/anim_store.h"
#include "store/run_record.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

struct ProgressChartScale {
  float lo = 0;    // value at the plot's bottom edge
  float hi = 1;    // value at its top edge
  float span = 1;  // hi − lo, always positive
  float step = 1;  // between gridlines
};

// The scale of a series of one or more scores.
ProgressChartScale progress_chart_scale(std::span<const RunRecord> series);
// The gridline values: the multiples of step from the first at or above lo up to hi inclusive.
std::vector<float> progress_gridlines(const ProgressChartScale& scale);
// Every how many runs a run number is written: 1 below 13 runs, 2 below 21, 5 below 51, else
// 10 × ceil(n / 100).
std::size_t progress_run_label_step(std::size_t n);
// The y of a value inside a plot from py, ph tall (not rounded).
float progress_chart_y(const ProgressChartScale& scale, float v, float py, float ph);

struct ProgressChartInput {
  std::span<const RunRecord> series;  // oldest first
  std::int64_t best = 0;              // the best score of all the drill's runs
  std::uint64_t total = 0;            // the number of all the drill's runs
  std::string_view name;              // the drill's name, for the empty state
  Rect plot;                          // the plot rectangle
  float alpha = 1;                    // the card's entrance, 0..1
  float page_time = 0;                // seconds since the page was shown
  float dt = 0;
};

void draw_progress_chart(DrawList& dl, AnimStore& anims, const ProgressChartInput& in);

}  // namespace kavix
