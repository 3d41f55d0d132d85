#pragma once
// The sensitivity finder's three full-window screens, chosen by its phase: the introduction, the
// screen between test runs that announces the next one, and the results that propose a
// sensitivity. Drawn by the main view in place of the menu while a finder is active and no run,
// editor or overlay shows.
//
//   screen         first button (Enter)     second button (Escape)
//   introduction   "Start": run 0 starts    "Back": the finder ends
//   between runs   "Start run"              "Stop": the finder ends
//   results        "Use this sens"          "Keep mine": the finder ends
//
// Each screen holds its first button and Enter back for 0.35 s after it opens, so the key that
// ended a run does not carry over. Main thread.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "finder/finder_state.h"
#include "input/frame_input.h"
#include "menu/app.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

inline constexpr float kFinderScreenReady = 0.35f;  // s before Enter and the first button act

void draw_finder_screens(App& app, DrawList& dl, const FrameInput& in);

// The present tracking speed ratios of the runs, in order.
std::vector<float> tracking_speed_ratios(std::span<const FinderRun> runs);

// "Run 4 of 16  ·  warm-up", "Run 6 of 16  ·  pass 2 of 4".
std::string finder_run_caption(std::uint64_t run_index);

// The four stat tiles' values of the results screen: X over / short, Y over / short, path
// efficiency, tracking speed ("--" without any ratio).
struct FinderStatTexts {
  std::string x_over_short, y_over_short, path_efficiency, tracking_speed;
};
FinderStatTexts finder_stat_texts(std::span<const FinderRun> runs);

// The column that played best: the largest weight, the earlier one on a tie (0 faster, 1 middle,
// 2 slower).
std::size_t best_speed_column(float faster, float middle, float slower);

}  // namespace kavix
