#pragma once
// The Progress page: drawn by the menu frame into the content column while it is the current page.
// Main thread, inside a frame.
#include "menu/app.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// window_h: the window's logical height; dt: the frame's step, s; x, y: the content column's left
// edge and the page's top, logical px; w: the column's width.
void draw_progress_page(App& app, DrawList& dl, float window_h, float dt, float x, float y, float w);

}  // namespace kavix
