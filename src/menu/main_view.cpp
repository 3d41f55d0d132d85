// The main view: the run branch (run_branch.h) while a run exists; else the menu (sidebar and
// the current page) when no finder, overlay or crosshair editor is active; else the crosshair
// editor, the open overlay or the finder's screens, in that order, then the toast. (The frame tick
// hands a save that a changed setting asked for to the settings saver at the end of the frame.)
//
// The menu frame, each frame:
//   page clock, parallax      the page's entrance clock and the Play page's smoothed mouse
//   typed value               digits and "." for the sensitivity or DPI field, in arrival order
//                             with its keys: Enter commits, Escape drops, Backspace erases,
//                             Ctrl+A selects; no other key acts that frame
//   Enter / play              today's drill on Play, the selected drill (or the first) on Drills
//   layout                    the content column beside the sidebar, by window width
//   back gesture, sidebar     the page slides 44 px right while the back button is held
//   page                      glides 22 px into place after a change; no mouse while a flyout
//                             takes it
//   flyout, back hint         over the page
//
// Sections:
//   [SECTION] menu
//   [SECTION] over the menu
//   [SECTION] main view
#include "menu/main_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/anim_store.h"
#include "kit/colors.h"
#include "kit/shapes.h"
#include "menu/back_gesture.h"
#include "menu/drill_start.h"
#include "menu/finder_screens.h"
#include "menu/flyouts.h"
#include "menu/menu_layout.h"
#include "menu/navigation.h"
#include "menu/overlays/controls_overlay.h"
#include "menu/overlays/crosshair_editor.h"
#include "menu/overlays/customize_overlay.h"
#include "menu/overlays/fov_overlay.h"
#include "menu/overlays/playlists_overlay.h"
#include "menu/pages/drills_page.h"
#include "menu/pages/leaderboard_page.h"
#include "menu/pages/play_page.h"
#include "menu/pages/progress_page.h"
#include "menu/pages/settings_page.h"
#include "menu/pages/signature_page.h"
#include "menu/run_branch.h"
#include "menu/sidebar.h"
#include "menu/text_fields.h"
#include "menu/toasts.h"

namespace kavix {
namespace {

// ---------------------------------------------------------------- [SECTION] menu

constexpr std::size_t kTypedMax = 8;  // characters of a typed sensitivity or DPI

bool is_action(const MenuKey& k, BindAction a) {
  return k.code == MenuKeyCode::Action && k.argument == static_cast<std::uint8_t>(a);
}

bool has_key(const FrameInput& in, MenuKeyCode code) {
  return std::any_of(in.menu_keys.begin(), in.menu_keys.end(), [&](const MenuKey& k) { return k.code == code; });
}

void draw_page(App& app, DrawList& dl, const FrameInput& in, float x, float y, float w) {
  switch (app.page) {
    case Page::Play: draw_play_page(app, dl, in, x, y, w); break;
    case Page::Drills: draw_drills_page(app, dl, in, x, y, w); break;
    case Page::Progress: draw_progress_page(app, dl, in, x, y, w); break;
    case Page::Leaderboard: draw_leaderboard_page(app, dl, in, x, y, w); break;
    case Page::Signature: draw_signature_page(app, dl, in, x, y, w); break;
    case Page::Settings: draw_settings_page(app, dl, in, x, y, w); break;
  }
}

bool is_value_char(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// The typed sensitivity or DPI takes the frame's typing, in the order it arrived, while it is
// active. While its whole text is selected (a click into the value, Ctrl+A) the next character
// replaces it and Backspace or Delete clears it; Left or Right leave the caret after the text.
// Once Enter or Escape has ended the typing, the frame's later keys do nothing.
void type_value(App& app, const FrameInput& in) {
  walk_typing(
      in,
      [&](std::string_view text) {
        for (const char c : text) {
          if (!is_value_char(c)) continue;
          if (app.typed_selected) app.typed_value.clear();
          app.typed_selected = false;
          if (app.typed_value.size() < kTypedMax) app.typed_value.push_back(c);
        }
        return true;
      },
      [&](const MenuKey& k) {
        switch (k.code) {
          case MenuKeyCode::Enter: commit_typed_value(app); break;
          case MenuKeyCode::Escape: drop_typed_value(app); break;
          case MenuKeyCode::Backspace:
          case MenuKeyCode::Delete:
            if (app.typed_selected) app.typed_value.clear();
            else if (k.code == MenuKeyCode::Backspace && !app.typed_value.empty()) app.typed_value.pop_back();
            app.typed_selected = false;
            break;
          case MenuKeyCode::SelectAll: app.typed_selected = !app.typed_value.empty(); break;
          case MenuKeyCode::Left:
          case MenuKeyCode::Right: app.typed_selected = false; break;
          default: break;
        }
        return app.typed_kind != TypedKind::None;
      });
}

// Enter or the play binding starts today's drill on Play and the selected one on Drills. True
// when a run started: the frame draws nothing more.
bool start_from_keys(App& app, const FrameInput& in) {
  if (app.page == Page::Drills && has_key(in, MenuKeyCode::Escape)) return false;  // Escape clears the search
  if (app.text_field_edit) {
    // The focused one-line field of a menu page (the board's name or password) takes the frame's
    // typing before any page draws; the page itself does not type into it again.
    type_into_text_field(app, in);
    return false;
  }
  const bool go = std::any_of(in.menu_keys.begin(), in.menu_keys.end(), [](const MenuKey& k) {
    return k.code == MenuKeyCode::Enter || is_action(k, BindAction::Play);
  });
  if (!go || app.drills.empty()) return false;
  if (app.page == Page::Play) {
    start_drill(app, daily_drill_index(app));
    return app.drill.has_value();
  }
  if (app.page == Page::Drills) {
    const std::size_t index = app.selected_drill.value_or(0);
    app.selected_drill.reset();
    start_drill(app, index);
    return app.drill.has_value();
  }
  return false;
}

void draw_menu(App& app, DrawList& dl, const FrameInput& in) {
  const float W = in.view_size[0], H = in.view_size[1];
  app.page_clock += in.dt;
  const float tx = (in.mouse[0] / std::fmax(W, 1.0f) - 0.5f) * 2.0f;
  const float ty = (in.mouse[1] / std::fmax(H, 1.0f) - 0.5f) * -2.0f;
  const float k = std::fmin(3.0f * in.dt, 1.0f);
  app.parallax[0] += (tx - app.parallax[0]) * k;
  app.parallax[1] += (ty - app.parallax[1]) * k;

  if (app.typed_kind != TypedKind::None) {
    type_value(app, in);
  } else if (start_from_keys(app, in)) {
    return;
  }
  if (in.clicked && app.typed_kind != TypedKind::None) commit_typed_value(app);

  fill_rounded_rect(dl, Rect{-4, -4, W + 8, H + 8}, 0, kBackground);
  const ContentColumn col = content_column(W);
  const float back = track_back_gesture(app, in);
  draw_sidebar(app, dl, in);
  const float page_x = col.x + 44.0f * back;
  const float page_y = 40.0f + animate_from(app.anims, "pg#slide", 22.0f * app.slide_dir, 0.0f, in.dt, 190.0f, 24.0f);

  if (flyout_takes_mouse(app, dl.mouse[0], dl.mouse[1])) {
    const float mouse[2] = {dl.mouse[0], dl.mouse[1]};
    const float wheel = dl.wheel;
    const bool clicked = dl.clicked, held = dl.held;
    FrameInput masked = in;
    masked.mouse[0] = masked.mouse[1] = -10000.0f;
    masked.wheel = 0.0f;
    masked.clicked = masked.held = false;
    dl.mouse[0] = dl.mouse[1] = -10000.0f;
    dl.wheel = 0.0f;
    dl.clicked = dl.held = false;
    draw_page(app, dl, masked, page_x, page_y, col.w);
    dl.mouse[0] = mouse[0], dl.mouse[1] = mouse[1];
    dl.wheel = wheel;
    dl.clicked = clicked, dl.held = held;
  } else {
    draw_page(app, dl, in, page_x, page_y, col.w);
  }
  draw_nav_flyout(app, dl, in);
  draw_back_hint(app, dl, in, back);
}

// ---------------------------------------------------------------- [SECTION] over the menu

// The crosshair editor, else the open overlay, else the finder's screens.
void draw_over_menu(App& app, DrawList& dl, const FrameInput& in) {
  fill_rounded_rect(dl, Rect{-4, -4, in.view_size[0] + 8, in.view_size[1] + 8}, 0, kBackground);
  if (app.editor_open) {
    draw_crosshair_editor(app, dl, in);
    return;
  }
  switch (app.overlay) {
    case Overlay::FieldOfView: draw_fov_overlay(app, dl, in); return;
    case Overlay::Controls: draw_controls_overlay(app, dl, in); return;
    case Overlay::Playlists: draw_playlists_overlay(app, dl, in); return;
    case Overlay::Customize: draw_customize_overlay(app, dl, in); return;
    case Overlay::None: break;
  }
  if (app.finder.phase != FinderPhase::None) draw_finder_screens(app, dl, in);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] main view

void draw_main_view(App& app, DrawList& dl, const FrameInput& in) {
  if (app.settings.watch_message) {
    show_toast(app, std::move(*app.settings.watch_message));
    app.settings.watch_message.reset();
  }
  if (app.drill) {
    run_branch(app, dl, in);
    // Toasts show over the results, never over a run in progress.
    if (!run_in_progress(app)) draw_toasts(app, dl, in);
    return;
  }
  if (app.finder.phase == FinderPhase::None && app.overlay == Overlay::None && !app.editor_open) {
    draw_menu(app, dl, in);
    if (app.drill) return;  // Enter started a run
  } else {
    draw_over_menu(app, dl, in);
  }
  draw_toasts(app, dl, in);
}

}  // namespace kavix
