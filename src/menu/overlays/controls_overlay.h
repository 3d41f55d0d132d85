#pragma once
// The controls overlay: drawn by the main view in place of the menu while it is open. Main thread.
#include <string_view>

#include "input/frame_input.h"
#include "input/keybinds.h"
#include "menu/app.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

void draw_controls_overlay(App& app, DrawList& dl, const FrameInput& in);

// What the first key or button pressed during a capture does to the awaited place (the main key
// of action, or its other key): "Backspace" and "Delete" clear it, but never the main key of Shoot
// or Leave; "Escape" changes nothing; any other name binds there (a key bound elsewhere swaps).
// True when the bindings changed.
bool apply_key_capture(Keybinds& binds, BindAction action, bool other, std::string_view pressed);

}  // namespace kavix
