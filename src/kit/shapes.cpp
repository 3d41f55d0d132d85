/*
 * Builds every shape from push_rect commands through push_plain, which gives all four corners one
 * radius. Sized rectangles pass their radius through corner_rule_radius first. Discs, arcs,
 * diamonds and blurred blobs send theirs unchanged. Negative blur gives rings and outlines a band
 * inside the edge. The two card functions each push one clip and pop it before returning, and
 * area_fill runs its work inside profiled.
 */
#include "kit/shapes.h"

#include <cmath>
#include <numbers>

#include "base/angles.h"
#include "kit/colors.h"
#include "kit/line.h"
#include "kit/lit_ball.h"
#include "kit/profiler.h"
#include "kit/text.h"

namespace kavix {
namespace {


// Gives all four corners the same radius, as given: no corner rule is applied here.
void push_plain(DrawList& dl, const Rect& rect, float radius, const Color& color, float blur, float rotation) {
  const float radii[4] = {radius, radius, radius, radius};
  push_rect(dl, rect, radii, color, blur, rotation);
}

// The rect pushed as a clip after its sizes are floored at 0.
void push_clip_nonnegative(DrawList& dl, Rect r, float radius) {
  // inset1 makes sizes negative for rects under 2 px, and the clip gets a zero size instead.
  r.w = std::fmax(r.w, 0.0f);
  r.h = std::fmax(r.h, 0.0f);
  push_clip(dl, r, radius);
}

// Shrinks the rect by 1 px on every side. A side under 2 px comes out negative.
Rect inset1(const Rect& r) { return Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2}; }

}  // namespace

// ---------------------------------------------------------------- [SECTION] corner rule and primitives

float corner_rule_radius(float w, float h, float r) {
  // Each step keeps the earlier value when the comparison meets a NaN.
  if (w / 2 < r) r = w / 2;
  if (h / 2 < r) r = h / 2;
  // A negative radius becomes 0, and so does a NaN one, because the comparison fails.
  r = r > 0 ? r : 0.0f;
  const float meet = (w < h ? w : h) / 2 - 0.5f;
  // For example, 100 × 40 with r 12: meet is 19.5, and 12 lies between 6 and 19.5, so −12 is sent.
  // For 40 × 40 with r 30, r becomes 20 ≥ 19.5, so +20 is sent. r 4 sends +4.
  return (r >= meet || r < 6) ? r : -r;
}

void push_rounded_rect(DrawList& dl, const Rect& rect, float radius, const Color& color, float blur) {
  push_plain(dl, rect, corner_rule_radius(rect.w, rect.h, radius), color, blur, 0);
}

void push_disc(DrawList& dl, float cx, float cy, float r, const Color& color, float blur) {
  push_plain(dl, Rect{cx - r, cy - r, 2 * r, 2 * r}, r, color, blur, 0);
}

void push_ring(DrawList& dl, float cx, float cy, float rho, float s, const Color& color) {
  // For example, rho 10 and s 2 give a disc of radius 11 with a 2 px band, covering radii 9 to 11.
  push_disc(dl, cx, cy, rho + s / 2, color, -s);
}

// ---------------------------------------------------------------- [SECTION] rectangles and cards

void fill_rounded_rect(DrawList& dl, const Rect& rect, float radius, const Color& color) {
  push_rounded_rect(dl, rect, radius, color, 0);
}

void stroke_rounded_rect(DrawList& dl, const Rect& rect, float radius, const Color& color) {
  // A blur of −1 keeps only a 1 px band inside the edge, which is the outline.
  push_rounded_rect(dl, rect, radius, color, -1);
}

void fill_pill(DrawList& dl, const Rect& rect, const Color& color) {
  fill_rounded_rect(dl, rect, std::fmin(rect.w, rect.h) / 2, color);
}

void stroke_pill(DrawList& dl, const Rect& rect, const Color& color) {
  stroke_rounded_rect(dl, rect, std::fmin(rect.w, rect.h) / 2, color);
}

void fill_bordered_rect(DrawList& dl, const Rect& rect, float radius, const Color& border, const Color& fill) {
  fill_rounded_rect(dl, rect, radius, border);
  // The inner radius of radius − 1 keeps the fill's corners concentric with the border's. The
  // corner rule clamps it at 0.
  fill_rounded_rect(dl, inset1(rect), radius - 1, fill);
}

void draw_card_scrim(DrawList& dl, const Rect& rect, float radius) {
  // The clip radius is floored at 0 for radii under 1.
  push_clip_nonnegative(dl, inset1(rect), std::fmax(radius - 1, 0.0f));
  const float w = 0.62f * rect.w, h = 0.86f * rect.h;
  const float r = std::fmax(std::fmin(0.43f * rect.h, 0.31f * rect.w), 0.0f);
  // The blob is 62 % of the card wide and begins 12 % of its own width left of the card, so its
  // left end falls outside and is clipped. It is 86 % of the card tall, centred, with a blur of 22
  // % of the card height.
  push_plain(dl, Rect{rect.x - 0.12f * w, rect.y + (rect.h - h) / 2, w, h}, r, with_alpha(kBackground, 0.78f),
             0.22f * rect.h, 0);
  pop_clip(dl);
}

void draw_glow_card(DrawList& dl, const Rect& rect, const Color& accent, float alpha) {
  const float t = clamp01(alpha);
  const float r = std::fmax(0.0f, std::fmin(std::fmin(rect.w / 2, 18.0f), rect.h / 2));
  // RGB moves 22 % from white toward the accent, and alpha moves 22 % from 0.12 toward the
  // accent's alpha. An opaque accent gives 0.12 + 0.22 × 0.88 ≈ 0.31, times t.
  const Color hairline{1 + 0.22f * (accent.r - 1), 1 + 0.22f * (accent.g - 1), 1 + 0.22f * (accent.b - 1),
                       (0.12f + 0.22f * (accent.a - 0.12f)) * t};
  fill_rounded_rect(dl, rect, r, hairline);
  const Rect inner = inset1(rect);
  // The cap of 17 is 18 − 1, keeping the inner corners concentric with the hairline's.
  const float ri = std::fmax(0.0f, std::fmin(std::fmin(inner.w / 2, 17.0f), inner.h / 2));
  fill_rounded_rect(dl, inner, ri, with_alpha(kCardFill, t));
  push_clip_nonnegative(dl, inner, 17);
  const float gr = std::fmax(0.0f, std::fmin(0.4f * rect.w, 50.0f));
  // The glow blob starts 70 px above the card and is 110 px tall, so only its lower 40 px, plus
  // the 60 px feather, reach inside the clip.
  push_plain(dl, Rect{rect.x + 0.1f * rect.w, rect.y - 70, 0.8f * rect.w, 110}, gr,
             with_alpha(accent, clamp01(0.07f * alpha) * accent.a), 60, 0);
  pop_clip(dl);
}

// ---------------------------------------------------------------- [SECTION] discs, arcs and marks

void fill_circle(DrawList& dl, float cx, float cy, float radius, const Color& color) {
  if (radius > 0) push_disc(dl, cx, cy, radius, color, 0);
}

void fill_diamond(DrawList& dl, float cx, float cy, float size, const Color& color) {
  // A side of √2 × size gives a tip-to-tip span of 2 × size once turned 45°. The highlight square
  // is 42 % of that side, shifted 0.2 × size up and left.
  const float g = std::numbers::sqrt2_v<float> * size;
  push_plain(dl, Rect{cx - g / 2, cy - g / 2, g, g}, 0.12f * g, color, 0, kPi / 4);
  const float g2 = 0.42f * g;
  const float hx = cx - 0.2f * size, hy = cy - 0.2f * size;
  push_plain(dl, Rect{hx - g2 / 2, hy - g2 / 2, g2, g2}, 0.12f * g2, toward_white_rgb(color, 0.45f), 0, kPi / 4);
}

void draw_arc(DrawList& dl, float cx, float cy, float radius, float thickness, float start, float sweep,
              const Color& color) {
  if (!(radius > 0.5f)) return;
  // For example, a 1.6π sweep (≈ 5.03) at radius 20 gives trunc(20.1) = 20 segments. Radius 2
  // gives 2, raised to the minimum of 6.
  const float segments = std::fmax(6.0f, std::fmin(std::trunc(std::fabs(sweep) * radius / 5), 160.0f));
  const int n = static_cast<int>(segments);
  const float step = sweep / static_cast<float>(n);
  // Each capsule spans its step's arc length plus 0.6 × thickness, so neighbouring capsules
  // overlap and leave no gaps.
  const float len = 0.6f * thickness + std::fabs(step) * radius;
  for (int i = 0; i < n; ++i) {
    const float a = start + (static_cast<float>(i) + 0.5f) * step;
    const float px = cx + std::cos(a) * radius, py = cy + std::sin(a) * radius;
    // Turning by a + π/2 lays the capsule along the tangent at angle a.
    push_plain(dl, Rect{px - len / 2, py - thickness / 2, len, thickness}, thickness / 2, color, 0, a + kPi / 2);
  }
}

void draw_logo_mark(DrawList& dl, float cx, float cy, float radius, float alpha, float rotation) {
  const float a = clamp01(alpha);
  // The ring is the arc operation with the mark's fixed sweep; its segment count is the same.
  draw_arc(dl, cx, cy, radius, 0.34f * radius, rotation - 0.8726646f, 1.6f * kPi, with_alpha(kTextPrimary, a));
  fill_circle(dl, cx, cy, 0.3f * radius, with_alpha(kAccent, a));
}

void draw_ball_shadow(DrawList& dl, float cx, float cy, float radius, float alpha) {
  if (!(radius > 0.5f)) return;
  const float r = radius;
  if (0.92f * r > 0) push_disc(dl, cx, cy, 0.92f * r, with_alpha(kBlack, 0.42f * alpha), 0.55f * r);
  if (0.55f * r > 0) push_disc(dl, cx, cy, 0.55f * r, with_alpha(kBlack, 0.3f * alpha), 0.35f * r);
}

void draw_shadowed_ball(DrawList& dl, float cx, float cy, float radius, const Color& color, float alpha) {
  // Half of the contact shadow's alphas (0.21 and 0.15), below the ball to the right.
  draw_ball_shadow(dl, cx + 0.3f * radius, cy + 0.42f * radius, radius, 0.5f * alpha);
  draw_lit_ball(dl, cx, cy, radius, color, alpha, 0, kPreviewLight, kPreviewView);
}

// ---------------------------------------------------------------- [SECTION] charts

void area_fill(DrawList& dl, std::span<const std::array<float, 2>> points, float baseline_y, float x_limit,
               float alpha) {
  // A return inside the lambda ends only the work; the profiler still records the commands and
  // time.
  profiled("area_fill", dl, [&] {
    if (points.size() < 2) return;
    const float x0 = points.front()[0];
    const float x_end = std::fmin(x_limit, points.back()[0]);
    // The negated comparison also rejects NaN ends.
    if (!(x0 < x_end) || !std::isfinite(x0) || !std::isfinite(x_end)) return;
    // Every layer starts at the line, so the band just under the line is covered by all 14 layers
    // and the part near the baseline by only the last. Opacity therefore fades toward the
    // baseline.
    const float q = clamp01(0.022f * alpha);
    const std::size_t last_seg = points.size() - 2;
    std::size_t i = 0;  // columns ascend, so the segment search resumes where the last one stopped
    for (std::uint64_t col = 0;; ++col) {
      const float c = x0 + 3.0f * static_cast<float>(col);
      if (!(c < x_end)) break;
      while (i < last_seg && !(c <= points[i + 1][0])) ++i;
      const auto& a = points[i];
      const auto& b = points[i + 1];
      // The column is sampled at its centre, c + 1.5. The 0.001 floor avoids dividing by zero when
      // two points share an x.
      const float u = clamp01((c + 1.5f - a[0]) / std::fmax(b[0] - a[0], 0.001f));
      const float yl = a[1] + u * (b[1] - a[1]);
      // Trims the last column so it ends at x_end.
      const float cw = std::fmin(x_end - c, 3.0f);
      const float d = baseline_y - yl;
      for (int j = 1; j <= 14; ++j) {
        const float f = static_cast<float>(j) / 14.0f;
        const Color col_j{kAccent.r - 0.3098039f * f, kAccent.g - 0.32188237f * f, kAccent.b + 0.10545098f * f, q};
        push_plain(dl, Rect{c, yl, cw, d * f}, 0, col_j, 0, 0);
      }
    }
  });
}

float draw_level_bars(DrawList& dl, float x, float y, std::uint8_t level, const Color& color, float alpha) {
  const float a = clamp01(alpha);
  constexpr float kHeights[3] = {5, 8, 11};
  for (int k = 1; k <= 3; ++k) {
    const float h = kHeights[k - 1];
    // Bar k is lit when level ≥ k: level 0 lights none, 2 lights the 5 and 8 px bars, and any
    // level of 3 or more lights all three.
    const Color c = level >= k ? with_alpha(color, color.a * a) : with_alpha(kWhite, 0.14f * a);
    push_plain(dl, Rect{x + 5.0f * static_cast<float>(k - 1), y - h, 3, h}, 1, c, 0, 0);
  }
  // The bars start at x, x + 5 and x + 10 and are 3 px wide, so they end at x + 13.
  return 13;
}

}  // namespace kavix
