#pragma once
// Reading back what the kit pushed: a Rect command's fields by name, and a fake text measurer
// (every character 10 px wide at any size) that records the texts it lays out.
#include <memory>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "kit/font_metrics.h"
#include "vantleui-render/draw_list.h"

namespace kavix::kit_test {

struct RectCmd {
  float x, y, w, h;
  float radii[4];
  Color color;
  float blur, rotation;
  float cx() const { return x + w / 2; }
  float cy() const { return y + h / 2; }
};

inline RectCmd rect_cmd(const DrawCmd& c) {
  const float* p = c.payload;
  return RectCmd{p[0], p[1], p[2], p[3], {p[4], p[5], p[6], p[7]}, {p[8], p[9], p[10], p[11]}, p[12], p[13]};
}

inline std::vector<RectCmd> rect_cmds(const DrawList& dl, std::size_t from = 0) {
  std::vector<RectCmd> out;
  for (std::size_t i = from; i < dl.cmds.size(); ++i)
    if (dl.cmds[i].kind == DrawKind::Rect) out.push_back(rect_cmd(dl.cmds[i]));
  return out;
}

struct FakeMeasure final : TextMeasure {
  struct Layout {
    std::string text;
    float size, x, top;
    Color color;
  };
  std::vector<Layout> layouts;  // default metrics: ascent 0.9, cap 0.7

  float measure(std::string_view text, float) override {
    float w = 0;
    for (std::size_t pos = 0; pos < text.size(); next_utf8_char(text, pos)) w += 10;
    return w;
  }
  float line_height(float size) override { return size; }
  void layout_into(std::string_view text, float size, float x, float y, const Color& color,
                   std::vector<GlyphQuad>& quads) override {
    layouts.push_back({std::string(text), size, x, y, color});
    quads.assign({GlyphQuad{{x, y, 1, 1}, color, {}}});
  }
};

}  // namespace kavix::kit_test
