/*
 * Drives the sidebar flyouts: animate_flyout decides each frame from the mouse whether one opens,
 * stays or closes, and draw_nav_flyout paints it and runs a clicked row. Both share app.flyout,
 * where open is the logical state while shown and panel outlast it so the panel can fade out; the
 * draw clears them once the fade ends.
 */
#include "menu/flyouts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "kit/anim_store.h"
#include "kit/font_metrics.h"
#include "kit/shapes.h"
#include "kit/skill_style.h"
#include "kit/text.h"
#include "kit/widget_behaviour.h"
#include "menu/menu_layout.h"
#include "menu/navigation.h"
#include "menu/palette_actions.h"

namespace kavix {
namespace {

constexpr Color kPanelFill{0.098f, 0.102f, 0.118f, 1.0f};

// The row index is cast straight to DrillFilter and compared with it when drawing, so this order
// must follow that enum's values.
constexpr std::array<std::string_view, 8> kDrillRows = {"All",      "Starred",  "Clicking",  "Tracking",
                                                        "Switching", "Reaction", "Precision", "Movement"};
// Rows 2 to 5 map in order onto kOverlays in run_setting_row, so moving or adding a row here needs
// the same change there.
constexpr std::array<std::string_view, 6> kSettingRows = {"Find my sens", "Crosshair",      "FOV",
                                                          "Keys",         "Look and sound", "Playlists"};

// Puts the baseline so capital letters are centred on middle: with a cap height of 0.7 and size 15
// it lies 5.25 px below middle.
float baseline_on(const DrawList& dl, std::uint32_t font, float size, float middle) {
  return middle + kit_font_metric(dl, font).cap * size / 2.0f;
}

void open_flyout(App& app, std::uint32_t item, float x, float y, std::span<const Rect> items, float window_h) {
  FlyoutState& f = app.flyout;
  f.open = true;
  f.shown = true;
  f.index = item;
  f.shown_index = item;
  f.anchor[0] = x;
  f.anchor[1] = y;
  f.grace = 0.0f;
  f.panel = flyout_panel_rect(items[item], flyout_entry_count(item), window_h);
  anim_forget_prefix(app.anims, "fly#");
}

void close_flyout(FlyoutState& f) {
  // Only open and dwell are cleared: shown and panel stay so draw_nav_flyout can fade the panel
  // out.
  f.open = false;
  f.dwell = 0.0f;
}

// The dwell scan of a closed flyout.
void scan_for_dwell(App& app, const FrameInput& in, float x, float y, std::span<const Rect> items) {
  FlyoutState& f = app.flyout;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!rect_contains(items[i], x, y)) continue;
    // An item without entries, or the one just clicked, breaks out of the loop so the dwell falls
    // back to zero below.
    if (flyout_entry_count(i) == 0 || f.held_shut == i) break;
    if (f.candidate != i) {
      f.candidate = static_cast<std::uint32_t>(i);
      f.dwell = 0.0f;
    }
    f.dwell += in.dt;
    // Example: at 60 frames a second (dt about 0.0167 s) the dwell passes 0.22 s on the 14th frame
    // spent on the same item.
    if (f.dwell > kFlyoutDwell) open_flyout(app, static_cast<std::uint32_t>(i), x, y, items, in.view_size[1]);
    return;
  }
  f.dwell = 0.0f;
}

// The Settings flyout's rows run the palette's quick actions.
void run_setting_row(App& app, std::size_t row) {
  constexpr Overlay kOverlays[] = {Overlay::FieldOfView, Overlay::Controls, Overlay::Customize, Overlay::Playlists};
  PaletteAction action;
  if (row == 0) {
    action.action_kind = PaletteActionKind::FindMySens;
  } else if (row == 1) {
    action.action_kind = PaletteActionKind::EditCrosshair;
  } else {
    action.action_kind = PaletteActionKind::OpenOverlay;
    action.target = static_cast<std::uint8_t>(kOverlays[row - 2]);
  }
  run_palette_action(app, action);
}

void run_drill_row(App& app, std::size_t row) {
  close_overlays(app);
  go_to_page(app, Page::Drills, true);
  app.drill_filter = static_cast<DrillFilter>(row);
  app.drills_scroll = 0.0f;
}

}  // namespace

void animate_flyout(App& app, const FrameInput& in, float x, float y, std::span<const Rect> items) {
  FlyoutState& f = app.flyout;
  f.in_corridor = false;
  // The hold on a clicked item lasts until the mouse leaves it, which is what lets its flyout open
  // again on a later visit.
  if (f.held_shut && (*f.held_shut >= items.size() || !rect_contains(items[*f.held_shut], x, y))) f.held_shut.reset();
  const auto clicked = std::find_if(items.begin(), items.end(), [&](const Rect& r) { return rect_contains(r, x, y); });
  // A click on any item shuts the flyout and holds that item shut, even over a pinned flyout.
  if (in.clicked && clicked != items.end()) {
    f.held_shut = static_cast<std::uint32_t>(clicked - items.begin());
    f.pinned = false;
    if (f.open) close_flyout(f);
  }
  if (f.pinned) {
    // A demo scene opened it: it stays until the mouse moves, then behaves as if just opened.
    if (!f.panel) {
      f.panel = flyout_panel_rect(items[f.index], flyout_entry_count(f.index), in.view_size[1]);
    } else if (x != f.last_mouse[0] || y != f.last_mouse[1]) {
      f.pinned = false;
      f.anchor[0] = x;
      f.anchor[1] = y;
    }
    if (f.pinned) {
      f.panel = flyout_panel_rect(items[f.index], flyout_entry_count(f.index), in.view_size[1]);
      f.last_mouse[0] = x;
      f.last_mouse[1] = y;
      return;
    }
  }
  if (f.open && f.index < items.size()) {
    const Rect item = items[f.index];
    const Rect panel = flyout_panel_rect(item, flyout_entry_count(f.index), in.view_size[1]);
    f.panel = panel;
    // The panel grown by 8 px on each side, so small overshoots past its edge do not close it.
    const Rect grown{panel.x - 8.0f, panel.y - 8.0f, panel.w + 16.0f, panel.h + 16.0f};
    bool keep = false;
    if (rect_contains(item, x, y)) {
      f.anchor[0] = x;
      f.anchor[1] = y;
      f.grace = 0.0f;
      keep = true;
    } else if (rect_contains(grown, x, y)) {
      f.grace = 0.0f;
      keep = true;
    } else if (f.grace >= kFlyoutGrace) {
      keep = false;
    } else if (in_flyout_corridor(f.anchor[0], f.anchor[1], panel, x, y)) {
      f.in_corridor = true;
      // Grace grows only on frames without movement, so a pointer still travelling keeps the
      // flyout however long it takes.
      if (x == f.last_mouse[0] && y == f.last_mouse[1]) f.grace += in.dt;
      keep = true;
    }
    if (!keep) {
      close_flyout(f);
      // Scanning in the same frame lets the item now under the mouse start its own dwell at once.
      scan_for_dwell(app, in, x, y, items);
    }
  } else {
    if (f.open) close_flyout(f);
    scan_for_dwell(app, in, x, y, items);
  }
  f.last_mouse[0] = x;
  f.last_mouse[1] = y;
}

bool flyout_takes_mouse(const App& app, float x, float y) {
  const FlyoutState& f = app.flyout;
  // Only the panel itself, not its 8 px margin, blocks the page; the corridor blocks it wherever
  // the pointer is inside it.
  return f.open && (f.in_corridor || (f.panel && rect_contains(*f.panel, x, y)));
}

void draw_nav_flyout(App& app, DrawList& dl, const FrameInput& in) {
  FlyoutState& f = app.flyout;
  if (!(f.open || f.shown) || !f.panel) return;
  const std::uint32_t which = f.open ? f.index : f.shown_index;
  const float v = animate_from(app.anims, "fly#a", 0.0f, f.open ? 1.0f : 0.0f, in.dt, 320.0f, 28.0f);
  // The spring can overshoot 1, so alpha uses the clamped value while the slide below uses the raw
  // one.
  const float g = clamp01(v);
  // The fade has finished: clearing shown and panel stops the drawing until the next opening.
  if (!f.open && g < 0.01f) {
    f.shown = false;
    f.panel.reset();
    return;
  }
  const Rect panel = *f.panel;
  const float x = panel.x - 10.0f * (1.0f - v);
  push_rounded_rect(dl, Rect{x + 12.0f, panel.y + 18.0f, panel.w - 24.0f, panel.h}, 18.0f,
                    with_alpha(kBlack, 0.55f * g), 34.0f);
  fill_rounded_rect(dl, Rect{x, panel.y, panel.w, panel.h}, 16.0f, with_alpha(kPanelFill, g));
  stroke_rounded_rect(dl, Rect{x, panel.y, panel.w, panel.h}, 16.0f, with_alpha(kWhite, 0.12f * g));

  const bool drills = which == 1;
  draw_text(dl, 0, 13.5f, -0.005f, x + 18.0f, panel.y + 28.0f, drills ? "Show drills" : "Open",
            with_alpha(kTextSecondary, g));
  const std::span<const std::string_view> rows =
      drills ? std::span<const std::string_view>(kDrillRows) : std::span<const std::string_view>(kSettingRows);
  std::optional<std::size_t> clicked;
  std::string id;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows are 38 px tall below a 40 px header: row 2 spans panel.y + 116 to panel.y + 154.
    const float top = panel.y + 40.0f + 38.0f * static_cast<float>(i);
    const Rect row{x + 6.0f, top, panel.w - 12.0f, 38.0f};
    const float middle = top + 19.0f;
    id = "fly#" + std::to_string(which) + "#" + std::to_string(i);
    const Interaction it = interact(dl, app.anims, id, row);
    const float h = animate(app.anims, id, it.hovered && f.open ? 1.0f : 0.0f, in.dt, 260.0f, 18.0f);
    if (h > 0.01f) fill_rounded_rect(dl, row, 10.0f, with_alpha(kWhite, 0.06f * h * g));
    const bool active =
        drills && app.page == Page::Drills && static_cast<std::size_t>(app.drill_filter) == i;
    Color marker = kTextSecondary;
    // The six skill rows always show their skill colour; only All and Starred turn accent when
    // active.
    if (drills && i >= 2) marker = skill_color(rows[i]);
    else if (drills && active) marker = kAccent;
    fill_rounded_rect(dl, Rect{x + 18.0f, top + 16.0f, 6.0f, 6.0f}, 3.0f, with_alpha(marker, marker.a * g));
    if (active) {
      draw_text(dl, 0, 15.0f, -0.01f, x + 36.0f, baseline_on(dl, 0, 15.0f, middle), rows[i], with_alpha(kTextPrimary, g));
      draw_text_right(dl, 0, 12.5f, -0.005f, x + panel.w - 18.0f, baseline_on(dl, 0, 12.5f, middle), "Showing",
                      with_alpha(kTextSecondary, g));
    } else {
      draw_text(dl, 0, 15.0f, -0.01f, x + 36.0f, baseline_on(dl, 0, 15.0f, middle), rows[i],
                with_alpha(mix_rgb(kTextMuted, kTextPrimary, clamp01(h)), g));
    }
    if (it.pressed && f.open) clicked = i;
  }
  if (!clicked) return;
  // Same as close_flyout; shown stays set, so the panel fades out while the row's action runs.
  f.open = false;
  f.dwell = 0.0f;
  if (drills) run_drill_row(app, *clicked);
  else run_setting_row(app, *clicked);
}

}  // namespace kavix
