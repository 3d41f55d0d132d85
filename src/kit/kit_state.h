#pragma once
// The widget kit's per-thread state, so its free functions need nothing but the DrawList:
// the handle of the TextStyle shared with the font store (set before every measure and layout),
// and the font metrics table that places baselines and centres labels.
//
// A text of size s sits with its line top at baseline − ascent × s; a label is centred on a line
// at height ym by putting its baseline at ym + cap × s / 2.
//
// Both are installed once at start-up (`compute_font_metrics`, called by `load_fonts`) before the
// first frame. This module does not rasterise, draw or own the font store. Main thread only; each
// thread that draws text has its own copy.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "vantleui-render/text_style.h"

namespace kavix {

struct FontMetric {
  float ascent = 0.9f;  // ascender, fraction of the font size
  float cap = 0.7f;     // height of a capital H above the baseline, fraction of the font size
};

inline constexpr std::uint32_t kFontCount = 4;   // 0 Geist, 1 Geist semi, 2 Geist Mono, 3 Geist Mono Bold
using FontMetrics = std::array<FontMetric, kFontCount>;  // by font index

// Installs the shared style handle, releasing the previous one.
void kit_set_text_style(std::shared_ptr<TextStyle> style);
// The installed handle; null before start-up installs one.
const std::shared_ptr<TextStyle>& kit_text_style();
// Sets font and tracking in the installed style; nothing when none is installed.
void kit_apply_text_style(std::uint32_t font, float tracking);

const FontMetrics& kit_font_metrics();
// One font's metrics; an index past the last font reads the last font's.
const FontMetric& kit_font_metric(std::uint32_t font);

// Installs the style handle and measures each font file (in font-index order, at most four): the
// ascender over units per em, and the top of the rasterised H at 100 px. A file that does not
// parse leaves (0.9, 0.7) for its index; a font without line metrics gets ascent 0.9.
void compute_font_metrics(std::shared_ptr<TextStyle> style, std::span<const std::span<const unsigned char>> files);

}  // namespace kavix
