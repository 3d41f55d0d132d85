#pragma once
// The sensitivity finder's life in the application: starting it, starting its series, taking
// each finished test run from the main view, dropping a test run the player backs out of, and
// taking the proposed sensitivity. The finder's own arithmetic lives in finder/.
//
//   "Find my sens"     start_finder              phase Intro, around the player's own cm/360
//   intro's Start      start_finder_series       phase Running, run 0 starts
//   a test run ends    take_finished_finder_run  recorded; the run is dropped unseen
//   Back in a run      leave_finder_round        the run is dropped; the finder stays
//   "Use this sens"    use_finder_result         stored with an undo toast; finder ends
//   Stop, Keep mine    leave_drill (drill_start.h)
//
// Main thread, inside a frame. The finder's screens draw nothing here.
#include "menu/app.h"

namespace kavix {

// A new finder in its introduction around the player's current game, sensitivity, DPI and
// vertical multiplier, after committing a typed sensitivity or DPI. A previous finder's runs are
// released. Callers close the overlays first (which ends a finder already running).
void start_finder(App& app);

// The introduction's Start: run 0 of the series starts. Nothing unless the introduction shows.
void start_finder_series(App& app);

// While a finder exists and its run has finished: a Running finder records the run (kind by its
// run index, score, hit or on-target share, aim trace); in any phase the run is then dropped
// without its results and the run's "gs#" springs are forgotten. True when it took the run: the
// frame then draws nothing of it. False, changing nothing, otherwise.
bool take_finished_finder_run(App& app);

// Back or Escape during a test run: the run is dropped unrecorded and the finder goes on, so its
// between-runs screen shows with the same run index.
void leave_finder_round(App& app);

// The results' "Use this sens": stores the proposed sensitivity and the vertical multiplier (to
// two decimals) with an undo toast, asks for a save, ends the finder and shows the Settings page.
// Nothing unless the finder shows its results.
void use_finder_result(App& app);

}  // namespace kavix
