#pragma once
// The main view the UI root runs every frame once the intro has reached the menu: the drill page
// while a run exists, else the menu with its page. It also shows the sensitivity watch's message
// and the toast. Main thread.
#include "input/frame_input.h"
#include "menu/app.h"

namespace kavix {

void draw_main_view(App& app, DrawList& dl, const FrameInput& in);

}  // namespace kavix
