#pragma once
// Where the menu's parts sit for a window size: the content column beside the 248 px sidebar,
// the sidebar's rows (search box, page items, Quit, rank badge, update banner), the flyout panel
// beside its item and the corridor that keeps a flyout open while the mouse travels to it.
//
// Pure geometry in logical pixels; hit tests include their edges.
#include <cstddef>

#include "vantleui-render/geometry.h"

namespace kavix {

inline constexpr float kSidebarWidth = 248.0f;
inline constexpr float kContentMaxWidth = 1680.0f;

struct ContentColumn {
  float x = 0;  // left edge, a whole pixel
  float w = 0;  // width
};

// The page column: width min(W − 248 − m, 1680), m = 72 up to W = 1500 and 112 above, centred in
// the room beside the sidebar.
ContentColumn content_column(float window_w);

bool rect_contains(const Rect& r, float x, float y);

// The sidebar's rows for a window height H.
Rect search_box_rect();
Rect page_item_rect(std::size_t i);  // i = 0..5, in page order
Rect quit_rect(float window_h);
Rect rank_badge_rect(float window_h);
Rect update_banner_rect(float window_h);

// The items with a flyout: Drills (1) and Settings (5); their entry counts, 0 for the others.
std::size_t flyout_entry_count(std::size_t item);
// The panel beside the item: x 256, width 232, height 54 + 38 × entries, y = item.y − 6 kept
// 16 px above the window's bottom and 12 px below its top.
Rect flyout_panel_rect(const Rect& item, std::size_t entries, float window_h);
// The triangle from the anchor (the last mouse position on the item) to the panel's left edge,
// reaching 6 px above and below it.
bool in_flyout_corridor(float anchor_x, float anchor_y, const Rect& panel, float x, float y);

}  // namespace kavix
