/*
 * Turns the segment into one rounded rectangle laid flat about the segment's midpoint, which
 * push_rect then turns by the segment's angle.
 */
#include "kit/line.h"

#include <cmath>

namespace kavix {

void draw_line(DrawList& dl, float x0, float y0, float x1, float y1, float thickness, const Color& color) {
  const float dx = x1 - x0, dy = y1 - y0;
  // The 0.01 floor keeps the rect non-empty when both endpoints coincide.
  const float len = std::fmax(std::hypot(dx, dy), 0.01f);
  const float mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  const float r = thickness / 2;
  const float radii[4] = {r, r, r, r};
  push_rect(dl, Rect{mx - len / 2, my - thickness / 2, len, thickness}, radii, color, 0, std::atan2(dy, dx));
}

}  // namespace kavix
