#pragma once
// Bringing the window of another running program forward: what a second start of a program that
// runs once does for the player who started it.
//
// On X11 the window is found by the process id its owner gives it (_NET_WM_PID), on this machine
// (WM_CLIENT_MACHINE, where the window names one), among the windows the window manager lists
// (_NET_CLIENT_LIST), or among the shown top-level windows when no manager lists any. A window
// manager that offers _NET_ACTIVE_WINDOW is asked to activate it, as a task bar click would
// (it un-minimises, switches desktop and focuses as the desktop does); with none, the window is
// raised and given the focus directly.
//
// Opens and closes an X connection of its own, on DISPLAY; a desktop without X (or a window not
// on this display) gives false. This module does not wait for the window to come forward nor
// start the program.
#include <sys/types.h>

namespace kavix {

// True when the window of process `pid` was found and asked to come forward. Main thread, with no
// other X connection of the process in use (it sets Xlib's error handler while it asks).
bool bring_program_window_forward(pid_t pid);

}  // namespace kavix
