#pragma once
// A sphere lit by one directional light, drawn as a stack of soft discs so that targets look round
// without any 3D pass: a glow and halo outside, then inside the ball's own round clip a dark base,
// a bounce light on the far side, the lit body and a highlight shifted toward the light, and a rim
// arc facing it; a specular spot last, outside the clip.
//
// Directions are unit vectors in view space (x right, y up, z away from the viewer): `light` from
// the ball toward the light, `view` from the ball toward the eye. Screen y grows downward, so a
// view-space direction (x, y) shows on screen as (x, −y).
//
//   radius ≤ 0.5 or alpha ≤ 0    nothing
//   radius below 3               glow (when glow > 0.01), halo and one flat disc; no clip
//   radius 3 or more             up to eight discs and one arc of 6 to 160 segments
//
// Nothing is kept between calls and the clip stack is left as it was found. Main thread only.
#include <array>

#include "vantleui-render/draw_list.h"

namespace kavix {

using Direction = std::array<float, 3>;  // x, y, z in view space

// The fixed light of the menu's balls: (−0.45, 0.55, −0.7) normalised, from the upper left, in
// front; seen straight on.
inline constexpr Direction kPreviewLight{-0.4511292f, 0.5513802f, -0.7017566f};
inline constexpr Direction kPreviewView{0.0f, 0.0f, -1.0f};

// glow: 0 none; above 0 lightens the colour by 12 % × glow and, above 0.01, adds an outer glow.
void draw_lit_ball(DrawList& dl, float cx, float cy, float r, const Color& color, float alpha, float glow,
                   const Direction& light, const Direction& view);

// A target ball seen straight on (view (0, 0, −1)) under the given light, without glow: the ball
// the menus show beside crosshairs, shaded as the drill scene shades its targets.
void draw_lit_target(DrawList& dl, float cx, float cy, float r, const Color& color, float alpha,
                     const Direction& light);

}  // namespace kavix
