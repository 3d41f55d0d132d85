#pragma once
// Multi-line text for the kit: greedy word wrapping, fitting a line with "...", clamping to a
// number of lines, balanced line lengths for headings, and the block that picks between them.
//
// Words are split at runs of Unicode white space and never broken: a word wider than the width
// stands alone on its line. The ellipsis is three full stops. Baselines step by the caller's line
// height from the first baseline y; every draw returns the baseline of the last line drawn (y
// when none). Font, size, tracking and the no-measurer rule are text.h's (without a measurer
// every width is 0, so everything fits a width of 0 or more). Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vantleui-render/draw_list.h"

namespace kavix {

std::vector<std::string> wrap_text(const DrawList& dl, std::uint32_t font, float size, float tracking,
                                   float max_width, std::string_view text);
// The text when it fits max_width; else its longest prefix (trailing white space dropped) that
// fits with "..." after it; "" when not even "..." fits. Runs every frame on texts from hosts:
// one measure of the whole text plus a search whose measures are bounded by the shown prefix.
std::string fit_text_ellipsis(const DrawList& dl, std::uint32_t font, float size, float tracking,
                              std::string_view text, float max_width);
float draw_text_wrapped(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                        float max_width, float line_height, std::string_view text, const Color& color);
// The lines of the wrap, at most max_lines of them (when the text needs more, the last one ends in
// "..."), each fitted to max_width: a word too wide for any line is cut with "..." too. For a line
// that must not run past its box, as a lyric line in its band.
std::vector<std::string> wrap_text_fitted(const DrawList& dl, std::uint32_t font, float size, float tracking,
                                          float max_width, std::string_view text, std::uint32_t max_lines);
// At most max_lines lines; when the text needs more, the last one shown ends in "...". The lines
// are wrap_text_fitted's: a word too wide for any line is cut with "..." too.
float draw_text_clamped(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                        float max_width, float line_height, std::string_view text, const Color& color,
                        std::uint32_t max_lines);
// The same line count as a greedy wrap, at the narrowest width that keeps it, so lines come out
// about equally long.
float draw_text_balanced(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                         float max_width, float line_height, std::string_view text, const Color& color);
// Clamped when the text needs more than max_lines lines or holds a word too wide for a line,
// else balanced: a block never runs past its width.
float draw_text_block(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                      float max_width, float line_height, std::string_view text, const Color& color,
                      std::uint32_t max_lines);

}  // namespace kavix
