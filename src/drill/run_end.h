#pragma once
// What the engine itself says about a finished run: its accuracy and its replay view. What the
// end of a counted run does with the history, the files and the board is the results layer's
// (results/finish_run.h).
#include "drill/run_state.h"

namespace kavix {

// "Watch it back": builds the replay view from the run's recording, replacing an earlier one;
// nothing when the run never recorded a frame.
void open_replay(Drill& d);

// The run's accuracy: in a track drill the on-target share of the played time
// (on_target_time / min(clock, time)), else hits / (hits + misses); 0 when undefined. Escapes do
// not enter it.
float run_accuracy(const Drill& d);

}  // namespace kavix
