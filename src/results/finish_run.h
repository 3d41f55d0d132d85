#pragma once
// The end of a counted run: the hand-off that turns a finished run into results and history.
//
// For a run that records (card previews and finder test runs do not): drill_update answers true
// on the frame the run finished. In this fixed order, on the main thread, none of the steps able
// to stop the others:
//
//   1  the drill's earlier best and the new-best flag
//   2  the end chime (new-best chime when it beat an earlier best), with sound on
//   3  the motion analysis of the aim trace, fed to the sensitivity watch (the trace is dropped)
//   4  the run level          5  the coach's texts (history read before this run is added)
//   6  rank baselines         7  the run record with its aim features joins the history
//   8  the skill and overall rank changes, when the run has a level
//   9  the settings are handed to the saver thread
//   10 an unchanged built-in drill is offered to the online board
//
// The two analyses (the motion of step 3 and the aim features of step 7) take milliseconds, so
// the frame a run ends on only starts them, on a worker of their own, and the next frame, which
// has had a whole frame's time to spare, takes their results and finishes:
//
//   frame     begin_run_end                        complete_run_end
//   end       steps 1, 2, 4; the analyses start
//   next                                           waits for the analyses if need be; steps 3
//                                                  (the watch), 5 to 10
//
// finish_run does both at once. The worker reads only the copies it is handed and writes only
// its result; the drill, the settings and the saver are touched on the main thread alone.
#include <future>
#include <optional>

#include "drill/run_state.h"
#include "finder/motion_analysis.h"
#include "signature/run_analysis.h"
#include "store/settings.h"
#include "store/settings_saver.h"

namespace kavix {

// What the worker hands back.
struct RunAnalyses {
  std::optional<MotionStats> motion;  // the aim trace's motion analysis; none without a trace or a verdict
  AimFeatures features;               // the run's eleven aim features
};

// A run end between its two steps.
struct RunEnd {
  std::future<RunAnalyses> analyses;  // the worker's result
  float accuracy = 0;                 // the run's accuracy, taken at the end
};

// Main thread, on the frame the run finished: steps 1, 2 and 4, and the analyses started.
RunEnd begin_run_end(Drill& d, const Settings& settings);
// Main thread, on a later frame, for the same drill: the rest. Step 9 hands the settings to the
// saver thread at once; nothing is written on the caller's frame.
void complete_run_end(RunEnd& end, Drill& d, Settings& settings, SettingsSaver& saver);
// Both steps at once.
void finish_run(Drill& d, Settings& settings, SettingsSaver& saver);

}  // namespace kavix
