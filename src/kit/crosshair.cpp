/*
 * Turns a CrosshairStyle into capsules and discs at (cx, cy). The shape picks the arms, a prefix
 * of the right, left, down, up table, and whether a centre dot is drawn; all distances are then
 * scaled once. With outline on, a black pass goes first, thicker and one unit longer at each end
 * of every arm, so the coloured pass lands on top of it.
 */
#include "kit/crosshair.h"

#include <cmath>
#include <span>

#include "kit/colors.h"
#include "kit/line.h"
#include "kit/shapes.h"

namespace kavix {
namespace {

struct Arm {
  float x, y;
};
// Screen directions (y down): right, left, down, up.
constexpr Arm kArms[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// T takes the first three entries, which drops only the upward arm; Dot, Circle and any other
// shape get an empty span, so draw_arms pushes nothing for them.
std::span<const Arm> arms_of(CrosshairShape shape) {
  switch (shape) {
    case CrosshairShape::Cross:
    case CrosshairShape::CrossDot: return {kArms, 4};
    case CrosshairShape::T: return {kArms, 3};
    default: return {};
  }
}

// Circle returns false here because its dot is drawn in the circle branch from style.centre_dot,
// so the final disc below is not pushed a second time.
bool draws_centre_dot(const CrosshairStyle& st) {
  switch (st.shape) {
    case CrosshairShape::Dot:
    case CrosshairShape::CrossDot: return true;
    case CrosshairShape::Circle: return false;  // its dot goes with its ring
    default: return st.centre_dot;
  }
}

void draw_arms(DrawList& dl, float cx, float cy, std::span<const Arm> arms, float from, float to, float thickness,
               const Color& color) {
  for (const Arm& d : arms) draw_line(dl, cx + d.x * from, cy + d.y * from, cx + d.x * to, cy + d.y * to, thickness, color);
}

}  // namespace

void draw_crosshair(DrawList& dl, float cx, float cy, const CrosshairStyle& style, const Color& color, float spread,
                    float scale, float alpha) {
  const float s = scale;
  const float sp = style.spread ? spread : 0.0f;
  const float inner = (style.gap + sp) * s;
  const float outer = inner + style.length * s;
  const float l = style.thickness * s;
  // The dot radius is half the thickness but at least 1, then ×1.6 for the Dot shape: thickness 2
  // at scale 1 gives 1, or 1.6 as a Dot.
  const float o = std::fmax(l / 2, 1.0f) * (style.shape == CrosshairShape::Dot ? 1.6f : 1.0f);
  // The ring sits halfway along where an arm would be, with the gap floored at 1: gap 4, length 6,
  // no spread, scale 1 gives 4 + 3 = 7.
  const float ring = (sp + std::fmax(style.gap, 1.0f) + style.length / 2) * s;
  const bool circle = style.shape == CrosshairShape::Circle;
  const std::span<const Arm> arms = arms_of(style.shape);
  const bool dot = draws_centre_dot(style);

  if (style.outline) {
    const Color black = with_alpha(kBlack, 0.6f * alpha * style.opacity);
    // The outline widens by at least 1 px on each side, so c is the arm thickness plus twice that.
    const float grow = std::fmax(s, 1.0f);
    const float c = l + 2 * grow;
    draw_arms(dl, cx, cy, arms, inner - 1, outer + 1, c, black);
    if (dot) push_disc(dl, cx, cy, o + grow, black, 0);
    if (circle && ring > 0.5f) push_ring(dl, cx, cy, ring, c, black);
  }

  // Alpha × opacity is clamped to 0..1 and then multiplied by the colour's own alpha.
  const Color k = with_alpha(color, clamp01(alpha * style.opacity) * color.a);
  draw_arms(dl, cx, cy, arms, inner, outer, l, k);
  if (circle) {
    if (ring > 0.5f) push_ring(dl, cx, cy, ring, l, k);
    if (style.centre_dot && o > 0) push_disc(dl, cx, cy, o, k, 0);
  }
  if (dot && o > 0) push_disc(dl, cx, cy, o, k, 0);
}

}  // namespace kavix
