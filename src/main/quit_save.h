#pragma once
// What every way out of the program saves before it ends: the Quit item, the window closed, a
// quit signal, the display lost. A run whose end is still waiting for its analyses joins the
// history first; then every save asked for reaches the file, within kQuitSaveSeconds for the
// whole quit: when one way out follows another (the Quit item's save, then the window loop's
// end), the later one waits only until the instant the first one set.
//
// Every frame, and as a quit starts, the quit signals learn what ending at once would lose, so
// that a second Ctrl+C names exactly that whenever it comes.
//
// It does not end the process (main() and the display-lost call do) and leaves the window alone.
// Main thread only.
#include "main/main_window.h"
#include "store/settings_file.h"
#include "store/settings_saver.h"

namespace kavix {

// What a quit writes: the saves asked for and not yet in the file, or the whole file in any case
// (the Quit item).
enum class QuitSave : bool { AskedFor, Always };

// Settles a pending run end, then waits until the file holds every save asked for (and, with
// QuitSave::Always, a save of everything), at most until the quit's deadline: kQuitSaveSeconds
// after `clock` read as the quit's first wait for the file begins, kept by every later call. The
// outcome of the last write (TimedOut: a write is still stuck and the saver must not be waited
// for again).
SaveError save_before_quit(App& app, QuitSave what, SaveClock::time_point (*clock)() = SaveClock::now);

// save_before_quit(AskedFor), then the line on stderr that names what could not be saved. Returns the exit
// code: mw.exit_code, or 1 when runs are not in the file. A write still stuck after the bound ends
// the process here: the saver thread it is stuck in cannot be joined.
int end_with_saves(MainWindow& mw);

// Tells the quit signals what the settings file lacks now, the run whose end is pending counted,
// and from now on each time it changes. Once a frame, after the application's pass.
void keep_quit_signals_told(App& app);

}  // namespace kavix
