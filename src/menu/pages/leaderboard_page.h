#pragma once
// The Leaderboard page: drawn by the menu frame into the content column while it is the current page.
// Main thread, inside a frame.
#include "input/frame_input.h"
#include "menu/app.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// x, y: the content column's left edge and the page's top, logical px; w: the column's width.
void draw_leaderboard_page(App& app, DrawList& dl, FrameInput in, float x, float y, float w);

}  // namespace kavix
