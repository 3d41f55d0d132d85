/*
 * Draws an animated card illustration: a dark bordered panel with glow discs and a perspective
 * floor, then one scene picked by kind and driven by time t. A crosshair is drawn at the point the
 * scene returns. Scene bundles the target, rect, colour and derived centre and size for its
 * methods, and all drawing is clipped to the card's inner rounded rectangle.
 */
#include "kit/card_preview.h"

#include <cmath>

#include "base/angles.h"
#include "base/numbers.h"
#include "kit/colors.h"
#include "kit/crosshair.h"
#include "kit/line.h"
#include "kit/shapes.h"
#include "kit/text.h"

namespace kavix {
namespace {


constexpr CrosshairStyle kPreviewCrosshair{.shape = CrosshairShape::Cross,
                                           .length = 8,
                                           .gap = 4,
                                           .thickness = 2,
                                           .opacity = 1,
                                           .outline = true,
                                           .centre_dot = true,
                                           .spread = true};

struct Point {
  float x, y;
};

Point lerp(Point a, Point b, float e) { return {a.x + (b.x - a.x) * e, a.y + (b.y - a.y) * e}; }
float smooth(float u) { return u * u * (3 - 2 * u); }
// Grows a ball from near zero with an overshoot that rings down, 1 - e^(-9f) cos(16f), kept within
// 0.05..1.25. At f = 0.1 it is already about 1.01, and f of 0 or NaN gives 0.05.
float pop(float f) {
  if (!(f > 0)) return 0.05f;
  return std::fmax(0.05f, std::fmin(1 - std::exp(-9 * f) * std::cos(16 * f), 1.25f));
}

// A step clock: step number k (0 before the start) and phase f within the step.
struct Step {
  std::uint64_t k;
  float f;
};
// k is the floor of rate·t and f its fractional part; rate 2.2 at t = 1 gives q = 2.2, which is
// step 2 at phase about 0.2.
Step step_at(float rate, float t) {
  const float q = rate * t;
  return {saturate_cast<std::uint64_t>(std::floor(q)), q - std::trunc(q)};
}

struct Scene {
  DrawList& dl;
  const Rect& r;
  float t;
  const Color& color;
  float alpha;  // as given, for the balls
  float a;      // clamped
  Point c;      // scene centre
  float s;      // scene size

  void ball(Point p, float radius) const { draw_shadowed_ball(dl, p.x, p.y, radius, color, alpha); }
  void spot(Point p) const { push_disc(dl, p.x, p.y, 4, with_alpha(kWhite, 0.07f * a), 0); }

  Point grid(std::uint64_t i) const {
    return {c.x + (static_cast<float>(i % 3) - 1) * 0.3f * s, c.y + (static_cast<float>(i / 3) - 1) * 0.22f * s};
  }

  Point draw_grid() const {
    const Step st = step_at(2.2f, t);
    // Stepping the cell by 7 modulo 9 visits all nine cells in a scattered order, since 7 and 9
    // share no factor. The three lit cells sit at offsets 0, 3 and 5 from it and never coincide;
    // at step 1 they are 7, 1 and 3.
    const std::uint64_t newest = (7 * st.k) % 9, aim = (7 * st.k + 3) % 9, other = (7 * st.k + 5) % 9;
    for (std::uint64_t i = 0; i < 9; ++i) {
      if (i == newest) ball(grid(i), 11 * pop(st.f));
      else if (i == aim || i == other) ball(grid(i), 11);
      else spot(grid(i));
    }
    // The crosshair glides from the centre to the aim cell during the first 1/1.6 of each step,
    // then rests there.
    return lerp(c, grid(aim), smooth(clamp01(1.6f * st.f)));
  }

  // A ball swaying along p(v) = (x + w (0.14 + 0.72 v), C.y + amp h sin(2π waves v)).
  Point draw_wave(float amp, float waves) const {
    auto p = [&](float v) {
      return Point{r.x + r.w * (0.14f + 0.72f * v), c.y + amp * r.h * std::sin(2 * kPi * waves * v)};
    };
    for (int i = 0; i < 24; ++i) {
      const Point d = p(static_cast<float>(i) / 23);
      push_disc(dl, d.x, d.y, 1.6f, with_alpha(kWhite, 0.07f * a), 0);
    }
    const float v = 0.5f + 0.5f * std::sin(0.9f * t);
    ball(p(v), 12);
    // The crosshair trails just behind the ball along its path, never before the path's start.
    return p(std::fmax(v - 0.012f, 0.0f));
  }

  Point draw_flick() const {
    const Step st = step_at(1.1f, t);
    const Point left{r.x + 0.24f * r.w, c.y}, right{r.x + 0.76f * r.w, c.y};
    // The crosshair sweeps to the newly popped ball during the first 0.32 of each step, to the
    // left point on even steps and the right on odd ones.
    const float e = smooth(clamp01(st.f / 0.32f));
    if (st.k % 2 == 0) {
      ball(left, 13 * pop(st.f));
      spot(right);
      return lerp(right, left, e);
    }
    spot(left);
    ball(right, 13 * pop(st.f));
    return lerp(left, right, e);
  }

  void ring(float radius, float alpha_ring, float width) const {
    const float q = radius;
    const float radii[4] = {q, q, q, q};
    push_rect(dl, Rect{c.x - q, c.y - q, 2 * q, 2 * q}, radii, with_alpha(kWhite, alpha_ring), -width, 0);
  }

  Point draw_precision() const {
    // A ring is drawn only when its radius exceeds half a pixel, so a very small card shows just
    // the ball.
    for (const float rr : {0.26f * s, 0.13f * s})
      if (rr > 0.5f) ring(rr + 0.6f, 0.1f * a, 1.2f);
    const Point p{c.x + 4 * std::sin(0.8f * t), c.y + 3 * std::cos(1.1f * t)};
    ball(p, 5.5f);
    return p;
  }

  Point draw_reaction() const {
    const Step st = step_at(0.8f, t);
    // The target pops up on every third step; in between, only a faint ring marks where it will
    // appear.
    if (st.k % 3 == 0) ball(c, 18 * pop(st.f));
    else ring(16.75f, 0.07f * a, 1.5f);
    return c;
  }
};

}  // namespace

void draw_card_preview(DrawList& dl, const Rect& rect, std::uint64_t kind, float t, const Color& color, float alpha) {
  const float a = clamp01(alpha);
  const float x = rect.x, y = rect.y, w = rect.w, h = rect.h;

  fill_bordered_rect(dl, rect, 16, with_alpha(kWhite, 0.07f * a), Color{0.055f, 0.059f, 0.071f, a});
  push_clip(dl, Rect{x + 1, y + 1, std::fmax(w - 2, 0.0f), std::fmax(h - 2, 0.0f)}, 15);

  if (0.42f * w > 0)
    push_disc(dl, x + 0.5f * w, y + 0.42f * h, 0.42f * w, with_alpha(color, clamp01(0.13f * alpha) * color.a), 0.3f * w);
  if (0.6f * w > 0)
    push_disc(dl, x + 0.5f * w, y + 0.95f * h, 0.6f * w, with_alpha(color, clamp01(0.06f * alpha) * color.a), 0.4f * h);

  // The floor: bands crowding toward the horizon, lines fanning out toward the viewer.
  const float y0 = y + 0.7f * h;
  const float square[4] = {0, 0, 0, 0};
  for (int k = 0; k <= 5; ++k) {
    const float u = static_cast<float>(k) / 5;
    push_rect(dl, Rect{x, y0 + 0.3f * h * u * u, w, 1}, square, with_alpha(kWhite, a * (0.035f + 0.006f * static_cast<float>(k))),
              0, 0);
  }
  for (int i = -6; i <= 6; ++i) {
    const float fi = static_cast<float>(i);
    draw_line(dl, x + 0.5f * w + 0.06f * w * fi, y0, x + 0.5f * w + 0.22f * w * fi, y + h, 1, with_alpha(kWhite, 0.035f * a));
  }

  // The scene centre sits at 40% of the height, and its size is the smaller of the height and 0.6
  // of the width.
  const Scene scene{dl, rect, t, color, alpha, a, {x + 0.5f * w, y + 0.4f * h}, std::fmin(h, 0.6f * w)};
  Point aim{};
  // Kind 4 and any unlisted value draw the reaction scene. Kind 5 is a flatter wave than kind 1,
  // with 2.5 waves across the card instead of one.
  switch (kind) {
    case 0: aim = scene.draw_grid(); break;
    case 1: aim = scene.draw_wave(0.18f, 1); break;
    case 2: aim = scene.draw_flick(); break;
    case 3: aim = scene.draw_precision(); break;
    case 5: aim = scene.draw_wave(0.06f, 2.5f); break;
    default: aim = scene.draw_reaction(); break;
  }
  draw_crosshair(dl, aim.x, aim.y, kPreviewCrosshair, kTextPrimary, 0, 1, 0.9f * alpha);
  pop_clip(dl);
}

}  // namespace kavix
