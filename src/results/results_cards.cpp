// The results tabs' shared drawing: card entrances, card frame, glow line, dashed guide.
#include "results/results_cards.h"

#include <cmath>
#include <string>

#include "kit/colors.h"
#include "kit/shapes.h"
#include "kit/text.h"

namespace kavix {

namespace {

// Card i's target flips to 1 once the clock exceeds 0.05 × i + 0.05 s; an absent clock holds it at
// 0. Example: card 3 waits for 0.2 s. The key joins the prefix and the index, so each card has its
// own spring.
float card_reveal(std::string_view prefix, std::optional<float> clock, AnimStore& store, std::size_t i, float dt) {
  const float target = clock && *clock > 0.05f * static_cast<float>(i) + 0.05f ? 1.0f : 0.0f;
  return animate_from(store, std::string(prefix) + std::to_string(i), 0.0f, target, dt, 150, 15);
}

}  // namespace

float results_card_reveal(float results_time, AnimStore& store, std::size_t i, float dt) {
  return card_reveal("gs#c", results_time, store, i, dt);
}

// Returns no clock while joining_history is set. Otherwise it returns the results clock measured
// from analyses_in_at.
std::optional<float> analyses_clock(const Drill& d) {
  if (d.joining_history) return std::nullopt;
  return d.results_time - d.analyses_in_at;
}

float analyses_card_reveal(const Drill& d, AnimStore& store, std::size_t i, float dt) {
  return card_reveal("gs#a", analyses_clock(d), store, i, dt);
}

void draw_results_card(DrawList& dl, const Rect& r, const Color& accent, float alpha, std::string_view title,
                       std::string_view caption) {
  draw_glow_card(dl, r, accent, alpha);
  draw_text(dl, 1, 20, -0.015f, r.x + 34, r.y + 48, title, with_alpha(kTextPrimary, alpha));
  if (!caption.empty()) draw_text(dl, 0, 15, -0.01f, r.x + 34, r.y + 74, caption, with_alpha(kTextMuted, alpha));
}

void draw_glow_line(DrawList& dl, std::span<const std::array<float, 2>> points, float reveal_x, const Color& color,
                    float strength) {
  if (points.size() < 2) return;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const std::array<float, 2>& p = points[i];
    const std::array<float, 2>& q = points[i + 1];
    // Drawing stops at the first segment starting at or beyond reveal_x. The negated test also
    // stops on a NaN.
    if (!(reveal_x > p[0])) break;
    // f is the revealed share of the segment. The denominator is floored so vertical or backward
    // segments don't divide by zero. Example: p.x = 100, q.x = 200 and reveal_x = 150 give f =
    // 0.5.
    const float f = std::fmin((reveal_x - p[0]) / std::fmax(q[0] - p[0], 0.001f), 1.0f);
    const float dx = (q[0] - p[0]) * f, dy = (q[1] - p[1]) * f;
    const float length = std::fmax(std::hypot(dx, dy), 0.01f);
    // Each segment is drawn as a rounded rectangle centred on its midpoint and rotated to its
    // angle: first the faint 9 px glow, then the 3 px line.
    const float angle = std::atan2(dy, dx);
    const float mx = p[0] + dx / 2, my = p[1] + dy / 2;
    const float glow_r[4] = {4.5f, 4.5f, 4.5f, 4.5f};
    push_rect(dl, Rect{mx - length / 2, my - 4.5f, length, 9}, glow_r,
              with_alpha(color, color.a * std::fmin(0.12f * strength, 1.0f)), 0, angle);
    const float line_r[4] = {1.5f, 1.5f, 1.5f, 1.5f};
    push_rect(dl, Rect{mx - length / 2, my - 1.5f, length, 3}, line_r,
              with_alpha(color, color.a * std::fmin(strength, 1.0f)), 0, angle);
  }
}

void draw_dashed_line(DrawList& dl, float x0, float x1, float y, float dash, float period, const Color& color) {
  // A zero, negative or NaN period would never advance x, so it draws nothing. Example: x0 = 0, x1
  // = 22, dash 4, period 10 draws dashes at 0, 10 and 20, the last cut to 2 px.
  if (!(period > 0)) return;
  for (float x = x0; x < x1; x += period) push_rounded_rect(dl, Rect{x, y, std::fmin(dash, x1 - x), 1}, 0, color, 0);
}

}  // namespace kavix
