#include "kit/labels.h"

#include <cmath>

#include <utf8proc.h>

#include "base/utf8.h"
#include "kit/colors.h"
#include "kit/kit_state.h"
#include "kit/shapes.h"
#include "kit/text.h"

namespace kavix {
namespace {

void append_char(std::string& out, char32_t c) {
  utf8proc_uint8_t buf[4];
  const utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

// The translucent fill and 1 px stroke of a pill tinted by colour.
void tinted_pill(DrawList& dl, const Rect& r, const Color& color, float alpha) {
  fill_pill(dl, r, with_alpha(color, clamp01(0.14f * alpha) * color.a));
  stroke_pill(dl, r, with_alpha(color, clamp01(0.45f * alpha) * color.a));
}

}  // namespace

std::string upper_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_utf8_char(text, pos);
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
  const float A = clamp01(alpha);
  const float lw = measure_text(dl, 1, 15.5f, -0.01f, label);
  const float pad = marker ? 34.0f : 16.0f;
  tinted_pill(dl, Rect{x, y - 16, lw + pad + 16, 32}, color, alpha);
  if (marker) fill_diamond(dl, x + 18, y, 6, with_alpha(*marker, marker->a * A));
  const Color text = with_alpha(mix_rgb(color, kTextPrimary, 0.45f), A * (color.a + 0.45f * (1 - color.a)));
  draw_text(dl, 1, 15.5f, -0.01f, x + pad, y + kit_font_metric(1).cap * 7.75f, label, text);
  return lw;
}

float draw_chip(DrawList& dl, float x, float y, std::string_view label, const Color& color, float alpha) {
  const std::string upper = upper_case(label);
  const float cw = measure_text(dl, 3, 11, 0.08f, upper) + 22;
  tinted_pill(dl, Rect{x, y - 12, cw, 24}, color, alpha);
  draw_text(dl, 3, 11, 0.08f, x + 11, y + kit_font_metric(3).cap * 5.5f, upper, with_alpha(color, clamp01(alpha) * color.a));
  return cw;
}

float draw_tag(DrawList& dl, float x, float y, std::string_view label, const Color& color) {
  const float tw = measure_text(dl, 2, 10.5f, 0.1f, label) + 14;
  stroke_rounded_rect(dl, Rect{x, y - 11, tw, 22}, std::fmax(0.0f, std::fmin(std::fmin(tw / 2, 6.0f), 11.0f)),
                      with_alpha(color, 0.45f * color.a));
  draw_text(dl, 2, 10.5f, 0.1f, x + 7, y + kit_font_metric(2).cap * 5.25f, label, color);
  return tw;
}

}  // namespace kavix
