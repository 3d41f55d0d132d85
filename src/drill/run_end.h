#pragma once
// The end of a counted run: the hand-off that turns a finished run into results and history.
//
// Called once by the run update on the frame the run finishes, only when the run records
// (card previews and finder test runs do not). In this fixed order, on the main thread, none of
// the steps able to stop the others:
//
//   1  the drill's earlier best and the new-best flag
//   2  the end chime (new-best chime when it beat an earlier best), with sound on
//   3  the motion analysis of the aim trace, fed to the sensitivity watch (the trace is dropped)
//   4  the run level          5  the coach's texts (history read before this run is added)
//   6  rank baselines         7  the run record with its aim features joins the history
//   8  the skill and overall rank changes, when the run has a level
//   9  the settings file is saved
//   10 an unchanged built-in drill is offered to the online board
#include "drill/run_state.h"
#include "store/settings.h"

namespace kavix {

void finish_run(Drill& d, Settings& settings);

// "Watch it back": builds the replay view from the run's recording, replacing an earlier one;
// nothing when the run never recorded a frame.
void open_replay(Drill& d);

// The run's accuracy: in a track drill the on-target share of the played time
// (on_target_time / min(clock, time)), else hits / (hits + misses); 0 when undefined. Escapes do
// not enter it.
float run_accuracy(const Drill& d);

}  // namespace kavix
