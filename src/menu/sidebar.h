#pragma once
// The sidebar: the fixed 248 px column at the menu's left. Top to bottom: the product mark and
// name, the search box that opens the palette, the six page items with the sliding highlight,
// and at the bottom edge the now-playing mini card, the "Update ready" banner, the overall rank
// badge and Quit. It changes the page, opens the palette, asks to quit or to restart into a
// staged update, opens the flyouts (flyouts.h) and warms the board while Leaderboard is hovered.
//
// No state of its own beyond springs. Main thread, inside the menu frame, before the page.
#include <cstddef>
#include <string>

#include "input/frame_input.h"
#include "menu/app.h"

namespace kavix {

void draw_sidebar(App& app, DrawList& dl, const FrameInput& in);

// "{} of 6 skills placed" and its siblings under the rank badge's tier name.
std::string rank_badge_caption(std::size_t ranked_skills);

}  // namespace kavix
