#pragma once
// The Settings page: drawn by the menu frame into the content column while it is the current page.
// Main thread, inside a frame.
#include <array>
#include <cstddef>

#include "input/frame_input.h"
#include "menu/app.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

inline constexpr std::size_t kSettingsTileCount = 7;

// The tiles' places, in entrance order: Sensitivity, Field of view, Crosshair, Sound and screen,
// Controls, Lyrics, Look and feel. The Sensitivity tile and the bottom row grow with the window
// height between fixed limits.
struct SettingsLayout {
  std::array<Rect, kSettingsTileCount> tiles;
};
SettingsLayout settings_layout(float x, float top, float w, float window_h);

// x, y: the content column's left edge and the page's top, logical px; w: the column's width.
void draw_settings_page(App& app, DrawList& dl, FrameInput in, float x, float y, float w);

}  // namespace kavix
