#pragma once
// The crosshair editor: drawn by the main view in place of the menu while it is open. Main thread.
#include <string>

#include "input/frame_input.h"
#include "menu/app.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

void draw_crosshair_editor(App& app, DrawList& dl, const FrameInput& in);

// A slider's value as the editor shows it: "{:.1}", or a whole percentage for the opacity.
std::string crosshair_value_text(float value, bool percent);

}  // namespace kavix
