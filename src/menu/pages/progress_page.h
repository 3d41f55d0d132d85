#pragma once
// The Progress page: how the player's scores and ranks move. A chart card plots one drill's scores
// (chosen with "<" and ">", over its newest 10, newest 30 or all runs, with its best, average,
// accuracy and run count); the Rank card shows the overall rank and the six skill ranks; "The
// ladder" lays the nine tiers out and marks where the player and each ranked skill stand. "Export
// runs" writes the whole history to kavix-runs.csv and shows it in the file manager.
//
// Its page state is progress_drill and progress_range in the App; nothing is cached between
// frames. Main thread, inside a frame.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "menu/app.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// window_h: the window's logical height; dt: the frame's step, s; x, y: the content column's left
// edge and the page's top, logical px; w: the column's width.
void draw_progress_page(App& app, DrawList& dl, float window_h, float dt, float x, float y, float w);

// Copies of the newest `limit` runs of the drill (exact name), newest first.
std::vector<RunRecord> recent_drill_runs(std::span<const RunRecord> runs, std::string_view drill, std::uint64_t limit);

// For each tier 0..8, how many of the six skills have a rank in it.
std::array<std::uint32_t, 9> skills_per_tier(const Settings& settings);

// The four numbers of the chart card, as shown.
struct DrillStatsText {
  std::string best, average, accuracy, runs;
};
// series: the runs in the range, oldest first; history: every run.
DrillStatsText drill_stats_text(std::span<const RunRecord> history, std::string_view drill,
                                std::span<const RunRecord> series);

// The runs the range chip covers: 10, 30 or no limit (an index past 2 counts as 2).
std::uint64_t progress_range_limit(std::uint64_t range);

}  // namespace kavix
