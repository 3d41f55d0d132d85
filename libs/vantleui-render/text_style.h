#pragma once
// What the kit tells the text measurer before a measure or layout (font and tracking), and what
// the measurer tells the kit of each font (ascent and cap height, to place baselines). Both are
// held by the TextMeasure itself, so they travel with the fonts to whichever thread draws.
#include <array>
#include <cstdint>

namespace kavix {

struct TextStyle {
  std::uint32_t font = 0;  // font index 0..3; an index past the last font means the last font
  float tracking = 0;      // extra advance after each glyph, fraction of the text size (em)
};

struct FontMetric {
  float ascent = 0.9f;  // ascender, fraction of the font size
  float cap = 0.7f;     // height of a capital H above the baseline, fraction of the font size
};

inline constexpr std::uint32_t kFontCount = 4;   // 0 Geist, 1 Geist semi, 2 Geist Mono, 3 Geist Mono Bold
using FontMetrics = std::array<FontMetric, kFontCount>;  // by font index

}  // namespace kavix
