#pragma once
// The replay viewer: the finished branch of the drill page while the run's replay view is open. A
// flat, top-down map of the aim: the crosshair's last 1.2 s as a trail coloured by what the hand
// was doing (flick, correct, hold; on or off the target in track drills), the targets of the
// moment popping in, the shots as rings and crosses with how far each flick landed past or short,
// a row of live figures, and the controls (play and pause, speed, the scrubber with the shots
// ticked on it, "Back to results").
//
// Playback, per frame: time advances by 0.25, 0.5 or 1 × dt while playing; past the last frame
// the end holds 0.9 s, then the replay loops to 0. The keys of the viewer (Escape, Space, the
// arrows) are the run branch's; the functions below are what they call.
// Main thread.
#include "drill/replay_view.h"
#include "drill/run_state.h"
#include "input/frame_input.h"
#include "kit/anim_store.h"
#include "results/page_action.h"
#include "store/settings.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// The time of the run's last recorded frame (0 without frames).
float replay_last_time(const Drill& d);
// Space: a paused replay at or past its end starts again from 0; then playing toggles.
void toggle_replay_playing(ReplayView& v, float last_time);
// Left and Right: the time moves by seconds, kept within 0 and the last frame's time.
void skip_replay(ReplayView& v, float seconds, float last_time);
// Up and Down: the speed index steps by +1 or −1 within 0..2.
void step_replay_speed(ReplayView& v, int step);

// Draws the viewer; "Back to results" closes the view (replay_view becomes absent). Always None.
PageAction draw_replay_viewer(Drill& d, DrawList& dl, AnimStore& anims, const FrameInput& in, float w, float h,
                              const Settings& settings, float dt);

}  // namespace kavix
