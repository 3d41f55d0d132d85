#pragma once
// The sensitivity finder's screens: its introduction, the screen between test runs and its
// results. Drawn by the main view in place of the menu while a finder is active and no run, editor
// or overlay shows. Main thread.
#include "input/frame_input.h"
#include "menu/app.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

void draw_finder_screens(App& app, DrawList& dl, const FrameInput& in);

}  // namespace kavix
