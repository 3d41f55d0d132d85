#pragma once
// The nine motion laws of targets (strafe, wander, orbit, zigzag, bounce, jump, spiral, peek,
// jiggle) and when a target's life is up.
//
// One call moves one appeared target by one world step of h seconds. The five uniforms every
// appeared target draws per step are drawn by the caller, whatever the motion, so that the run
// generator's order does not depend on the motion. Positions stay within the spawn area (peek
// and jiggle slide between their anchor behind the cover and their end point); depth never
// changes. This module does not spawn, remove or score targets.
#include <optional>

#include "drill/drill_def.h"
#include "drill/run_params.h"
#include "drill/run_state.h"

namespace kavix {

// The five uniforms of one target's step: a = 0.35 + u1 x 0.95 s (the next random change),
// b = u2, c = u3, then u4 and u5 (a new wander goal).
struct StepDraws {
  float a = 0;
  float b = 0;
  float c = 0;
  float u4 = 0;
  float u5 = 0;
};

// Moves the target by h seconds at world time (already advanced); age = world_time - arm_time.
void move_target(Target& t, const RunParams& p, MotionKind kind, float world_time, float h, float age,
                 const StepDraws& draws);

// The bounce law: velocity rescaled to length v, moved by h, reflected at the spawn area's edges
// (|x| <= hx, |y - height| <= hy).
void clamp_target_lane(Target& t, float h, float height, float hx, float hy, float v);

// The age past which an armed real target escapes: the slide out, stay and slide back with
// peek motion and a lifetime; never with jiggle; else the lifetime. None: it never escapes.
std::optional<float> expiry_limit(const RunParams& p, MotionKind kind, const Target& t);

}  // namespace kavix
