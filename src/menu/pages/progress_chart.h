#pragma once
// The Progress page's score chart: one drill's runs in the chosen range plotted run by run. A y
// scale with gridlines at round steps and their values, a dashed line at the mean with an "avg"
// pill, the orange line and the area under it drawing themselves in from the left, a dot per run
// (large and labelled for the best runs, the newest run and the run under the mouse), and the
// runs' numbers among all the drill's runs along the bottom.
//
// Drawn every frame from the series the page collects; the only state is the "barrun" spring
// (the drawing-in), which the page forgets when the drill or the range changes. The scale, the
// gridline values and the run-number labels are pure functions below, so they can be checked
// without drawing. Main thread.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/anim_store.h"
#include "store/run_record.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// The chart's value scale, in 32-bit floats: the series' lowest and highest scores with a margin
// of max(25 % of their difference, 2 % of the highest), at least 1, on both sides.
struct ProgressScale {
  float lo = 0;    // the value at the plot's bottom edge
  float hi = 0;    // the value at its top edge
  float span = 1;  // hi − lo, 2 or more
  float step = 1;  // the gridline step: 1, 2, 2.5 or 5 times a power of ten, at least span / 5
};

// A drill's runs as the chart takes them: pointers into the run history, so that the page, which
// collects them every frame, copies no run (a run's texts may be long).
using RunSeries = std::span<const RunRecord* const>;

// The scale of a series of one or more runs.
ProgressScale progress_scale(RunSeries series);
// The gridlines' values, lowest first: the multiples of the step from lo up to hi inclusive.
std::vector<float> progress_gridlines(const ProgressScale& scale);
// A gridline's value as written left of the plot: the score rounded, grouped, with its sign.
std::string progress_gridline_label(float value);
// Every how many runs a run number is written under the chart of n runs (the newest always is).
std::size_t run_label_step(std::size_t n);
// The number, among all the drill's total runs, of the oldest of the n runs shown (1-based).
std::uint64_t first_shown_run_number(std::uint64_t total, std::size_t n);

struct ProgressChartInput {
  RunSeries series;                   // the drill's runs in the range, oldest first
  std::int64_t best = 0;              // the highest score of all the drill's runs
  std::uint64_t total = 0;            // how many runs the drill has in the history
  std::string_view name;              // the drill's name, for the empty chart's sentence
  Rect plot;                          // the plot rectangle, logical px
  float alpha = 1;                    // the card's entrance alpha, 0..1
  float page_time = 0;                // s since the page was shown; the drawing-in starts after 0.15 s
  float dt = 0;                       // the frame's step, s
};

// Draws the chart; reads the mouse from the draw list for the hovered run.
void draw_progress_chart(DrawList& dl, AnimStore& anims, const ProgressChartInput& in);

}  // namespace kavix
