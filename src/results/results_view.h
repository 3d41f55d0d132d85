#pragma once
// The results view: the finished branch of the drill page while the replay viewer is closed.
// Main thread.
#include "drill/run_state.h"
#include "input/frame_input.h"
#include "kit/anim_store.h"
#include "results/page_action.h"
#include "store/settings.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

PageAction draw_results_view(Drill& d, DrawList& dl, AnimStore& anims, const FrameInput& in, float w, float h,
                             const Settings& settings, float dt);

}  // namespace kavix
