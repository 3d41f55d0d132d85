#pragma once
// The signals that ask a running program to end: SIGTERM (log-out, `kill`), SIGINT (Ctrl+C) and
// SIGHUP (the terminal went away). By default each ends the process on the spot, so whatever it
// had not written yet is lost; caught, they become a request the main loop answers as it answers
// the Quit item: save, then end.
//
//   catch_quit_signals   installs the handlers; a signal only notes its number (any thread)
//   quit_signal          the main loop asks once per pass: the noted signal, 0 while none
//   a second signal      while the first is being answered, ends the process at once, as the
//                        default action would (a player pressing Ctrl+C twice means it)
//   end_by_signal        after the save: ends with the noted signal's default action, so the parent
//                        sees the process ended by that signal, as it would have without the catch
//
// This module does not save or talk to the window system; it only turns a signal into a flag.
namespace kavix {

// Installs the handlers for SIGTERM, SIGINT and SIGHUP. Call once, early, on the main thread.
void catch_quit_signals();

// The first quit signal received, or 0. Any thread; lock-free.
int quit_signal();

// Ends the process with the signal's default action (its handler reset, the signal unblocked and
// raised). Falls back to _exit(128 + signal) should the signal not end it.
[[noreturn]] void end_by_signal(int signal);

}  // namespace kavix
