#pragma once
// The one abstract interface of the UI library: how the kit measures and lays out text.
// The font store implements it; tests use small fakes. Slots in this order: measure,
// line height, layout. Font and tracking are chosen beforehand by writing `style`; `metrics`
// holds each font's ascent and cap height, filled when the fonts load. Only the thread that
// draws with the measurer touches either.
#include <string_view>
#include <vector>

#include "vantleui-render/geometry.h"
#include "vantleui-render/text_style.h"

namespace kavix {

// One laid-out glyph: where it goes (logical pixels), its colour, and its area of the glyph atlas
// (left, top, right, bottom in atlas units 0..1).
struct GlyphQuad {
  Rect rect;
  Color color;
  float uv[4] = {0, 0, 0, 0};
};

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;

  TextStyle style;        // font and tracking of the next measure or layout
  FontMetrics metrics{};  // by font index; (0.9, 0.7) until the fonts are measured

  // Width of text at size, logical pixels.
  virtual float measure(std::string_view text, float size) = 0;
  // Line height at size, logical pixels.
  virtual float line_height(float size) = 0;
  // The glyph quads of text at size with the line's top-left at (x, y), written over out's
  // contents; out keeps its storage, so a caller that holds on to it lays out text without
  // allocating.
  virtual void layout_into(std::string_view text, float size, float x, float y, const Color& color,
                           std::vector<GlyphQuad>& out) = 0;

  // The same quads in a list of their own.
  std::vector<GlyphQuad> layout(std::string_view text, float size, float x, float y, const Color& color) {
    std::vector<GlyphQuad> quads;
    layout_into(text, size, x, y, color, quads);
    return quads;
  }
};

}  // namespace kavix
