#pragma once
// The signals that ask a running program to end: SIGTERM (log-out, `kill`), SIGINT (Ctrl+C),
// SIGHUP (the terminal went away) and SIGQUIT (Ctrl+\). By default each ends the process on the
// spot, so whatever it had not written yet is lost; caught, they become a request the main loop
// answers as it answers the Quit item: save, then end.
//
//   catch_quit_signals   installs the handlers; a signal only notes its number (any thread)
//   quit_signal          the main loop asks once per pass: the first signal, 0 while none (a
//                        SIGTERM after a SIGHUP takes its place: the two come at once from
//                        systemd, delivered in either order)
//   a later signal       waits for the save like the first. systemd ends a session with SIGTERM
//                        and SIGHUP at once, and neither may cut the save short. Only the
//                        player's own second ask, the same key at the terminal again (SIGINT
//                        or SIGQUIT twice), ends the process at once, as the default action
//                        would, and says on stderr what that lost, exactly: one line when the
//                        settings file lacks something (with the number of runs it lacks), none
//                        when it holds everything. It may come at any instant, before the quit's
//                        save starts as well as during it
//   note_unsaved         the program keeps the handlers told what the file lacks, from
//                        whichever thread changed it
//   note_quit_save_over  the quit named what it could not save: a second ask says no more
//   end_by_signal        after the save: ends with the first signal's default action (a core
//                        dump for SIGQUIT), so the parent sees the process ended by that signal
//
// Timeline of a session's end:
//   SIGTERM   noted; the main loop leaves at its next pass and saves
//   SIGHUP    a later signal: nothing else happens (delivered first, it is noted, and the
//             SIGTERM then takes its place)
//   saved     end_by_signal(SIGTERM)
//
// This module does not save or talk to the window system; it only turns a signal into a flag, and
// a second Ctrl+C into the end with its one line.
#include <cstddef>

namespace kavix {

// Installs the handlers for SIGTERM, SIGINT, SIGHUP and SIGQUIT. Call once, early, on the main
// thread.
void catch_quit_signals();

// The first quit signal received (SIGTERM when it came with a SIGHUP), or 0. Any thread;
// lock-free.
int quit_signal();

// What ending at once would lose now: `runs` of the player's runs the settings file lacks, and
// whether it lacks any other change asked to be saved (`changes`). A second Ctrl+C (or Ctrl+\)
// names what was last noted, and says nothing when both are nothing. Any thread; one lock-free
// store, so it may be called with a lock held.
void note_unsaved(std::size_t runs, bool changes);
// The quit's save is over and whatever it could not save is already named: a second Ctrl+C (or
// Ctrl+\) ends the process without a word. Main thread.
void note_quit_save_over();

// Ends the process with the signal's default action (its handler reset, the signal unblocked and
// raised). Falls back to _exit(128 + signal) should the signal not end it.
[[noreturn]] void end_by_signal(int signal);

}  // namespace kavix
