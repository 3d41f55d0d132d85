#pragma once
// The drill page: the full-window view of one run, drawn once per frame while a run exists, right
// after the run was stepped. The room and its targets, the crosshair and its feedback, the HUD;
// then the countdown, nothing more while running, or the results view or replay viewer once
// finished. Main thread.
#include "drill/run_state.h"
#include "input/frame_input.h"
#include "kit/anim_store.h"
#include "results/page_action.h"
#include "store/settings.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// w, h: the window's logical size; dt: the frame's step, s. During the countdown and the run the
// page reads no input and returns PageAction::None.
PageAction drill_page(Drill& d, DrawList& dl, AnimStore& anims, const FrameInput& in, float w, float h,
                      const Settings& settings, float dt);

}  // namespace kavix
