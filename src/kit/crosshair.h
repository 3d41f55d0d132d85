#pragma once
// The player's crosshair, drawn from its CrosshairStyle at a point: arms (four for Cross and
// Cross + dot, three for T, no upward arm), a centre dot, or a ring for Circle, optionally over a
// black outline. Everything is capsules and discs of the DrawList; nothing is kept.
//
// Arms start at (gap + spread) × scale from the centre and are length × scale long; the spread
// argument counts only when the style's `spread` flag is set. Main thread only.
#include "store/settings.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

void draw_crosshair(DrawList& dl, float cx, float cy, const CrosshairStyle& style, const Color& color, float spread,
                    float scale, float alpha);

}  // namespace kavix
