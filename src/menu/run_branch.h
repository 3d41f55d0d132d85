#pragma once
// The run branch of the main view, taken every frame while a run exists. Main thread.
#include "input/frame_input.h"
#include "menu/app.h"

namespace kavix {

// One frame of the run: stepped with the frame's input (or the demo aimer's shots), and handed
// off at its end when it counts.
void step_current_run(App& app, const FrameInput& in);

// The whole run branch: step, finder hand-back, playlist, keys, the drill page and its action.
void run_branch(App& app, DrawList& dl, const FrameInput& in);

}  // namespace kavix
