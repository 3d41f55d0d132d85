#pragma once
// A type sheet for looking at text rendering: the four fonts on shared baselines, sizes from
// captions to headings, and wrapped, ellipsised, clamped, balanced and tabular-digit text, with
// faint guides (baselines, wrap widths) drawn under the text. Screenshot scenes draw it at each
// UI scale to check that glyphs are sharp, baselines line up and the atlas shows no garbage.
//
// It is a picture only: no input, no state, and nothing the game itself shows.
#include "vantleui-render/draw_list.h"

namespace kavix {

inline constexpr float kTypeSheetWidth = 640;   // logical pixels the sheet fills
inline constexpr float kTypeSheetHeight = 360;

// Draws the sheet with its top-left at (x, y).
void draw_type_sheet(DrawList& dl, float x, float y);

}  // namespace kavix
