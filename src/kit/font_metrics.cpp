/*
 * Reads and writes the text settings held in the draw list's measurer. Without a measurer, the
 * style setter does nothing and metric reads return a default-constructed FontMetric.
 * compute_font_metrics builds a fresh table and replaces the measurer's whole table in one
 * assignment.
 */
#include "kit/font_metrics.h"

#include <algorithm>

#include "vantleui-render/font_store.h"

namespace kavix {
namespace {

constexpr FontMetric kDefaultMetric{};

}  // namespace

void kit_apply_text_style(const DrawList& dl, std::uint32_t font, float tracking) {
  if (dl.measurer != nullptr) dl.measurer->style = TextStyle{.font = font, .tracking = tracking};
}

const FontMetric& kit_font_metric(const DrawList& dl, std::uint32_t font) {
  if (dl.measurer == nullptr) return kDefaultMetric;
  return dl.measurer->metrics[std::min(font, kFontCount - 1)];
}

void compute_font_metrics(TextMeasure& measurer, std::span<const std::span<const unsigned char>> files) {
  FontMetrics metrics{};
  const std::size_t count = std::min<std::size_t>(files.size(), kFontCount);
  for (std::size_t i = 0; i < count; ++i) {
    const std::shared_ptr<FontFace> face = parse_font(files[i]);
    if (!face) continue;
    const float units = font_units_per_em(*face);
    FontMetric m;
    // The ascender in font units over units per em gives a fraction of the size: 950 of 1000 gives
    // 0.95.
    if (const auto line = font_line_metrics(*face)) m.ascent = line->ascent * (100.0f / units) / 100.0f;
    const GlyphBox h = font_glyph_box(*face, U'H', 100.0f);
    // The H box's ymin plus its height at 100 px, over 100, gives the cap as a fraction of the
    // size: 70 gives 0.7.
    m.cap = static_cast<float>(h.ymin + static_cast<std::int32_t>(h.h)) / 100.0f;
    metrics[i] = m;
  }
  measurer.metrics = metrics;
}

}  // namespace kavix
