/*
 * Keeps the kit's text style handle and font metrics in one thread_local KitState, created empty
 * on each thread's first use; every function here goes through kit_state(). compute_font_metrics
 * installs the style first, then fills a fresh table and replaces the stored one, so a font that
 * fails to parse keeps the defaults rather than an earlier value.
 */
#include "kit/kit_state.h"

#include <algorithm>

#include "vantleui-render/font_store.h"

namespace kavix {
namespace {

struct KitState {
  std::shared_ptr<TextStyle> style;
  FontMetrics metrics{};
};

KitState& kit_state() {
  // Another thread sees a null style and the default metrics until it installs its own.
  thread_local KitState state;
  return state;
}

}  // namespace

void kit_set_text_style(std::shared_ptr<TextStyle> style) { kit_state().style = std::move(style); }

const std::shared_ptr<TextStyle>& kit_text_style() { return kit_state().style; }

void kit_apply_text_style(std::uint32_t font, float tracking) {
  // The object pointed to is shared with every other holder of the handle, so they see the new
  // font and tracking.
  if (TextStyle* s = kit_state().style.get()) {
    s->font = font;
    s->tracking = tracking;
  }
}

const FontMetrics& kit_font_metrics() { return kit_state().metrics; }

const FontMetric& kit_font_metric(std::uint32_t font) {
  // The index is clamped, so font 7 reads index 3.
  return kit_state().metrics[std::min(font, kFontCount - 1)];
}

void compute_font_metrics(std::shared_ptr<TextStyle> style, std::span<const std::span<const unsigned char>> files) {
  kit_set_text_style(std::move(style));
  FontMetrics metrics{};
  const std::size_t count = std::min<std::size_t>(files.size(), kFontCount);
  for (std::size_t i = 0; i < count; ++i) {
    const std::shared_ptr<FontFace> face = parse_font(files[i]);
    if (!face) continue;
    const float units = font_units_per_em(*face);
    FontMetric m;
    if (const auto line = font_line_metrics(*face)) m.ascent = line->ascent * (100.0f / units) / 100.0f;
    const GlyphBox h = font_glyph_box(*face, U'H', 100.0f);
    m.cap = static_cast<float>(h.ymin + static_cast<std::int32_t>(h.h)) / 100.0f;
    metrics[i] = m;
  }
  kit_state().metrics = metrics;
}

}  // namespace kavix
