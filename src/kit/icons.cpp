/*
 * Each icon is a function of an At, which offsets local coordinates from the icon's centre, so the
 * shapes are written around (0, 0) with y down. draw_icon builds one At and switches on the enum;
 * a value outside the twelve cases draws nothing. Filled shapes are made from strokes: the play
 * triangle from 23 vertical lines, and the filled star from fans of lines out of its centre,
 * followed by its outline.
 */
#include "kit/icons.h"

#include <cmath>

#include "base/angles.h"
#include "kit/line.h"
#include "kit/shapes.h"

namespace kavix {
namespace {


// Offsets from the icon's centre.
struct At {
  // References to the caller's list and colour, valid only for the draw_icon call that builds this
  // At.
  DrawList& dl;
  float x, y;
  const Color& c;

  void line(float x0, float y0, float x1, float y1, float t) const { draw_line(dl, x + x0, y + y0, x + x1, y + y1, t, c); }
  void disc(float cx, float cy, float r) const { push_disc(dl, x + cx, y + cy, r, c, 0); }
  // q is the radius of all four corners and s the stroke width, which is passed to push_rect
  // negated.
  void outline(float x0, float y0, float w, float h, float q, float s) const {
    const float radii[4] = {q, q, q, q};
    push_rect(dl, Rect{x + x0, y + y0, w, h}, radii, c, -s, 0);
  }
  void arc(float cx, float cy, float r, float t, float a0, float sweep) const {
    draw_arc(dl, x + cx, y + cy, r, t, a0, sweep, c);
  }
};

// Point k of the star about (0, 0.8): outer radius 7.6 on even k, inner 3.42 on odd k.
void star_point(int k, float& px, float& py) {
  // The angle starts at −π/2 (up, with y down) and steps 36°: k = 0 gives (0, −6.8), and k = 1
  // gives about (2.01, −1.97).
  const float r = (k % 2 == 0) ? 7.6f : 3.42f;
  const float a = -kPi / 2 + static_cast<float>(k) * kPi / 5;
  px = r * std::cos(a);
  py = 0.8f + r * std::sin(a);
}

void star_outline(const At& at) {
  // The modulo joins point 9 back to point 0 to close the outline.
  for (int k = 0; k < 10; ++k) {
    float x0, y0, x1, y1;
    star_point(k, x0, y0);
    star_point((k + 1) % 10, x1, y1);
    at.line(x0, y0, x1, y1, 1.4f);
  }
}

void draw_play(const At& at) {
  // u runs 0..1 over 23 strokes; x goes from −4.5 to 6.5 while the half-height 6.5 (1 − u) shrinks
  // to 0 at the tip.
  for (int i = 0; i <= 22; ++i) {
    const float u = static_cast<float>(i) / 22;
    at.line(-4.5f + 11 * u, -6.5f * (1 - u), -4.5f + 11 * u, 6.5f * (1 - u), 1.1f);
  }
}

void draw_drills(const At& at) {
  // Four squares of side 6.8 centred at ±4, which leaves a gap of 1.2 between neighbours.
  for (const auto& [cx, cy] : {std::pair{-4.0f, -4.0f}, {4.0f, -4.0f}, {-4.0f, 4.0f}, {4.0f, 4.0f}})
    at.outline(cx - 3.4f, cy - 3.4f, 6.8f, 6.8f, 2, 1.5f);
}

void draw_progress(const At& at) {
  at.line(-7.5f, 5, -2.5f, -0.5f, 1.7f);
  at.line(-2.5f, -0.5f, 1, 2.5f, 1.7f);
  at.line(1, 2.5f, 7.5f, -5, 1.7f);
  at.disc(7.5f, -5, 2.2f);
}

void draw_leaderboard(const At& at) {
  at.outline(-8.6f, -0.5f, 5.2f, 7, 1.6f, 1.5f);
  at.outline(-2.6f, -6.5f, 5.2f, 13, 1.6f, 1.5f);
  at.outline(3.4f, -3, 5.2f, 9.5f, 1.6f, 1.5f);
}

void draw_signature(const At& at) {
  at.arc(0, 1.5f, 8, 1.7f, -1.15f * kPi, 1.3f * kPi);
  at.arc(0, 1.5f, 5.4f, 1.7f, -1.2f * kPi, 1.55f * kPi);
  at.arc(0, 1.5f, 2.8f, 1.7f, -1.25f * kPi, 1.5f * kPi);
  at.line(0, 0.5f, 0, 5.5f, 1.7f);
}

void draw_settings(const At& at) {
  at.line(-7.5f, -3.5f, 7.5f, -3.5f, 1.7f);
  at.line(-7.5f, 4, 7.5f, 4, 1.7f);
  at.disc(3, -3.5f, 3.2f);
  at.disc(-3, 4, 3.2f);
}

void draw_quit(const At& at) {
  // The sweep of 2π − 1.5 leaves a 1.5 rad gap centred on −π/2, the angle at which the stem is
  // drawn through it.
  at.arc(0, 0, 6.5f, 1.7f, -kPi / 2 + 0.75f, 2 * kPi - 1.5f);
  at.line(0, -8, 0, -1, 1.7f);
}

void draw_search(const At& at) {
  // A square of side 12.1 with corner radius 6.05 is a circle of radius 6.05 centred at (−1.5,
  // −1.5).
  at.outline(-1.5f - 6.05f, -1.5f - 6.05f, 12.1f, 12.1f, 6.05f, 1.7f);
  at.line(2.3f, 2.3f, 6.8f, 6.8f, 2);
}

void draw_star_filled(const At& at) {
  for (int k = 0; k < 10; ++k) {
    float x0, y0, x1, y1;
    star_point(k, x0, y0);
    star_point((k + 1) % 10, x1, y1);
    // Seven strokes per edge fan out from the centre (0, 0.8) to evenly spaced points on that
    // edge, 70 strokes in all, filling the star.
    for (int j = 0; j <= 6; ++j) {
      const float f = static_cast<float>(j) / 6;
      at.line(0, 0.8f, x0 + f * (x1 - x0), y0 + f * (y1 - y0), 1.2f);
    }
  }
  star_outline(at);
}

void draw_random(const At& at) {
  at.line(-7.5f, -4, -3, -4, 1.7f);
  at.line(-3, -4, 3, 4, 1.7f);
  at.line(3, 4, 7, 4, 1.7f);
  at.line(-7.5f, 4, -3, 4, 1.7f);
  at.line(-3, 4, 3, -4, 1.7f);
  at.line(3, -4, 7, -4, 1.7f);
  at.line(4.5f, -6.5f, 7.5f, -4, 1.7f);
  at.line(4.5f, -1.5f, 7.5f, -4, 1.7f);
  at.line(4.5f, 1.5f, 7.5f, 4, 1.7f);
  at.line(4.5f, 6.5f, 7.5f, 4, 1.7f);
}

void draw_streak(const At& at) {
  for (int i = 0; i <= 12; ++i) {
    const float u = static_cast<float>(i) / 12;
    // The width tapers as (1 − u)^0.7 and the sine adds a bulge; the radius is floored at 0.6
    // before the ×0.75. At u = 0, r = 0.75 × 5.2 × 1 = 3.9; at u = 1, r = 0.45.
    const float w = 5.2f * std::pow(1 - u, 0.7f);
    const float r = 0.75f * std::fmax(w * (0.45f * (1 - u) + 0.55f + 0.45f * std::fmax(std::sin(kPi * u), 0.0f)), 0.6f);
    // The discs climb from y 5 to y −8 and sway left and right by at most 0.6.
    at.disc(0.6f * std::sin(5 * u), 5 - 13 * u, r);
  }
}

}  // namespace

// The switch has no default, so an out-of-range value pushes nothing.
void draw_icon(DrawList& dl, Icon icon, float x, float y, const Color& color) {
  const At at{dl, x, y, color};
  switch (icon) {
    case Icon::Play: draw_play(at); break;
    case Icon::Drills: draw_drills(at); break;
    case Icon::Progress: draw_progress(at); break;
    case Icon::Leaderboard: draw_leaderboard(at); break;
    case Icon::Signature: draw_signature(at); break;
    case Icon::Settings: draw_settings(at); break;
    case Icon::Quit: draw_quit(at); break;
    case Icon::Search: draw_search(at); break;
    case Icon::Star: star_outline(at); break;
    case Icon::StarFilled: draw_star_filled(at); break;
    case Icon::Random: draw_random(at); break;
    case Icon::Streak: draw_streak(at); break;
  }
}

}  // namespace kavix
