#pragma once
// The menu-wide shortcuts of one frame, run by the UI root while no run exists: Ctrl+K opens and
// closes the palette, Ctrl+Z undoes the change the toast on screen announced, Ctrl+1..Ctrl+6 go
// to a page (closing the overlays), Alt+Left goes back. Main thread.
#include "input/frame_input.h"
#include "menu/app.h"

namespace kavix {

void handle_global_shortcuts(App& app, const FrameInput& in);

// The back step: the newest page of the history that is not the current one, taken off the
// history; nothing when there is none.
void go_back(App& app);

}  // namespace kavix
