#pragma once
// "Export runs": the whole run history written to kavix-runs.csv in the data folder (whole, by an
// atomic replace: a crash leaves the old file or the new one, never half of one), the file shown
// in the file manager, and a toast that says what happened. The Progress page's button and the
// command palette's action both call this one path.
//
// The file manager is reached from a short-lived worker thread with an argument vector (the path
// is one argument, whatever it holds), so the frame never waits for the session bus; a failure to
// start it is ignored. Main thread.
#include <string>

#include "menu/app.h"

namespace kavix {

// The failure toast: "Couldn't save the CSV. Check that {} is writable." with the data folder as
// the player reads it (folders.h's folder_text).
std::string export_failed_text();

// Writes the file, shows it and sets the toast: "Saved {n} runs to kavix-runs.csv." with the
// history's length, or export_failed_text() when there is no data folder or the file cannot be
// written.
void export_runs_and_show(App& app);

}  // namespace kavix
