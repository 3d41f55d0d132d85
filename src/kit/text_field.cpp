/*
 * Draws the one-line field and provides the edit helpers an owner applies to its string. The width
 * of what is shown sizes the hit area, the underline and the caret's position. The hit test and
 * the hover spring share the view's id in the AnimStore. Edits work in whole code points, and a
 * TextRule's limit is checked against count_chars.
 */
#include "kit/text_field.h"

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "kit/colors.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/widget_behaviour.h"

namespace kavix {
namespace {

constexpr std::uint32_t kFieldFont = 1;      // Geist semi
constexpr float kFieldTracking = -0.03f;
constexpr float kMinWidth = 24.0f;           // px: an empty field can still be found and clicked
constexpr float kHoverStiffness = 260.0f;
constexpr float kHoverDamping = 18.0f;

}  // namespace

TextFieldResult draw_one_line_field(DrawList& dl, AnimStore& store, const TextFieldView& v) {
  const bool show_placeholder = !v.focused && v.text.empty();
  const std::string_view shown = show_placeholder ? v.placeholder : v.text;
  // The placeholder's width counts while it is shown; the floor keeps an empty focused field 24 px
  // wide.
  const float w = std::fmax(measure_text(dl, kFieldFont, v.size, kFieldTracking, shown), kMinWidth);

  TextFieldResult r;
  r.width = w;
  const Interaction hit = interact(dl, store, v.id, Rect{v.x - 6.0f, v.baseline - v.size, w + 12.0f, 1.4f * v.size});
  r.hovered = hit.hovered;
  const float h = animate(store, v.id, r.hovered || v.focused ? 1.0f : 0.0f, v.dt, kHoverStiffness, kHoverDamping);
  const float a = clamp01(v.alpha);

  draw_text(dl, kFieldFont, v.size, kFieldTracking, v.x, v.baseline, shown,
            with_alpha(show_placeholder ? kTextSecondary : kTextPrimary, a));

  if (v.focused) {
    fill_rounded_rect(dl, Rect{v.x, v.baseline + 8.0f, w, 2.0f}, 1.0f, with_alpha(kAccent, a));
  } else {
    const float k = 0.6f * h;
    // At full hover k = 0.6: the line dims slightly from white (red and green 0.977) and its alpha
    // rises from 0.12 to 0.648 × a.
    const Color line{1.0f - 0.039f * k, 1.0f - 0.039f * k, 1.0f - 0.031f * k, (0.12f + 0.88f * k) * a};
    fill_rounded_rect(dl, Rect{v.x, v.baseline + 8.0f, w, 1.0f}, 0.5f, line);
  }

  if (v.focused) {
    // The fraction of 2 × clock, so the caret blinks every 0.5 s and shows for the first 0.275 s
    // of each blink.
    const float phase = 2.0f * v.clock - std::floor(2.0f * v.clock);
    if (phase < 0.55f) {
      const float left = v.text.empty() ? v.x + 2.0f : v.x + w + 2.0f;
      fill_rounded_rect(dl, Rect{left, v.baseline - 0.74f * v.size, 2.0f, 0.86f * v.size},
                        std::fmin(0.43f * v.size, 1.0f), with_alpha(kAccent, a));
    }
  }

  // A press on a field that is already focused is not reported again.
  r.clicked = hit.pressed && !v.focused;
  return r;
}

bool is_control_char(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool accepts_printable(char32_t c) { return !is_control_char(c); }

std::size_t count_chars(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = 0; at < text.size();) {
    next_utf8_char(text, at);
    ++n;
  }
  return n;
}

void type_chars(std::string& text, std::string_view typed, const TextRule& rule) {
  std::size_t held = count_chars(text);
  for (std::size_t at = 0; at < typed.size();) {
    const char32_t c = next_utf8_char(typed, at);
    if (rule.accepts && !rule.accepts(c)) continue;
    // Past the limit the loop still reads the rest but appends nothing: limit 3, text "ab" and
    // typed "cde" leave "abc".
    if (held >= rule.limit) continue;
    append_utf8(text, c);
    ++held;
  }
}

void erase_last_char(std::string& text) {
  if (text.empty()) return;
  text.erase(utf8_char_start(text, text.size() - 1));
}

}  // namespace kavix
