/*
 * Lays out a sentence word by word at a fixed pen advance. Each word has its own spring, so it
 * rises from below the baseline and fades in, with a faint trail while it moves.
 */
#include "kit/text_reveal.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/text.h"

namespace kavix {
namespace {

constexpr float kWordDelay = 0.055f;  // seconds between two words' starts
constexpr float kFirstDelay = 0.04f;  // seconds before the first word starts
constexpr float kStiffness = 150.0f;
constexpr float kDamping = 15.0f;
constexpr float kRise = 0.45f;        // em a word starts below its baseline
constexpr float kTrailDrop = 0.035f;  // em the trail hangs below the word, at value 0
constexpr float kTrailAlpha = 0.14f;

Color with_alpha_times(const Color& c, float k) { return Color{c.r, c.g, c.b, c.a * k}; }

}  // namespace

float draw_text_reveal(DrawList& dl, AnimStore& anims, std::string_view prefix, std::uint32_t font, float size,
                       float tracking, float x, float y, std::string_view text, const Color& color, float t,
                       float dt) {
  const float space = measure_text(dl, font, size, tracking, " ");
  float pen = x;
  std::string id;
  std::size_t start = 0;
  for (std::uint32_t i = 0;; ++i) {
    // Find gives npos after the last space, so the final word runs to the end. Two spaces in a row
    // give an empty word that still takes a spring and a space's advance.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);

    id.assign(prefix).append("#w").append(std::to_string(i));
    // Word 2 is aimed at 1 once t passes 0.04 + 0.11 = 0.15 s.
    const float target = static_cast<float>(i) * kWordDelay + kFirstDelay < t ? 1.0f : 0.0f;
    const float v = animate_from(anims, id, 0.0f, target, dt, kStiffness, kDamping);
    const float c = std::fmin(std::fmax(v, 0.0f), 1.0f);
    // Raw v, not c: an overshoot above 1 lifts the word above its baseline.
    const float baseline = y + (1.0f - v) * size * kRise;
    // The trail shows only while c is about 0.02 to 0.98, at most 0.035 alpha (at c = 0.5).
    if (c * (1.0f - c) > 0.02f) {
      const float trail_alpha = std::fmin(1.0f, kTrailAlpha * c * (1.0f - c));
      draw_text(dl, font, size, tracking, pen, baseline + (1.0f - c) * kTrailDrop * size, word,
                with_alpha_times(color, trail_alpha));
    }
    const float width = draw_text(dl, font, size, tracking, pen, baseline, word, with_alpha_times(color, std::fmin(1.0f, c * c)));
    pen += width + space;

    if (end >= text.size()) break;
    start = end + 1;
  }
  // Drops the space added after the last word.
  return pen - space - x;
}

}  // namespace kavix
