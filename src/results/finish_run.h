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
// the frame a run ends on only starts them, on a worker of their own, and the first later frame
// that finds them done takes their results and finishes. Until then the results show only what
// does not depend on them, and what does (the rank chips, the coach's card) enters from then on
// (d.analyses_in_at); nothing shown is taken back. Only a step that replaces or drops the run
// (play again, leave, quit) waits for them:
//
//   frame     begin_run_end                        complete_run_end
//   end       steps 1, 2, 4; the analyses start
//   later                                          once run_end_ready: steps 3 (the watch), 5 to 10
//
// finish_run does both at once. The worker reads only the copies it is handed and writes only
// its result; the drill, the settings and the saver are touched on the main thread alone.
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "drill/run_state.h"
#include "finder/motion_analysis.h"
#include "platform/task_thread.h"
#include "signature/run_analysis.h"
#include "store/settings.h"
#include "store/settings_saver.h"

namespace kavix {

// What the worker hands back.
struct RunAnalyses {
  std::optional<MotionStats> motion;  // the aim trace's motion analysis; none without a trace or a verdict
  AimFeatures features;               // the run's eleven aim features
};

// What the analyses read: the worker's own copies, taken off the drill on the frame the run ended.
// The storage is kept from one run end to the next (RunEndWorker::spare), so that frame copies into
// memory that is already there rather than faulting fresh pages in.
struct RunAnalysisInput {
  DrillDef def;
  std::optional<std::vector<AimSample>> trace;  // moved out of the drill
  std::vector<KillRecord> kills;
  float accuracy = 0;
  std::vector<FeatureSample> samples;
  std::vector<FeatureShot> shots;
  std::optional<std::vector<float>> reactions;  // react drills only
  bool tracking = false;
};

// The thread run ends hand their analyses to, started ahead of the frames that use it (starting a
// thread costs a frame a tenth of a millisecond and more) and in the background class (woken as
// the run ends, it would otherwise take the CPU from the frame that woke it), and the input
// storage of the last run end, ready for the next. The thread's first task makes storage for the
// first run end, its pages already in, with room for a minute's run at 240 frames a second.
struct RunEndWorker {
  RunEndWorker();

  TaskThread thread{"kavix-run-end", TaskThread::Class::Background};
  std::future<std::unique_ptr<RunAnalysisInput>> first_spare;  // the first task's storage
  std::unique_ptr<RunAnalysisInput> spare;
};

// A run end between its two steps. Dropping or replacing one waits for its analyses, which read
// its input.
struct RunEnd {
  std::future<RunAnalyses> analyses;         // the worker's result
  float accuracy = 0;                        // the run's accuracy, taken at the end
  std::unique_ptr<RunAnalysisInput> input;   // what the analyses read until they are in

  RunEnd() = default;
  RunEnd(RunEnd&&) noexcept = default;
  RunEnd& operator=(RunEnd&& other) noexcept;
  ~RunEnd();
};

// Main thread, on the frame the run finished: steps 1, 2 and 4, and the analyses handed to the
// worker, their input copied into its spare storage.
RunEnd begin_run_end(Drill& d, const Settings& settings, RunEndWorker& worker);
// Whether the worker's analyses are in, so complete_run_end will not wait.
bool run_end_ready(const RunEnd& end);
// Main thread, on a later frame, for the same drill: the rest (waiting for the analyses if need
// be). Step 9 hands the settings to the saver thread at once; nothing is written on the caller's
// frame. The input storage stays in `end` for the caller to give back to the worker.
void complete_run_end(RunEnd& end, Drill& d, Settings& settings, SettingsSaver& saver);
// Both steps at once, the analyses on the calling thread.
void finish_run(Drill& d, Settings& settings, SettingsSaver& saver);

}  // namespace kavix
