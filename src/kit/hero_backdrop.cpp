/*
 * Makes a hairline border by filling the rounded rect with faint white, then clipping 1 px inside
 * it and painting that area near-black. Each sphere's position comes from its table entry, its
 * reveal value, the clock and the pointer. Each sphere is then five stacked discs: a soft shadow,
 * a dark rim, a light edge, the body, and a blurred dark core that leaves only a bright rim
 * showing.
 */
#include "kit/hero_backdrop.h"

#include <cmath>

#include "kit/colors.h"
#include "kit/shapes.h"

namespace kavix {
namespace {

struct Sphere {
  float dx, dy;  // home offset from the card centre, units, dy upward
  float r;       // radius, units
  float d;       // depth of the dark core, units
  float g;       // grey level
};

constexpr std::array<Sphere, kHeroSphereCount> kSpheres = {{
    {1.55f, 1.25f, 1.55f, 0.5f, 0.2f},
    {-1.6f, 1.05f, 1.42f, 0.42f, 0.16f},
    {1.25f, -1.5f, 1.62f, 0.46f, 0.26f},
    {-1.05f, -1.75f, 1.72f, 0.4f, 0.22f},
    {2.05f, -0.2f, 1.3f, 0.34f, 0.3f},
    {-2.1f, -0.25f, 1.36f, 0.34f, 0.24f},
    {0.25f, -2.42f, 2.12f, 0.26f, 0.34f},
}};

// An opaque cool grey of level k.
Color grey(float k) { return Color{std::fmin(0.9f * k, 1.0f), std::fmin(0.96f * k, 1.0f), std::fmin(1.06f * k, 1.0f), 1}; }

// Skips zero or negative radii, which the core disc reaches when its depth exceeds the sphere's
// radius.
void soft_disc(DrawList& dl, float cx, float cy, float r, const Color& c, float blur) {
  if (r > 0) push_disc(dl, cx, cy, r, c, blur);
}

}  // namespace

void draw_hero_backdrop(DrawList& dl, const Rect& rect, float radius, const std::array<float, kHeroSphereCount>& reveal,
                        float t, float px, float py) {
  const float x = rect.x, y = rect.y, w = rect.w, h = rect.h;
  fill_rounded_rect(dl, rect, radius, with_alpha(kWhite, 0.07f));
  const Rect inner{x + 1, y + 1, w - 2, h - 2};
  // The clip size is floored at 0 so a tiny card cannot give a negative clip, and its radius
  // shrinks by the 1 px inset.
  push_clip(dl, Rect{inner.x, inner.y, std::fmax(inner.w, 0.0f), std::fmax(inner.h, 0.0f)}, radius - 1);
  const float square[4] = {0, 0, 0, 0};
  push_rect(dl, inner, square, Color{0.027f, 0.0288f, 0.0318f, 1}, 0, 0);

  // A 340 × 170 card gives U = min(170, 200) = 170.
  const float U = std::fmin(h, w / 1.7f);
  const float mx = x + w / 2, my = y + h / 2;
  for (std::size_t i = 0; i < kSpheres.size(); ++i) {
    const Sphere& s = kSpheres[i];
    const float fi = static_cast<float>(i);
    const float v = std::fmax(reveal[i], 0.0f);
    // The floor on the length keeps the outward direction finite for a sphere homed at the centre.
    const float len = std::fmax(std::hypot(s.dx, s.dy), 0.001f);
    const float nx = s.dx / len, ny = s.dy / len;
    const float q = 0.012f * (fi + 1);
    // v weights the lean and drift, and (1 − v) weights the 2.6-unit push outward; at v = 0, X =
    // mx + U (dx + 2.6 nx). Y subtracts because dy points up while screen y points down.
    const float X = mx + U * (s.dx + q * px * v + 0.018f * std::sin(1.7f * fi + 0.21f * t) * v + 2.6f * nx * (1 - v));
    const float Y = my - U * (s.dy + q * py * v + 0.018f * std::cos(2.3f * fi + 0.17f * t) * v + 2.6f * ny * (1 - v));
    const float S = s.r * U;
    const float l = 0.72f * s.g + 0.03f;
    soft_disc(dl, X + 0.025f * U, Y + 0.055f * U, S + 0.155f * U, with_alpha(kBlack, 0.42f), 0.185f * U);
    soft_disc(dl, X, Y, S + 0.012f * U, with_alpha(kBlack, 0.38f), 0.022f * U);
    soft_disc(dl, X, Y, S, grey(l + 0.055f), 0);
    soft_disc(dl, X, Y, S - 0.005f * U, grey(l), 0);
    // The core is the radius minus 1.1 d U, blurred over that same width, so its soft edge fades
    // out at the sphere's rim.
    soft_disc(dl, X, Y, S - 1.1f * s.d * U, grey(0.04f * s.g + 0.03f), 1.1f * s.d * U);
  }
  pop_clip(dl);
}

}  // namespace kavix
