#pragma once
// The Leaderboard page: for one drill at a time, the player's own runs beside the drill's online
// board. Under the title three tiles side by side:
//
//   Drill            every loaded drill grouped by skill, in a scrolling list; a click selects
//   Your best runs   the twelve best runs with bars, a chart of the last 60, a summary, Play it
//   Everyone         the board from the cache (loading rows, a failure line, an empty well or the
//                    ranked table), with the account panel in its bottom 128 px
//
// The page keeps nothing of its own beyond `board_drill`, `list_scroll` and its springs: the own
// rows come from the run history and the board rows from the cache every frame, so a run just
// stored or posted shows on the next frame. It never writes the settings file itself. Also here:
// `ago_text` (the age of a run, which the Signature page shows too) and `own_board_rows`.
//
// Main thread, inside a frame.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_entry.h"
#include "input/frame_input.h"
#include "menu/app.h"
#include "store/run_record.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// x, y: the content column's left edge and the page's top, logical px; w: the column's width.
void draw_leaderboard_page(App& app, DrawList& dl, FrameInput in, float x, float y, float w);

// "just now", "{} min ago", "{} h ago", "yesterday" or "{} days ago" for a Unix time in seconds,
// counted down in whole units from now (a time in the future reads "just now").
std::string ago_text(std::uint64_t when);
std::string ago_text_at(std::uint64_t when, std::uint64_t now);

// The player's runs of the drill (exact name) as board rows, best first (newer first among equal
// scores, stored order after that), at most n (at most kBestRunsKept) of them.
std::vector<BoardEntry> own_board_rows(const Settings& settings, std::string_view drill, std::size_t n);

}  // namespace kavix
