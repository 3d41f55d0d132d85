#pragma once
// What the drill page draws over the scene of a run: the crosshair with its feedback layers, the
// HUD card and the countdown. The drill page calls them in this order every frame:
//
//   draw_crosshair_layers   unless finished: crosshair (kicked by each shot), hit marker, penalty
//                           cross, on-target ring (tracking), movement bar with stop marks, and
//                           the "Too fast. Stop, then shoot" warning
//   draw_run_hud            every phase: the full card (clock, score, PB pace, accuracy or time on
//                           target, time bar, drill name), the clock pill, or nothing, by the
//                           look's score bar; it fades out when the run ends
//   draw_countdown          during the countdown: the ring, the number, the hint, the movement
//                           line and "Esc to leave"
//
// Coordinates are logical pixels of the window; (cx, cy) is its centre. The springs live in the
// AnimStore under "gs#" ids (kick, on, hud, pace), which the starters clear at every run start and
// leave. Nothing here reads input or changes the run. Main thread only.
#include <string>

#include "drill/run_state.h"
#include "kit/anim_store.h"
#include "store/settings.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

void draw_crosshair_layers(const Drill& d, DrawList& dl, AnimStore& anims, float w, float h, const Settings& settings,
                           float dt);
void draw_run_hud(const Drill& d, DrawList& dl, AnimStore& anims, float w, float h, const Settings& settings, float dt);
void draw_countdown(const Drill& d, DrawList& dl, float w, float h);

// The texts, exposed for tests.
// The remaining time as "m:ss", whole seconds rounded up.
std::string hud_clock_text(const Drill& d);
// The accuracy or time on target as every screen shows a run's accuracy ("12.5%"), or "--" while
// there is nothing to show.
std::string hud_ratio_text(const Drill& d);
// The countdown's hint for the drill.
std::string countdown_hint(const DrillDef& def);
// The countdown's movement line; empty when the drill has no movement.
std::string countdown_movement_line(const DrillDef& def);

}  // namespace kavix
