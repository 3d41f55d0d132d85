#pragma once
// The Progress page: drawn by the menu frame into the content column while it is the current page.
// Three cards under the header and its "Export runs" button: the score chart of one drill (chosen
// with "<" and ">", over its newest 10, newest 30 or all runs, with its best, average, accuracy
// and run count), the Rank card (the overall rank and the six skills), and "The ladder" of the
// nine tiers with where the player and each ranked skill stand.
//
// It reads the run history and the loaded drills every frame and keeps no cache; it writes only
// progress_drill, progress_range, page_clock, the toast and the springs. Going to the page opens it
// on the drill of the newest run when the drill it shows has none (progress_drill_to_open). Main thread, inside a
// frame. The pure parts below are what the cards show, for tests.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/frame_input.h"
#include "menu/app.h"
#include "menu/pages/progress_chart.h"  // RunSeries
#include "vantleui-render/draw_list.h"

namespace kavix {

// x, y: the content column's left edge and the page's top, logical px; w: the column's width.
// Left and Right among the frame's keys step the chart's drill as "<" and ">" do.
void draw_progress_page(App& app, DrawList& dl, const FrameInput& in, float x, float y, float w);

inline constexpr std::uint64_t kNoRunLimit = UINT64_MAX;

// The newest `limit` runs of the drill (exact name), newest first, as pointers into the history:
// nothing of a run is copied.
std::vector<const RunRecord*> recent_drill_runs(const Settings& settings, std::string_view drill, std::uint64_t limit);
// For each tier 0..8, how many of the six skills rank in it.
std::array<std::uint32_t, 9> skills_per_tier(const Settings& settings);

// The chart's drill: the loaded drill at progress_drill, else "Voduderu".
std::string_view progress_drill_name(const App& app);
// The drill the page opens on: progress_drill when its drill has runs, else the loaded drill of
// the newest run that names one, else progress_drill still.
std::size_t progress_drill_to_open(const App& app);
// The drill index step drills on (−1 or +1 for one), wrapping within count drills (0 with none).
std::size_t step_progress_drill(std::size_t index, int step, std::size_t count);
// How many of the newest runs range chip 0, 1 or 2 shows (an index above 2 counts as 2).
std::uint64_t progress_range_limit(std::size_t range);

// The chart card's four numbers as shown.
struct ProgressNumbers {
  std::string best;      // the drill's best score over its whole history, grouped; "--" without runs
  std::string average;   // the series' mean score cut toward zero, grouped; "--" for an empty series
  std::string accuracy;  // the series' mean accuracy as "{:.1}%"; "--" for an empty series
  std::string runs;      // how many runs the drill has, plain digits
};
// series: the runs in the range, in either order.
ProgressNumbers progress_numbers(const Settings& settings, std::string_view drill, RunSeries series);

}  // namespace kavix
