#pragma once
// The back mouse button: a click goes back through the page history at once; while the button is
// held a hint slides in naming the page it will go back to ("Let go to go back to …"), and an
// Escape during the hold cancels the step.
//
//   frame       button   effect
//   press..     held     hold grows; Escape marks the hold cancelled
//   > 0.12 s    held     the hint fades in (only when the history holds another page)
//   release     up       back to the newest different page of the history, unless cancelled
//
// Main thread, inside the menu frame: track_back_gesture early, draw_back_hint over the page.
#include <optional>

#include "input/frame_input.h"
#include "menu/app.h"

namespace kavix {

// Steps the gesture and goes back on release; returns the hint's visibility (a spring, 0..1).
float track_back_gesture(App& app, const FrameInput& in);

// The hint pill at the sidebar's edge, for the value track_back_gesture returned this frame.
void draw_back_hint(App& app, DrawList& dl, const FrameInput& in, float value);

// The newest page of the history that differs from the current one; none when there is none.
std::optional<Page> back_target(const App& app);

// "Play" .. "Settings".
const char* page_name(Page page);

}  // namespace kavix
