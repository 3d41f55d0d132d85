#pragma once
// The small looping picture on a drill card: a dark inset panel with a glow in the drill's colour,
// a perspective floor, and one of six schematic scenes in which lit balls pop in or move while a
// crosshair aims at them.
//
//   kind 0 grid       nine cells; each 1/2.2 s a new ball pops in and the aim glides onto another
//   kind 1 track      a ball sways along a wave of dots; the aim trails it slightly
//   kind 2 flick      the target alternates sides every 1/1.1 s; the aim flicks over
//   kind 3 precision  a small ball wanders inside two rings
//   kind 4 reaction   one ball in every three 1.25 s steps, an empty ring otherwise
//   kind 5 strafe     as track, flatter with two and a half waves
//   any larger kind   the reaction scene
//
// Every frame is a pure function of t: nothing is simulated or kept, so any number of cards can
// animate for the cost of their commands (about 25 for the panel and floor, plus at most nine
// balls or 24 dots and a ball). The pages pass t = the frame's time + 0.37 × the card's index and
// run the call under the "card_preview" profiler label. The clip stack is left as found. Main
// thread only.
#include <cstdint>

#include "vantleui-render/draw_list.h"

namespace kavix {

void draw_card_preview(DrawList& dl, const Rect& rect, std::uint64_t kind, float t, const Color& color, float alpha);

}  // namespace kavix
