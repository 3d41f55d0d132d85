#pragma once
// The background of the Play page's large daily-drill card: a near-black panel with a hairline
// border, across which seven very large dark grey spheres sweep in from outside, drift slowly and
// lean toward the pointer. Only their rims show inside the card.
//
// Per sphere, by its reveal value v (negative counts as 0, above 1 overshoots as a spring does):
//   v = 0    waits 2.6 units further out along its own direction, no drift, no lean
//   0 < v    slides in; drift (0.018 units, periods of about 30 s and 37 s) and lean grow with v
//   v = 1    at its home offset; leans up to 0.012 (i + 1) units toward the pointer's side
// The unit is min(h, w / 1.7) of the card.
//
// Nothing is kept or cached: the entrance, drift and lean all come from the arguments. At most
// 2 + 5 × 7 commands; the clip stack is left as found. Main thread only.
#include <array>

#include "vantleui-render/draw_list.h"

namespace kavix {

inline constexpr std::size_t kHeroSphereCount = 7;

// reveal: per sphere, 0 not yet in .. 1 in place. t: the drift clock, seconds. (px, py): the
// pointer relative to the window centre in −1..1, x right and y up.
void draw_hero_backdrop(DrawList& dl, const Rect& rect, float radius, const std::array<float, kHeroSphereCount>& reveal,
                        float t, float px, float py);

}  // namespace kavix
