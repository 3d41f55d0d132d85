/*
 * Carries out one palette entry's action on the application state. run_palette_action switches on
 * the action kind, and most kinds close any open overlays first. The kinds that open a screen
 * commit a typed value before doing so. OpenDrill goes through a local helper that shows the
 * Drills page unfiltered and scrolled to the top, then selects and reveals the drill. Out-of-range
 * page targets, and overlay targets other than the four settings overlays, do nothing.
 */
#include "menu/palette_actions.h"

#include <string>

#include "menu/drill_start.h"
#include "menu/finder_flow.h"
#include "menu/navigation.h"
#include "menu/runs_export.h"

namespace kavix {
namespace {

void open_drill_in_panel(App& app, std::size_t index) {
  close_overlays(app);
  go_to_page(app, Page::Drills, true);
  app.drill_filter = DrillFilter::All;
  app.drills_scroll = 0.0f;
  // An out-of-range index still leaves the Drills page shown, with its filter and scroll reset,
  // but no drill selected.
  if (index >= app.drills.size()) return;
  select_panel_drill(app, index);
  app.reveal_drill = index;
}

}  // namespace

void run_palette_action(App& app, const PaletteAction& action) {
  switch (action.action_kind) {
    case PaletteActionKind::GoToPage:
      // Checked before closing overlays, so a bad target leaves the current view untouched.
      if (action.target >= kPageCount) return;
      close_overlays(app);
      go_to_page(app, static_cast<Page>(action.target), true);
      break;
    case PaletteActionKind::OpenDrill:
      open_drill_in_panel(app, static_cast<std::size_t>(action.drill_index));
      break;
    case PaletteActionKind::PlayTodaysDrill:
      close_overlays(app);
      start_drill(app, daily_drill_index(app));
      break;
    case PaletteActionKind::PlayRandomDrill:
      // Checked before anything else, so with no drills nothing changes; pick_index then always
      // gets a nonzero count.
      if (app.drills.empty()) return;
      close_overlays(app);
      start_drill(app, pick_index(app, app.drills.size()));
      break;
    case PaletteActionKind::FindMySens:
      close_overlays(app);
      commit_typed_value(app);
      start_finder(app);
      break;
    case PaletteActionKind::EditCrosshair:
      close_overlays(app);
      commit_typed_value(app);
      app.editor_open = true;
      break;
    case PaletteActionKind::OpenOverlay: {
      const auto overlay = static_cast<Overlay>(action.target);
      // The cast accepts any byte, so only these four settings overlays are let through; any other
      // value returns without closing anything.
      if (overlay != Overlay::FieldOfView && overlay != Overlay::Controls && overlay != Overlay::Playlists &&
          overlay != Overlay::Customize)
        return;
      close_overlays(app);
      commit_typed_value(app);
      app.overlay = overlay;
      break;
    }
    // Export and the two toggles leave overlays open.
    case PaletteActionKind::ExportRuns:
      export_runs_and_show(app);
      break;
    case PaletteActionKind::ToggleFullscreen:
      // Only a request flag; the window mode itself is not changed here.
      app.fullscreen_requested = true;
      break;
    case PaletteActionKind::ToggleSound:
      app.settings.sound = !app.settings.sound;
      app.save_requested = true;
      show_toast(app, app.settings.sound ? "Sound's on." : "Sound's off.");
      break;
  }
}

}  // namespace kavix
