#pragma once
// One world step: advances a running run by h seconds (the clocks, the player's body, every
// target's motion, expiry and escape, the arming of grey targets, and the scoring of tracking
// drills) and says whether the run has reached its end.
//
// The run update steps the world to the instant of each input sample and to the end of each
// frame, so a frame may hold many short steps. Per step, in order:
//
//   1  h is cut to the time left; with none left only the end is reported
//   2  clock and world_time advance; the player's body moves
//   3  each appeared target, in list order: the first armed real target past its life escapes
//      and ends the pass (the targets after it keep their places until the next step);
//      otherwise five draws, then its motion law
//   4  grey targets whose arm time has come arm (a sound cue beeps)
//   5  track drills: the crosshair's target highlights, scores and may die
//
// Clicks are judged by the run update, not here.
#include "drill/run_params.h"
#include "drill/run_state.h"

namespace kavix {

// Advances the run by h seconds; sound_on is the settings' sound switch. True when the run's
// clock has reached its length.
bool step_targets(Drill& d, float h, bool sound_on);
// The same with the run's numbers already derived (run_params of its definition).
bool step_targets(Drill& d, const RunParams& p, float h, bool sound_on);

}  // namespace kavix
