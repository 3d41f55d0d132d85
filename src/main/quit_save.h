#pragma once
// What every way out of the program saves before it ends: the Quit item, the window closed, a
// quit signal, the display lost. A run whose end is still waiting for its analyses joins the
// history first; then every save asked for reaches the file, within kQuitSaveSeconds.
//
// It does not end the process (main() and the display-lost call do) and leaves the window alone.
// Main thread only.
#include "main/main_window.h"
#include "store/settings_file.h"

namespace kavix {

// What a quit writes: the saves asked for and not yet in the file, or the whole file in any case
// (the Quit item).
enum class QuitSave : bool { AskedFor, Always };

// Settles a pending run end, then waits until the file holds every save asked for (and, with
// QuitSave::Always, a save of everything); the outcome of the last write (TimedOut: a write is
// still stuck and the saver must not be waited for again).
SaveError save_before_quit(App& app, QuitSave what);

// save_before_quit(AskedFor), then the line on stderr that names what could not be saved. Returns the exit
// code: mw.exit_code, or 1 when runs are not in the file. A write still stuck after the bound ends
// the process here: the saver thread it is stuck in cannot be joined.
int end_with_saves(MainWindow& mw);

}  // namespace kavix
