#pragma once
// What a palette entry (or a sidebar flyout entry) does when it runs: go to a page, open a drill
// in the Drills page's panel, start today's or a random drill, start the sensitivity finder, open
// the crosshair editor or a settings overlay, export the runs as CSV, toggle fullscreen or sound.
//
//   action             effect
//   GoToPage           overlays closed; the page, with the page left on the back history
//   OpenDrill          overlays closed; the Drills page with that drill in its panel, in view
//   PlayTodaysDrill    overlays closed; today's drill starts (nothing with no drills)
//   PlayRandomDrill    nothing with no drills; else overlays closed, the seed steps, a drill starts
//   FindMySens         overlays closed; a typed value committed; the finder starts
//   EditCrosshair      overlays closed; a typed value committed; the crosshair editor opens
//   OpenOverlay        overlays closed; a typed value committed; the settings overlay opens
//   ExportRuns         kavix-runs.csv written whole, shown in the file manager; a toast either way
//   ToggleFullscreen   asks the frame tick to switch the window mode
//   ToggleSound        the sound setting flips and is saved; a toast says the new state
//
// The export is runs_export.h's, shared with the Progress page. Main thread.
#include "menu/app.h"
#include "menu/palette_items.h"
#include "menu/runs_export.h"  // export_failed_text

namespace kavix {

void run_palette_action(App& app, const PaletteAction& action);

}  // namespace kavix
