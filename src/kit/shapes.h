#pragma once
// The kit's shapes: rounded rectangles, discs, rings, arcs, markers, cards, the area under a
// chart line, signal bars, the product mark and ball shadows, each as one or a few rounded-
// rectangle commands of the DrawList (the renderer draws every command as a signed-distance
// rounded rectangle, so circles, capsules, rings and soft shadows cost one command each).
//
// Index: corner rule and primitives | rectangles and cards | discs, arcs and marks | charts.
//
// Conventions. A disc of radius R about (px, py) is the rect (px − R, py − R, 2R, 2R) with all
// four radii R. A soft disc has a positive blur (feather width, px). A ring of width s on radius
// ρ is a disc of radius ρ + s/2 with blur −s (a negative blur draws only a band that wide inside
// the edge). Angles are radians, clockwise on screen (y grows downward).
//
// Shapes keep no state and only append commands; draw_card_scrim and draw_glow_card push and pop
// one clip each and leave the clip stack as they found it. The player's crosshair is
// crosshair.h's; straight lines and the lit ball are line.h's and lit_ball.h's. Main thread only.
#include <array>
#include <cstdint>
#include <span>

#include "vantleui-render/draw_list.h"

namespace kavix {

// ---------------------------------------------------------------- [SECTION] corner rule and primitives

// The radius to send for a rectangle w × h asked to have corner radius r: r is clamped to half
// of each side and to 0 or more, then sent as +r when the corners meet (r ≥ min(w, h)/2 − 0.5,
// a pill or circle) or r < 6, else as −r, a continuous (superellipse) corner.
float corner_rule_radius(float w, float h, float r);
// One rect with all four radii from the corner rule, a blur (negative: an outline) and no rotation.
void push_rounded_rect(DrawList& dl, const Rect& rect, float radius, const Color& color, float blur);
// A disc of radius r about (cx, cy) with the given blur; pushed whatever r is.
void push_disc(DrawList& dl, float cx, float cy, float r, const Color& color, float blur);
// A ring of stroke width s centred on radius rho.
void push_ring(DrawList& dl, float cx, float cy, float rho, float s, const Color& color);

// ---------------------------------------------------------------- [SECTION] rectangles and cards

void fill_rounded_rect(DrawList& dl, const Rect& rect, float radius, const Color& color);
// A 1 px outline of the rect under the corner rule.
void stroke_rounded_rect(DrawList& dl, const Rect& rect, float radius, const Color& color);
// A pill: the rect with radius half its smaller side.
void fill_pill(DrawList& dl, const Rect& rect, const Color& color);
void stroke_pill(DrawList& dl, const Rect& rect, const Color& color);
// The rect in the border colour, then the rect inset 1 px with radius − 1 in the fill colour.
void fill_bordered_rect(DrawList& dl, const Rect& rect, float radius, const Color& border, const Color& fill);
// The legibility shade behind text on a picture card: a dark blurred blob over the card's left
// part, clipped inside the card's 1 px border.
void draw_card_scrim(DrawList& dl, const Rect& rect, float radius);
// A card (corner radius up to 18) with a hairline tinted 22 % toward the accent and the
// accent's glow inside its top edge, all at alpha (clamped to 0..1).
void draw_glow_card(DrawList& dl, const Rect& rect, const Color& accent, float alpha);

// ---------------------------------------------------------------- [SECTION] discs, arcs and marks

// A disc; nothing unless radius > 0.
void fill_circle(DrawList& dl, float cx, float cy, float radius, const Color& color);
// A square of side √2 × size turned 45°, with a smaller square 45 % whiter toward its upper left.
void fill_diamond(DrawList& dl, float cx, float cy, float size, const Color& color);
// The arc from start through sweep as clamp(trunc(|sweep| × radius / 5), 6, 160) short rotated
// capsules, overlapping so there are no gaps; nothing when radius ≤ 0.5.
void draw_arc(DrawList& dl, float cx, float cy, float radius, float thickness, float start, float sweep,
              const Color& color);
// The product mark: a 288° ring of ticks (its gap just right of the top at rotation 0) around an
// orange centre disc.
void draw_logo_mark(DrawList& dl, float cx, float cy, float radius, float alpha, float rotation);
// A ball's soft contact shadow: two black soft discs about (cx, cy); nothing when radius ≤ 0.5.
void draw_ball_shadow(DrawList& dl, float cx, float cy, float radius, float alpha);
// A lit ball (light from the upper left, in front) with half-strength shadow discs below it to
// the right. The shadow is left out when radius ≤ 0.5.
void draw_shadowed_ball(DrawList& dl, float cx, float cy, float radius, const Color& color, float alpha);

// ---------------------------------------------------------------- [SECTION] charts

// The area between a chart line (points (x, y) in ascending x) and the baseline, from the first
// point to min(x_limit, last x), in 3 px columns of 14 stacked translucent layers running from
// the accent orange under the line toward (176, 24, 58) at the baseline. Nothing for fewer than
// two points or non-finite ends. Profiled under "area_fill".
void area_fill(DrawList& dl, std::span<const std::array<float, 2>> points, float baseline_y, float x_limit,
               float alpha);
// Three signal-strength bars (3 px wide, 5, 8 and 11 px tall, bottoms on y), lit up to level.
// Returns their width, 13.
float draw_level_bars(DrawList& dl, float x, float y, std::uint8_t level, const Color& color, float alpha);

}  // namespace kavix
