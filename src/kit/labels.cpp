/*
 * Draws three kinds of label sized from kWidgetStyle.label: pills, a tinted capsule with an
 * optional diamond marker; chips, upper-cased text in a tinted capsule; and tags, an outlined
 * rounded rect. Each takes y as its vertical centre, measures the text to size the shape, draws
 * the shape and then the text, and returns a width. draw centres text vertically by putting its
 * baseline half a cap height below y.
 */
#include "kit/labels.h"

#include <cmath>

#include <utf8proc.h>

#include "base/utf8.h"
#include "kit/colors.h"
#include "kit/font_metrics.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/widget_style.h"

namespace kavix {
namespace {

void append_char(std::string& out, char32_t c) {
  utf8proc_uint8_t buf[4];
  // utf8proc_encode_char writes one to four bytes and returns how many.
  const utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

// The translucent fill and 1 px stroke of a pill tinted by colour.
void tinted_pill(DrawList& dl, const Rect& r, const Color& color, float alpha) {
  const LabelStyle& s = kWidgetStyle.label;
  // Both alphas are the style's fraction × alpha, clamped to 0..1, then times the colour's own
  // alpha.
  fill_pill(dl, r, with_alpha(color, clamp01(s.fill_alpha * alpha) * color.a));
  stroke_pill(dl, r, with_alpha(color, clamp01(s.stroke_alpha * alpha) * color.a));
}

float measure(const DrawList& dl, const LabelFont& f, std::string_view text) {
  return measure_text(dl, f.font, f.size, f.tracking, text);
}
void draw(DrawList& dl, const LabelFont& f, float x, float y, std::string_view text, const Color& color) {
  // With size 12 and cap 0.7, the baseline lands 4.2 below y.
  draw_text(dl, f.font, f.size, f.tracking, x, y + kit_font_metric(dl, f.font).cap * (f.size * 0.5f), text, color);
}

}  // namespace

std::string upper_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_utf8_char(text, pos);
    // utf8proc_toupper maps one code point to one, so without this case ß would stay lower case;
    // next_utf8_char has already advanced pos past it.
    if (c == U'\u00DF') {  // the one common letter whose capital is two letters
      out += "SS";
      continue;
    }
    append_char(out, static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c))));
  }
  return out;
}

float draw_pill(DrawList& dl, float x, float y, std::string_view label, const Color& color,
                const std::optional<Color>& marker, float alpha) {
  const LabelStyle& s = kWidgetStyle.label;
  const float A = clamp01(alpha);
  const float lw = measure(dl, s.pill, label);
  // A marker moves the text right by pill_marker_pad; the box is lw + pad + pill_pad wide, so the
  // right padding stays pill_pad.
  const float pad = marker ? s.pill_marker_pad : s.pill_pad;
  tinted_pill(dl, Rect{x, y - s.pill_height / 2, lw + pad + s.pill_pad, s.pill_height}, color, alpha);
  if (marker) fill_diamond(dl, x + s.pill_marker_x, y, s.pill_marker_size, with_alpha(*marker, marker->a * A));
  // The text alpha rises toward 1 by the same mix fraction and is then multiplied by A: a colour
  // alpha of 0.5 with mix 0.4 gives 0.7 × A.
  const Color text = with_alpha(mix_rgb(color, s.pill_text_toward, s.pill_text_mix),
                                A * (color.a + s.pill_text_mix * (1 - color.a)));
  draw(dl, s.pill, x + pad, y, label, text);
  // Only the text width is returned, unlike draw_chip and draw_tag, which return the full box
  // width.
  return lw;
}

float draw_chip(DrawList& dl, float x, float y, std::string_view label, const Color& color, float alpha) {
  const LabelStyle& s = kWidgetStyle.label;
  const std::string upper = upper_case(label);
  // The width is measured on the upper-cased string that is actually drawn.
  const float cw = measure(dl, s.chip, upper) + 2 * s.chip_pad;
  tinted_pill(dl, Rect{x, y - s.chip_height / 2, cw, s.chip_height}, color, alpha);
  draw(dl, s.chip, x + s.chip_pad, y, upper, with_alpha(color, clamp01(alpha) * color.a));
  return cw;
}

float draw_tag(DrawList& dl, float x, float y, std::string_view label, const Color& color) {
  const LabelStyle& s = kWidgetStyle.label;
  const float tw = measure(dl, s.tag, label) + 2 * s.tag_pad;
  const float half = s.tag_height / 2;
  // The corner radius is capped at half the width and half the height, and floored at 0.
  stroke_rounded_rect(dl, Rect{x, y - half, tw, s.tag_height},
                      std::fmax(0.0f, std::fmin(std::fmin(tw / 2, s.tag_radius), half)),
                      with_alpha(color, s.stroke_alpha * color.a));
  // The text takes the colour as given; the stroke alone is faded by stroke_alpha.
  draw(dl, s.tag, x + s.tag_pad, y, label, color);
  return tw;
}

}  // namespace kavix
