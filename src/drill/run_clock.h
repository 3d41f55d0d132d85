#pragma once
// A run keeps to the real clock whatever the frame rate: a frame's time is stepped in pieces of at
// most 50 ms (the run update's world steps and judging stay as fine as at 20 frames a second and
// up), and each input sample goes to the piece in which it arrived, aged against that piece's
// end, so a shot is judged where the targets were at its own instant.
//
//   frame of 16 ms        one step of 16 ms with all the samples, as they came
//   frame of 200 ms       four steps of 50 ms; a sample 130 ms before the frame's end lands in the
//                         second, 30 ms before that step's end
//   sample before frame   the first step (judged at that step's start, as the run update clamps)
//   frame of 40 s         a stall (a stopped process, a hung display, heavy swapping): only its
//                         last second is played, in twenty steps; the rest is dropped, as the
//                         menu's capped step drops it, so the player never loses time unseen
//
// The check of where a shot would have landed at the frame's end (a statistic of the results)
// still looks at the end of the real frame. A run that finishes in one piece takes no more pieces
// this frame. Main thread only.
#include <cstddef>
#include <span>

#include "drill/bot_aim.h"
#include "drill/run_state.h"
#include "input/frame_input.h"
#include "store/settings.h"

namespace kavix {

inline constexpr float kMaxRunStep = 0.05f;  // s: the longest piece a run is stepped in
inline constexpr float kMaxCatchUp = 1.0f;   // s: the most real time one frame plays; a longer stall is dropped

// A frame of `elapsed` seconds, at most kMaxCatchUp of it, as `count` equal pieces of `step`
// seconds, each at most kMaxRunStep (one piece for a frame of 0 s; a negative or not finite time
// counts as 0).
struct RunSteps {
  std::size_t count = 1;
  float step = 0;
};
RunSteps split_run_frame(float elapsed);

// Steps the run through `elapsed` seconds of real time (at most kMaxCatchUp: the frame's last
// second, samples from before it joining its first piece) in the pieces of split_run_frame, each
// with the frame's samples that arrived in it (samples in time order, aged against the frame's
// end), or, when bot is given, with the simulated aimer's shots for that piece. True when a run
// that records finished: its end-of-run hand-off is due (the caller begins the run's end).
bool drill_catch_up(Drill& d, float elapsed, std::span<const InputSample> samples, BotAimState* bot,
                    const MoveKeys& move_keys, Settings& settings);

}  // namespace kavix
