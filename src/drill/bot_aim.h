#pragma once
// The simulated aimer: a bot that plays a run like a human hand, and autoplay_run, which lets it
// play a whole run.
//
// In click and react drills it waits a reaction time, flicks toward the target nearest the
// crosshair (overshooting or undershooting a little, scattered, along a curved path), settles
// onto it with a small tremor and clicks once close enough (about one flick in seven it clicks
// early, off the target); in track drills it follows the target with lag and jitter and never
// clicks. It writes the run's view directly and never produces mouse counts: the run update
// gets only its shots. Its own generator keeps its choices apart from the run's, so the bot does
// not change how a seed spawns targets.
//
// The card previews, autoplay_run and the demo scenes each keep one BotAimState per run.
#include <cstdint>
#include <vector>

#include "drill/run_state.h"
#include "input/frame_input.h"
#include "store/settings.h"

namespace kavix {

struct BotAimState {
  std::uint64_t rng = 0x2545f4914f6cdd1dULL;  // its own xorshift64 generator
  bool flicking = false;                      // a flick is planned or under way
  float flick_from[2] = {0, 0};               // view (yaw, pitch) where the flick started, rad
  float flick_to[2] = {0, 0};                 // planned landing point, rad
  float arc = 0;                              // sideways bulge at mid-flick, rad
  float flick_time = 0;                       // planned flick duration, s
  float flick_elapsed = 0;                    // s since the flick began
  float patience = 0;                         // settle within this many radii; above 1.3 it clicks off target
  float settle_time = 0;                      // s since the flick began, for the give-up rule
  float wait = 0.2f;                          // reaction time left before the next flick, s
  float tremor_time = 0;                      // clock of the hand tremor, s
};

// Moves the run's view by dt seconds of play and returns the shots fired: at most one shot
// sample (age 0, no counts), for drill_update to judge at the end of the same step. Nothing
// happens unless the run is running and has a target to aim at.
std::vector<InputSample> bot_aim(BotAimState& state, Drill& d, float dt);

// Plays the run to its end in steps of 1/240 s (the countdown included) with a fresh bot, for
// at most the drill's time + 12 s. True when a run that records finished on the way, so its
// end-of-run hand-off is due, as for a played run. A finished run is left alone.
bool autoplay_run(Drill& d, Settings& settings);

}  // namespace kavix
