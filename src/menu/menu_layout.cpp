/*
 * Lays out the menu: the content column, the sidebar and flyout rectangles, and the corridor test
 * that keeps a flyout open while the mouse heads for it.
 */
#include "menu/menu_layout.h"

#include <cmath>

namespace kavix {

// Centres a column at most kContentMaxWidth wide in the room right of the sidebar, leaving at
// least margin free; x is rounded.
ContentColumn content_column(float window_w) {
  const float margin = window_w > 1500.0f ? 112.0f : 72.0f;
  const float room = window_w - kSidebarWidth;
  const float w = std::fmin(room - margin, kContentMaxWidth);
  return {std::round((room - w) / 2.0f + kSidebarWidth), w};
}

bool rect_contains(const Rect& r, float x, float y) {
  return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

Rect search_box_rect() { return {20, 80, 208, 38}; }
Rect page_item_rect(std::size_t i) { return {20, 138.0f + 50.0f * static_cast<float>(i), 208, 46}; }
Rect quit_rect(float window_h) { return {20, window_h - 66.0f, 208, 42}; }
Rect rank_badge_rect(float window_h) { return {20, window_h - 162.0f, 208, 72}; }
Rect update_banner_rect(float window_h) { return {20, window_h - 230.0f, 208, 56}; }

std::size_t flyout_entry_count(std::size_t item) {
  if (item == 1) return 8;
  if (item == 5) return 6;
  return 0;
}

Rect flyout_panel_rect(const Rect& item, std::size_t entries, float window_h) {
  const float h = 54.0f + 38.0f * static_cast<float>(entries);
  // Starts 6 px above the item and lifts to keep the bottom 16 px inside the window, never above
  // 12; 8 entries give h = 358.
  const float y = std::fmax(std::fmin(item.y - 6.0f, window_h - h - 16.0f), 12.0f);
  return {256, y, 232, h};
}

namespace {
float cross(float ax, float ay, float bx, float by, float px, float py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}
}  // namespace

bool in_flyout_corridor(float anchor_x, float anchor_y, const Rect& panel, float x, float y) {
  const float bx = panel.x, by = panel.y - 6.0f;
  const float cx = panel.x, cy = panel.y + panel.h + 6.0f;
  const float d1 = cross(anchor_x, anchor_y, bx, by, x, y);
  const float d2 = cross(bx, by, cx, cy, x, y);
  const float d3 = cross(cx, cy, anchor_x, anchor_y, x, y);
  // Inside or on the triangle from the anchor to the panel's left edge, grown 6 px each way, when
  // no two cross products differ in sign.
  const bool has_neg = d1 < 0 || d2 < 0 || d3 < 0;
  const bool has_pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(has_neg && has_pos);
}

}  // namespace kavix
