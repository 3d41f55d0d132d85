#pragma once
// The player's own body in drills that let the player move: strafing left and right within the
// lane, crouching and jumping, from the held movement keys of the frame.
//
// A drill whose strafe speed is 0 keeps the player still, standing and on the floor, whatever
// its jump and crouch switches say. This module does not read input; the run update copies the
// frame's keys into the run first (all released once the run has finished).
#include "drill/run_params.h"
#include "drill/run_state.h"

namespace kavix {

// Advances the body by h seconds.
void move_player(Drill& d, float h);
void move_player(Drill& d, const RunParams& p, float h);

}  // namespace kavix
