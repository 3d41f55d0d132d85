#pragma once
// The end of a counted run: the hand-off that turns a finished run into results and history.
//
// Called once, on the frame the run finished, for a run that records (card previews and finder
// test runs do not): drill_update answers true on that frame and its caller calls finish_run.
// In this fixed order, on the main thread, none of the steps able to stop the others:
//
//   1  the drill's earlier best and the new-best flag
//   2  the end chime (new-best chime when it beat an earlier best), with sound on
//   3  the motion analysis of the aim trace, fed to the sensitivity watch (the trace is dropped)
//   4  the run level          5  the coach's texts (history read before this run is added)
//   6  rank baselines         7  the run record with its aim features joins the history
//   8  the skill and overall rank changes, when the run has a level
//   9  the settings are handed to the saver thread
//   10 an unchanged built-in drill is offered to the online board
#include "drill/run_state.h"
#include "store/settings.h"
#include "store/settings_saver.h"

namespace kavix {

// Main thread. Step 9 hands the settings to the saver thread at once; nothing is written on the
// caller's frame.
void finish_run(Drill& d, Settings& settings, SettingsSaver& saver);

}  // namespace kavix
