#pragma once
// The run update: advances one run by one frame.
//
// It is what makes a click count where the target was when the click arrived rather than where
// it is when the frame is drawn. The frame's input samples, each stamped with its age before
// the frame instant, are replayed in time order, and the world is stepped to each sample's
// instant before the sample is applied: at most one world step per 0.25 ms of input time, and
// always one to a shot's own instant.
//
//   countdown frame   clocks and body advance; motion turns the view; shots are ignored;
//                     count-in beeps at 0, 1, 2 s; at 3 s go: the clock restarts at 0, react
//                     targets get their random waits, click and track targets their time from go
//   running frame     samples replayed (motion turns the view, shots are judged), the world
//                     stepped to the frame's end, the frame recorded; when the clock reaches the
//                     drill's time the run finishes, and a run that records says the
//                     end-of-run hand-off is due (the caller begins it, results/finish_run.h)
//   finished frame    only the clocks, results clock, feedback timers and body (keys released)
//
// A run is a pure function of its definition, seed, input and sensitivity settings. Input that
// is not finite (a NaN age, an infinite delta, a NaN frame step) is dropped or read as 0, so no
// such value reaches the simulation. Main thread only; it sends voices while the settings' sound
// is on, and touches no file, history or network: what follows a counted run is the caller's.
#include <span>

#include "drill/run_state.h"
#include "input/frame_input.h"
#include "store/settings.h"

namespace kavix {

// samples: the frame's input in time order (kind Motion turns the view, any other kind shoots).
// move_keys: left, right, jump, crouch held during the frame. later: when a slow frame is stepped
// in pieces (run_clock.h), its samples after this piece, read only by the check of where a shot
// would have landed at the frame's end. True on the one update in which a run that records
// finished: its end-of-run hand-off is due.
bool drill_update(Drill& d, float dt, std::span<const InputSample> samples, const MoveKeys& move_keys,
                  Settings& settings, std::span<const InputSample> later = {});

// Radians the view turns per mouse count, horizontally and vertically, for this run: the run's
// own degrees per count and vertical scale when set (finder runs), else the settings'
// sensitivity in the chosen game and its vertical multiplier. Not finite reads as 0.
struct TurnRates {
  float horizontal = 0;
  float vertical = 0;
};
TurnRates turn_rates(const Drill& d, const Settings& settings);

}  // namespace kavix
