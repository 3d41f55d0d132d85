#pragma once
// Judging one shot of a click or react drill at its own instant, and scoring it.
//
// Outcomes, by the first that applies:
//
//   shot while moving (a still drill)  miss points, "Too fast" warning, penalty cross; the target stays
//   nothing hit                        miss points; no popup
//   a decoy                            it goes; 2 x min(miss, 0) - hit / 2; a new decoy in its place
//   a grey target (early shot)         it goes; 2 x min(miss, 0); a new target in its place
//   an armed target (a kill)           it goes; hit + speed bonus; its replacement spawns
//
// Every penalty resets the streak and never takes the score below 0. The shot is also recorded
// (a ClickRecord when there was a target to aim at) and checked against what a check at the
// view of the frame's end would have said. The world has already been stepped to the shot.
#include <cstddef>
#include <span>

#include "drill/run_params.h"
#include "drill/run_state.h"
#include "drill/run_update.h"
#include "input/frame_input.h"

namespace kavix {

struct ShotContext {
  std::span<const InputSample> samples;  // the frame's samples
  std::size_t index = 0;                 // this shot's place among them
  std::span<const InputSample> later;    // the real frame's samples after this step (a slow frame in pieces)
  float instant = 0;                     // the shot's instant within the frame, s
  float dt = 0;                          // the frame's step
  TurnRates turn;                        // for the frame-end check
  bool sound_on = false;
};

void judge_shot(Drill& d, const RunParams& p, const ShotContext& shot);

}  // namespace kavix
