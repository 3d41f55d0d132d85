// The main view: the run branch (run_branch.h) while a run exists, else the menu with its page,
// else the crosshair editor, an overlay or the finder's screens. The menu drawing here is a plain
// first form (a column of page buttons beside the page) that the menu frame with its sidebar
// replaces, and so is the toast display.
//
// Sections:
//   [SECTION] menu
//   [SECTION] toast
//   [SECTION] main view
#include "menu/main_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/grouped_numbers.h"
#include "drill/run_end.h"
#include "drill/run_update.h"
#include "kit/colors.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/widgets.h"
#include "menu/drill_start.h"
#include "menu/finder_flow.h"
#include "menu/finder_screens.h"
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
#include "results/drill_page.h"
#include "results/finish_run.h"

namespace kavix {
namespace {

// ---------------------------------------------------------------- [SECTION] menu

bool is_action(const MenuKey& k, BindAction a) {
  return k.code == MenuKeyCode::Action && k.argument == static_cast<std::uint8_t>(a);
}

constexpr const char* kPageNames[kPageCount] = {"Play", "Drills", "Progress", "Leaderboard", "Signature", "Settings"};

void draw_page(App& app, DrawList& dl, const FrameInput& in, float x, float y, float w) {
  switch (app.page) {
    case Page::Play: draw_play_page(app, dl, in, x, y, w); break;
    case Page::Drills: draw_drills_page(app, dl, in, x, y, w); break;
    case Page::Progress: draw_progress_page(app, dl, in.view_size[1], in.dt, x, y, w); break;
    case Page::Leaderboard: draw_leaderboard_page(app, dl, in, x, y, w); break;
    case Page::Signature: draw_signature_page(app, dl, in, x, y, w); break;
    case Page::Settings: draw_settings_page(app, dl, in, x, y, w); break;
  }
}

void draw_menu(App& app, DrawList& dl, const FrameInput& in) {
  app.page_clock += in.dt;
  fill_rounded_rect(dl, Rect{-4, -4, in.view_size[0] + 8, in.view_size[1] + 8}, 0, kBackground);
  for (std::size_t i = 0; i < kPageCount; ++i) {
    const Rect r{32, 96 + 52.0f * static_cast<float>(i), 180, 40};
    const std::string id = std::string("nav#") + kPageNames[i];
    if (button(dl, app.anims, id, r, kPageNames[i], static_cast<std::size_t>(app.page) != i, 1.0f, in.dt).clicked)
      go_to_page(app, static_cast<Page>(i), true);
  }
  if (app.page == Page::Play && !app.drills.empty()) {
    for (const MenuKey& k : in.menu_keys)
      if (k.code == MenuKeyCode::Enter || is_action(k, BindAction::Play)) {
        start_drill(app, daily_drill_index(app));
        return;
      }
  }
  draw_page(app, dl, in, 260, 40, std::fmin(in.view_size[0] - 260 - 72, 1680));
}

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

// ---------------------------------------------------------------- [SECTION] toast

constexpr float kToastSeconds = 4.0f;

void draw_toast(App& app, DrawList& dl, const FrameInput& in) {
  if (!app.toast.text) return;
  app.toast.age += in.dt;
  if (app.toast.age > kToastSeconds) {
    app.toast.text.reset();
    return;
  }
  const bool offers_undo = app.undo && app.undo->text == *app.toast.text;
  const float undo_w = offers_undo ? 84.0f : 0.0f;
  const float w = std::min(measure_text(dl, 0, 15, -0.01f, *app.toast.text) + 48 + undo_w, in.view_size[0] - 32);
  const Rect r{(in.view_size[0] - w) / 2, in.view_size[1] - 96, w, 48};
  fill_bordered_rect(dl, r, 24, with_alpha(kWhite, 0.12f), kCardFill);
  draw_text(dl, 0, 15, -0.01f, r.x + 24, r.y + 29, *app.toast.text, kTextPrimary);
  if (offers_undo && button(dl, app.anims, "toast#undo", Rect{r.x + r.w - undo_w - 8, r.y + 8, undo_w, 32}, "Undo",
                            false, 1.0f, in.dt)
                         .clicked)
    undo_last_change(app);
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
  } else if (app.finder.phase == FinderPhase::None && app.overlay == Overlay::None && !app.editor_open) {
    draw_menu(app, dl, in);
  } else {
    draw_over_menu(app, dl, in);
  }
  draw_toast(app, dl, in);
}

}  // namespace kavix
