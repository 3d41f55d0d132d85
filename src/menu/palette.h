#pragma once
// The command palette, drawn in front of the menu while its query is present. Main thread.
#include "input/frame_input.h"
#include "menu/app.h"

namespace kavix {

void draw_palette(App& app, DrawList& dl, const FrameInput& in);

}  // namespace kavix
