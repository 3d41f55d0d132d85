#pragma once
// The game's fonts behind a measurer a test can watch: measuring and line heights go to the font
// store in the style the kit chose; a test derives from it and overrides layout_into to see each
// line laid out (forwarding to `fonts` when it wants the glyphs).
#include <string_view>

#include "vantleui-render/font_store.h"
#include "vantleui-render/text_measure.h"

namespace kavix::kit_test {

struct FontsInView : TextMeasure {
  explicit FontsInView(FontStore& store) : fonts(store) { metrics = store.metrics; }
  float measure(std::string_view text, float size) override {
    fonts.style = style;
    return fonts.measure(text, size);
  }
  float line_height(float size) override {
    fonts.style = style;
    return fonts.line_height(size);
  }
  FontStore& fonts;
};

}  // namespace kavix::kit_test
