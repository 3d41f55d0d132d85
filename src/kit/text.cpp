/*
 * Draws and measures text through the DrawList's measurer after kit_apply_text_style has set the
 * font and tracking. draw_text lays glyphs into dl.glyphs and pushes them under the "text" profile
 * label. The right-aligned, tabular and split-row helpers build on measure_text and draw_text.
 * With no measurer every width is 0 and no glyphs are pushed.
 */
#include "kit/text.h"

#include <cmath>

#include "base/utf8.h"
#include "kit/font_metrics.h"
#include "kit/profiler.h"

namespace kavix {
namespace {

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Walks text one character at a time with tabular advances; draw(ch_text, at_x) draws one
// character when given. Returns the total advance.
template <class DrawOne>
float walk_tabular(const DrawList& dl, std::uint32_t font, float size, float tracking, std::string_view text,
                   DrawOne&& draw_one) {
  // The width of "0" is the fixed cell that every digit takes.
  const float w0 = measure_text(dl, font, size, tracking, "0");
  float pen = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    // next_utf8_char moves pos past one character, so `one` is exactly that character's bytes.
    const char32_t c = next_utf8_char(text, pos);
    const std::string_view one = text.substr(start, pos - start);
    const float wc = measure_text(dl, font, size, tracking, one);
    if (is_ascii_digit(c)) {
      // A digit is centred in the cell. If "1" measures 6 px and "0" 8 px, the 1 is drawn 1 px in
      // and the pen advances 8. Other characters advance by their own width.
      draw_one(one, pen + (w0 - wc) / 2.0f);
      pen += w0;
    } else {
      draw_one(one, pen);
      pen += wc;
    }
  }
  return pen;
}

}  // namespace

float measure_text(const DrawList& dl, std::uint32_t font, float size, float tracking, std::string_view text) {
  // The style is applied before every measurement because the measurer's style is shared by all
  // callers.
  kit_apply_text_style(dl, font, tracking);
  return dl.measurer != nullptr ? dl.measurer->measure(text, size) : 0.0f;
}

float draw_text(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y, std::string_view text,
                const Color& color) {
  float width = 0;
  // width stays 0 when there is no measurer.
  profiled("text", dl, [&] {
    kit_apply_text_style(dl, font, tracking);
    if (dl.measurer == nullptr) return;
    width = dl.measurer->measure(text, size);
    // y is the baseline. With an ascent of 0.8 and size 15, the layout top is 12 px above it.
    const float top = y - kit_font_metric(dl, font).ascent * size;
    dl.measurer->layout_into(text, size, x, top, color, dl.glyphs);
    push_glyphs(dl, dl.glyphs);
  });
  return width;
}

Rect text_line_box(const DrawList& dl, std::uint32_t font, float size, float x, float y, float width) {
  // Tracking is set to 0 because only the line height is needed.
  kit_apply_text_style(dl, font, 0.0f);
  const float line = dl.measurer != nullptr ? dl.measurer->line_height(size) : 0.0f;
  // The box starts at the ascent line above baseline y and is one line height tall. Without a
  // measurer its height is 0.
  return {x, y - kit_font_metric(dl, font).ascent * size, width, line};
}

float draw_text_right(DrawList& dl, std::uint32_t font, float size, float tracking, float right_x, float y,
                      std::string_view text, const Color& color) {
  const float width = measure_text(dl, font, size, tracking, text);
  // Drawing at right_x − width makes the text end at right_x.
  draw_text(dl, font, size, tracking, right_x - width, y, text, color);
  return width;
}

float draw_text_tabular(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                        std::string_view text, const Color& color) {
  // Each character goes through its own draw_text call, and so through the profiler separately.
  return walk_tabular(dl, font, size, tracking, text, [&](std::string_view one, float at) {
    draw_text(dl, font, size, tracking, x + at, y, one, color);
  });
}

float measure_text_tabular(const DrawList& dl, std::uint32_t font, float size, float tracking, std::string_view text) {
  // A no-op drawer, so the measured width matches what draw_text_tabular advances.
  return walk_tabular(dl, font, size, tracking, text, [](std::string_view, float) {});
}

float draw_split_row(DrawList& dl, float left_x, float right_x, float y, std::string_view text,
                     std::string_view caption, float alpha) {
  const float a = std::fmin(std::fmax(alpha, 0.0f), 1.0f);  // NaN reads as 0
  const Color primary{kTextPrimary.r, kTextPrimary.g, kTextPrimary.b, a};
  // The returned width is the caption's when there is one, otherwise the text's.
  float width = draw_text(dl, 1, 15.0f, -0.01f, left_x, y, text, primary);
  if (!caption.empty()) {
    const Color secondary{kTextSecondary.r, kTextSecondary.g, kTextSecondary.b, a};
    width = draw_text_right(dl, 0, 13.5f, -0.005f, right_x, y, caption, secondary);
  }
  return width;
}

float draw_caption_right(DrawList& dl, float right_x, float y, std::string_view text, const Color& color) {
  // Uses the same font, size and tracking as the caption of draw_split_row.
  return draw_text_right(dl, 0, 13.5f, -0.005f, right_x, y, text, color);
}

}  // namespace kavix
