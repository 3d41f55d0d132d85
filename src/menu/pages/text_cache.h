#pragma once
// Text layouts the pages draw every frame, remembered while their text and width stay the same:
// a line cut to a width with "...", and the wrap width of a balanced block. Cutting measures
// prefix after prefix and balancing wraps a text a dozen times, so a page of 64 cards would do
// thousands of measurements a frame; with the cache it does one lookup per text.
//
// The results are the kit's own (text_wrap.h): fit_text_ellipsis, and the block that is clamped
// with "..." beyond its line limit or when a word is too wide for a line, and balanced otherwise. Each cache holds at most 1,024 entries
// and starts over when full. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "vantleui-render/draw_list.h"

namespace kavix {

// fit_text_ellipsis, remembered.
std::string fit_text_cached(const DrawList& dl, std::uint32_t font, float size, float tracking, std::string_view text,
                            float max_width);

// draw_text_block (clamped to max_lines and the width with "...", else balanced), with the
// balanced width remembered; returns the baseline of the last line drawn.
float draw_text_block_cached(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                             float max_width, float line_height, std::string_view text, const Color& color,
                             std::uint32_t max_lines);

}  // namespace kavix
