#pragma once
// Single-line text for the kit: measuring, drawing on a baseline, right alignment, tabular
// digits, and the two fixed caption styles.
//
// Every call sets the shared TextStyle (font, tracking) right before it measures or lays out,
// then asks the DrawList's measurer. Coordinates are logical pixels; x is the left end of the
// first glyph's pen position and y is the baseline (the line's top is y − ascent × size, with
// the font's ascent from the kit's font metrics). Fonts: 0 Geist, 1 Geist semi, 2 Geist Mono,
// 3 Geist Mono Bold; an index past 3 is read as 3. Tracking is extra advance per glyph in em.
//
// Without a measurer every width is 0 and nothing is drawn. Colours are used as given (alpha is
// not clamped). Multi-line text is text_wrap.h's; the word-by-word reveal is text_reveal.h's.
// Main thread only.
#include <cstdint>
#include <string_view>

#include "kit/colors.h"  // kTextPrimary, kTextSecondary, the rest of the palette
#include "vantleui-render/draw_list.h"

namespace kavix {

float measure_text(const DrawList& dl, std::uint32_t font, float size, float tracking, std::string_view text);
// Draws one line with its baseline at y; returns its width. Profiled under "text".
float draw_text(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y, std::string_view text,
                const Color& color);
// The line a text of that width drawn at (x, baseline y) stands in: from its line's top, for the
// font's line height (nothing tall without a measurer).
Rect text_line_box(const DrawList& dl, std::uint32_t font, float size, float x, float y, float width);
// Draws one line ending at right_x; returns its width.
float draw_text_right(DrawList& dl, std::uint32_t font, float size, float tracking, float right_x, float y,
                      std::string_view text, const Color& color);
// Every ASCII digit takes the width of "0" and is centred in that cell, so changing numbers do
// not jitter; other characters take their own width. Returns the total advance.
float draw_text_tabular(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                        std::string_view text, const Color& color);
float measure_text_tabular(const DrawList& dl, std::uint32_t font, float size, float tracking, std::string_view text);
// text in font 1, 15 px at left_x in the primary colour, and (when not empty) caption in font 0,
// 13.5 px ending at right_x in the secondary colour; alpha clamped to 0..1. Returns the width of
// the last string drawn.
float draw_split_row(DrawList& dl, float left_x, float right_x, float y, std::string_view text,
                     std::string_view caption, float alpha);
// A caption (font 0, 13.5 px, tracking −0.005) ending at right_x; returns its width.
float draw_caption_right(DrawList& dl, float right_x, float y, std::string_view text, const Color& color);

}  // namespace kavix
