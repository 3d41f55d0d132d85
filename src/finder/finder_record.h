#pragma once
// Recording a finished test run of the finder: its motion analysis, the run appended to the
// series, and the next run prepared.
//
//   after run   what changes
//   0..2        run_index + 1, next pair at offset 0
//   3           the warm-up correction may move the centre; run_index 4, next pair at +0.3
//   4..14       run_index + 1, next pair at the plan's offset
//   15          phase Results; run_index stays 15 and the next pair stays as it was
//
// The screen clock goes back to 0 after every run. Pure; main thread. The caller ends the run;
// nothing here touches a Drill or the application.
#include <cstdint>
#include <span>

#include "drill/run_recording.h"
#include "finder/finder_state.h"

namespace kavix {

// The motion analysis of one test run. Tracking: the tracking analysis with the run quality.
// The flick kinds: the trace is cut into stretches of samples on one target; a stretch of at
// least 3 samples on a real target is one flick when the sample after it shows a new hit, and
// that flick's window is the stretch plus that sample. A stretch the trace ends in, or one left
// without a hit, is no flick.
MotionStats analyse_finder_run(FinderDrillKind kind, float run_quality, std::span<const AimSample> samples);

// Appends the run with its analysis and prepares the next one (table above). Nothing unless the
// finder is Running.
void finder_add_run(FinderState& f, FinderDrillKind kind, std::int64_t score, float run_quality,
                    const MotionStats& motion);

// analyse_finder_run, then finder_add_run. run_quality: hits / (hits + misses), for Tracking the
// time on target / min(elapsed, drill time); 0 where that is undefined.
void finder_record_run(FinderState& f, FinderDrillKind kind, std::int64_t score, float run_quality,
                       std::span<const AimSample> samples);

}  // namespace kavix
