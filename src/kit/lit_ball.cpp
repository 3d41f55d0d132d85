/*
 * Fakes a lit sphere with layered discs. draw_lit_ball derives a light strength k and an on-screen
 * offset toward the light, then stacks a base, a bounce, a body, a highlight and a rim arc inside
 * a round clip. A specular spot placed by the half vector between light and view goes on top.
 * draw_lit_target is the same call with no glow and a straight-on view.
 */
#include "kit/lit_ball.h"

#include <cmath>

#include "base/angles.h"
#include "kit/colors.h"
#include "kit/shapes.h"

namespace kavix {
namespace {


// Scales only the RGB channels by f, each capped at 1, and sets alpha to a; the dark base and the
// bounce light use it.
Color rgb_times(const Color& c, float f, float a) {
  return Color{std::fmin(f * c.r, 1.0f), std::fmin(f * c.g, 1.0f), std::fmin(f * c.b, 1.0f), a};
}

}  // namespace

void draw_lit_ball(DrawList& dl, float cx, float cy, float r, const Color& color, float alpha, float glow,
                   const Direction& light, const Direction& view) {
  // The negated comparisons also return when the radius or alpha is NaN.
  if (!(r > 0.5f) || !(alpha > 0)) return;

  // Tint every channel toward 1 by 12 % of the glow.
  const float tint = 0.12f * glow;
  const Color c{color.r + (1 - color.r) * tint, color.g + (1 - color.g) * tint, color.b + (1 - color.b) * tint,
                color.a + (1 - color.a) * tint};
  // Outer glow and halo.
  if (glow > 0.01f) push_disc(dl, cx, cy, 1.25f * r, with_alpha(c, std::fmin(1.0f, 0.35f * glow * alpha) * c.a), 0.9f * r);
  push_disc(dl, cx, cy, 1.05f * r, with_alpha(c, std::fmin(1.0f, 0.16f * alpha) * c.a), 0.6f * r);
  // Too small to shade.
  if (r < 3) {
    push_disc(dl, cx, cy, r, with_alpha(c, std::fmin(1.0f, alpha) * c.a), 0);
    return;
  }

  // Shading terms.
  const float lv = light[0] * view[0] + light[1] * view[1] + light[2] * view[2];
  // Maps the light·view cosine to 0..1 with an offset: lv ≤ −0.35 gives 0 and lv = 1 gives 1. The
  // preview light and view give lv ≈ 0.70, so k ≈ (0.70 + 0.35) / 1.35 ≈ 0.78.
  const float k = clamp01((std::fmax(-1.0f, std::fmin(lv, 1.0f)) + 0.35f) / 1.35f);
  // m is the light's length in the screen plane. The floor keeps a light pointing straight along z
  // from dividing by zero.
  const float m = std::fmax(std::hypot(light[0], light[1]), 0.0001f);
  const float reach = std::fmin((1.6f - k) * m, 1.0f);
  // (ox, oy) is the screen direction toward the light, scaled by reach, with y negated for
  // screen-down. For the preview light, m ≈ 0.71 and reach ≈ (1.6 − 0.78) × 0.71 ≈ 0.58.
  const float ox = light[0] / m * reach, oy = -light[1] / m * reach;
  Direction h{light[0] + view[0], light[1] + view[1], light[2] + view[2]};
  // The floor keeps opposite light and view vectors from dividing by zero when the half vector is
  // normalised.
  const float hl = std::fmax(std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]), 0.000001f);
  for (float& e : h) e /= hl;

  // Inside the ball's round clip.
  push_clip(dl, Rect{cx - r, cy - r, 2 * r, 2 * r}, r);
  // One pixel larger than the ball, so the dark base fills the clip right up to its antialiased
  // edge.
  push_disc(dl, cx, cy, r + 1, rgb_times(c, 0.2f, std::fmin(alpha, 1.0f) * c.a), 0);
  push_disc(dl, cx - 0.85f * r * ox, cy - 0.85f * r * oy, 0.55f * r,
            rgb_times(c, 0.7f, std::fmin(0.5f * alpha, 1.0f) * c.a), 0.55f * r);
  // The lit body's radius runs from 0.62r (k = 1) to 0.80r (k = 0).
  const float s = 0.18f * (1 - k) + 0.62f;
  push_disc(dl, cx + 0.48f * r * ox, cy + 0.48f * r * oy, s * r, with_alpha(c, clamp01((0.55f * k + 0.45f) * alpha) * c.a),
            (s + 0.1f) * r);
  const Color hi = toward_white_rgb(c, 0.3f);
  push_disc(dl, cx + 0.72f * r * ox, cy + 0.72f * r * oy, 0.3f * r,
            with_alpha(hi, clamp01((0.65f * k + 0.25f) * alpha) * (c.a + 0.3f * (1 - c.a))), 0.42f * r);
  Color rim{c.r + (1 - c.r) * 0.45f, c.g + (1 - c.g) * 0.45f, c.b + (1 - c.b) * 0.45f, c.a + (1 - c.a) * 0.45f};
  rim.a *= clamp01((0.25f * (1 - k) + 0.2f) * alpha);
  // The rim arc spans 0.85π, centred on the light's screen direction. Its thickness is 6 % of r,
  // kept between 1 and 2.5 px.
  draw_arc(dl, cx, cy, r - 0.8f, std::fmax(1.0f, std::fmin(0.06f * r, 2.5f)), std::atan2(oy, ox) - 0.425f * kPi,
           0.85f * kPi, rim);
  pop_clip(dl);

  // Specular spot, outside the clip.
  const float specular = view[0] * h[0] + view[1] * h[1] + view[2] * h[2];
  // No spot when the half vector turns nearly sideways to the view, or when it is NaN.
  if (!(specular > 0.05f)) return;
  const float t = clamp01((specular - 0.05f) / 0.4f);
  const float f = std::fmax(1.4f * std::hypot(h[0], h[1]), 0.0001f);
  const float scale = 1.4f * std::fmin(f, 0.82f) / f;
  // The spot lies r × min(1.4 × |h_xy|, 0.82) from the centre, because scale cancels f. This keeps
  // the spot inside the ball.
  const float px = cx + r * h[0] * scale, py = cy - r * h[1] * scale;
  push_disc(dl, px, py, 0.14f * r, with_alpha(kWhite, clamp01(0.55f * alpha * t)), 0.16f * r);
  push_disc(dl, px, py, std::fmax(0.07f * r, 1.0f), with_alpha(kWhite, clamp01(0.9f * alpha * t)), 0);
}

void draw_lit_target(DrawList& dl, float cx, float cy, float r, const Color& color, float alpha,
                     const Direction& light) {
  draw_lit_ball(dl, cx, cy, r, color, alpha, 0, light, kPreviewView);
}

}  // namespace kavix
