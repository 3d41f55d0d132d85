#pragma once
// The kit's three non-interactive labels, each on a centre line y and starting at x: a pill (a
// rounded label with an optional diamond marker), a chip (a small filled capsule with an upper-
// case label) and a tag (an outlined label in mono). Alphas are clamped to 0..1. Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "vantleui-render/draw_list.h"

namespace kavix {

// Font 1 at 15.5 px in a 32 px pill tinted by colour; with a marker, a diamond at x + 18 and the
// label 34 px in, else 16 px in. Returns the label's width (the pill is 32 or 50 px wider).
float draw_pill(DrawList& dl, float x, float y, std::string_view label, const Color& color,
                const std::optional<Color>& marker, float alpha);
// The label upper-cased, font 3 at 11 px, tracking 0.08, in a 24 px capsule. Returns its width.
float draw_chip(DrawList& dl, float x, float y, std::string_view label, const Color& color, float alpha);
// Font 2 at 10.5 px, tracking 0.1, in a 22 px outline. Returns its width (label + 14).
float draw_tag(DrawList& dl, float x, float y, std::string_view label, const Color& color);

// Full upper-casing of UTF-8 text (ß becomes SS); malformed bytes become U+FFFD.
std::string upper_case(std::string_view text);

}  // namespace kavix
