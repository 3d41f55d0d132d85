#pragma once
// Recording one running frame: the replay frame with every appeared target as the view saw it,
// and, when the run keeps an aim trace, one aim sample for the motion analysis. A run that keeps
// no record (a card preview, a finder test run) keeps no replay either: nothing plays it back, and
// a preview that recorded 240 frames a second would grow its lists for the whole of its life.
//
// Called once per running frame, the frame that ends the run included, after the world has been
// stepped to the frame's end.
#include "drill/run_params.h"
#include "drill/run_state.h"

namespace kavix {

void record_frame(Drill& d, const RunParams& p);

}  // namespace kavix
