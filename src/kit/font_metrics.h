#pragma once
// The kit's side of the fonts: choosing the font and tracking of the next measure or layout, and
// the font metrics that place baselines and centre labels. Both live in the TextMeasure the draw
// list borrows (the font store in the game), so whoever draws text holds them with the fonts:
// fonts loaded on a worker arrive with their metrics, and no thread is left without.
//
// A text of size s sits with its line top at baseline − ascent × s; a label is centred on a line
// at height ym by putting its baseline at ym + cap × s / 2.
//
// This module does not rasterise, draw or own the font store.
#include <cstdint>
#include <span>

#include "vantleui-render/draw_list.h"
#include "vantleui-render/text_measure.h"

namespace kavix {

// Sets font and tracking for the draw list's measurer's next call; nothing without a measurer.
void kit_apply_text_style(const DrawList& dl, std::uint32_t font, float tracking);

// One font's metrics from the draw list's measurer, the defaults (0.9, 0.7) without one; an
// index past the last font reads the last font's.
const FontMetric& kit_font_metric(const DrawList& dl, std::uint32_t font);

// Measures each font file (in font-index order, at most four) into the measurer's metrics: the
// ascender over units per em, and the top of the rasterised H at 100 px. A file that does not
// parse leaves (0.9, 0.7) for its index; a font without line metrics gets ascent 0.9.
void compute_font_metrics(TextMeasure& measurer, std::span<const std::span<const unsigned char>> files);

}  // namespace kavix
