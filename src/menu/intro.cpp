#include "menu/intro.h"

// Index: springs and aim | layout and colours | burst and crosshair | the scene's layers, in
// drawing order | draw_intro.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "base/angles.h"
#include "base/count_text.h"
#include "base/number_text.h"
#include "base/numbers.h"
#include "kit/colors.h"
#include "kit/font_metrics.h"
#include "kit/line.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "menu/intro_clock.h"

namespace kavix {

// ---------------------------------------------------------------- [SECTION] springs and aim

float spring_rise(const IntroSpring& spring, float tau) {
  if (!(tau > 0)) return 0;
  const float wt = spring.omega * tau;
  return 1 - std::exp(-spring.a * tau) * (std::cos(wt) + spring.a_over_omega * std::sin(wt));
}

float smooth(float x) {
  const float c = clamp01(x);
  return c * c * (3 - 2 * c);
}

IntroAimPoints intro_aim_points(float w, float h) {
  const float s = std::fmin(h, 0.62f * w);
  const float cx = w / 2, cy = h / 2;
  return {{
      {cx - 0.40f * s, cy - 0.17f * s},
      {cx + 0.33f * s, cy - 0.25f * s},
      {cx + 0.42f * s, cy + 0.15f * s},
      {cx - 0.26f * s, cy + 0.23f * s},
      {cx, cy},
  }};
}

IntroPoint intro_aim_pos(float t, IntroPoint start, const IntroAimPoints& points) {
  IntroPoint aim = start;
  IntroPoint from = start;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const float step = spring_rise(kSpringAim, t - kIntroFlickTimes[k]);
    aim.x += (points[k].x - from.x) * step;
    aim.y += (points[k].y - from.y) * step;
    from = points[k];
  }
  return aim;
}

namespace {

// ---------------------------------------------------------------- [SECTION] layout and colours

constexpr float kDegree = kPi / 180;

constexpr Color kSpokeOrange{0.98635f, 0.60675f, 0.41845f, 1};  // light orange of the bursts' spokes
constexpr const Color& kOffWhite = kTextPrimary;
constexpr const Color& kStatusColor = kTextMuted;        // (0.604, 0.612, 0.639)
constexpr const Color& kPercentColor = kTextSecondary;   // (0.373, 0.380, 0.408)

constexpr std::array<float, 4> kTargetPopTimes = {0.16f, 0.44f, 0.72f, 1.00f};  // P1..P4 appear
constexpr float kCentrePopTime = 1.28f;
constexpr float kLastShot = kIntroShotTimes[4];
constexpr float kGridStep = 46;           // the dot field's spacing, px
constexpr int kIrisBars = 144;
constexpr std::string_view kWord = "Kavix";
constexpr float kWordSize = 62;           // font 1, px
constexpr float kWordTracking = -0.045f;
constexpr float kMarkRadius = 26;         // the ring's radius until the iris takes it over
constexpr float kWordGap = 50;            // from the mark's centre to the word's left end

// The layout values of one call: the window, its centre and diagonal, and the aim points.
struct Layout {
  float w, h;    // logical window size
  float cx, cy;  // centre
  float d;       // diagonal
  IntroAimPoints points;
};

Layout layout_of(float w, float h) { return Layout{w, h, w / 2, h / 2, std::hypot(w, h), intro_aim_points(w, h)}; }

float clamped_spring(const IntroSpring& spring, float tau) { return clamp01(spring_rise(spring, tau)); }

// An accent-orange disc: soft with a positive blur (a glow), an outline with a negative one.
void push_orange_disc(DrawList& dl, float x, float y, float radius, float blur, float alpha) {
  push_disc(dl, x, y, radius, with_alpha(kAccent, alpha), blur);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] burst and crosshair

void draw_intro_burst(DrawList& dl, float x, float y, float tau, float angle, bool big, float alpha) {
  if (!(tau >= 0) || !(alpha > 0)) return;
  const float life = big ? 0.55f : 0.42f;
  if (tau < life) {
    const float q = 1 - tau / life;
    const float reach = big ? 130.0f : 54.0f;
    const float radius = (1 - q * q * q) * reach + 11;
    push_orange_disc(dl, x, y, radius, -(q * 2.6f + 0.4f), clamp01(0.8f * q * alpha));
  }
  if (tau < 0.32f) {
    const float r = 1 - tau / 0.32f;
    const float inner = (1 - r * r) * 34 + 13, outer = inner + 12 * r;
    const Color spoke = with_alpha(kSpokeOrange, clamp01(r * alpha));
    for (int k = 0; k < 7; ++k) {
      const float a = angle + static_cast<float>(k) * 2 * kPi / 7;
      const float c = std::cos(a), s = std::sin(a);
      draw_line(dl, x + c * inner, y + s * inner, x + c * outer, y + s * outer, 2, spoke);
    }
  }
  if (tau < 0.24f) {
    const Color cross = with_alpha(kOffWhite, clamp01((1 - tau / 0.24f) * alpha));
    const float n = std::numbers::sqrt2_v<float> / 2;  // the diagonals' unit step
    for (const auto& [dx, dy] : {std::array{n, n}, std::array{-n, n}, std::array{-n, -n}, std::array{n, -n}})
      draw_line(dl, x + dx * 12, y + dy * 12, x + dx * 20, y + dy * 20, 2.5f, cross);
  }
}

void draw_intro_crosshair(DrawList& dl, float x, float y, float gap, float len, float alpha) {
  const Color outline = with_alpha(kBlack, 0.55f * alpha);
  const Color arm = with_alpha(kOffWhite, clamp01(alpha));
  for (const auto& [dx, dy] : {std::array{1.0f, 0.0f}, std::array{-1.0f, 0.0f}, std::array{0.0f, 1.0f},
                               std::array{0.0f, -1.0f}}) {
    const float x0 = x + dx * gap, y0 = y + dy * gap;
    const float x1 = x + dx * (gap + len), y1 = y + dy * (gap + len);
    draw_line(dl, x0, y0, x1, y1, 4.5f, outline);
    draw_line(dl, x0, y0, x1, y1, 2.5f, arm);
  }
}

namespace {

// ---------------------------------------------------------------- [SECTION] the scene's layers

// The background until the iris opens at kIntroMenuFrom; then 144 bars around the centre that
// cover everything outside a circle of radius R, a hole through which the menu shows. Returns R
// (0 before the iris).
float draw_iris(DrawList& dl, float t, const Layout& L) {
  const float R = t < kIntroMenuFrom ? 0.0f : L.d * spring_rise(kSpringIris, t - kIntroMenuFrom) * 0.62f + 26;
  const float square[4] = {0, 0, 0, 0};
  if (R < 1) {
    push_rect(dl, Rect{-4, -4, L.w + 8, L.h + 8}, square, kBackground, 0, 0);
  } else if (R <= L.d) {
    const float length = 1.1f * L.d;
    const float thickness = (1.1f * L.d + R) * 2 * 0.02182008f * 1.15f + 2;  // the outer end's share of a turn, widened
    const float centre = 0.55f * L.d + R;
    for (int i = 0; i < kIrisBars; ++i) {
      const float a = static_cast<float>(i) / kIrisBars * 2 * kPi;
      const float mx = L.cx + std::cos(a) * centre, my = L.cy + std::sin(a) * centre;
      push_rect(dl, Rect{mx - length / 2, my - thickness / 2, length, thickness}, square, kBackground, 0, a);
    }
  }
  return R;
}

// Round 3 px dots on a 46 px grid through the centre, shifted against the aim; a wave of light
// runs out from the aim at 1500 px/s and the field dims with distance from it.
void draw_dot_field(DrawList& dl, float t, const Layout& L, IntroPoint aim, float g) {
  const float ox = L.cx - 0.05f * (aim.x - L.cx), oy = L.cy - 0.05f * (aim.y - L.cy);
  const float half_d = L.d / 2;
  constexpr float kDot = 1.5f;
  constexpr int kMaxSteps = 400;  // per axis, each way: far beyond any window
  const int i0 = std::max(saturate_cast<int>(std::ceil((-kDot - ox) / kGridStep)), -kMaxSteps);
  const int i1 = std::min(saturate_cast<int>(std::floor((L.w + kDot - ox) / kGridStep)), kMaxSteps);
  const int j0 = std::max(saturate_cast<int>(std::ceil((-kDot - oy) / kGridStep)), -kMaxSteps);
  const int j1 = std::min(saturate_cast<int>(std::floor((L.h + kDot - oy) / kGridStep)), kMaxSteps);
  for (int j = j0; j <= j1; ++j) {
    const float y = oy + static_cast<float>(j) * kGridStep;
    for (int i = i0; i <= i1; ++i) {
      const float x = ox + static_cast<float>(i) * kGridStep;
      const float r = std::hypot(x - aim.x, y - aim.y);
      const float near = 1 - r / half_d;
      if (!(near > 0)) continue;
      const float since = t - r / 1500;
      const float wave = 0.35f * std::fmax(0.0f, 1 - std::fabs((since - 0.12f) / 0.12f)) + 0.15f;
      const float alpha = std::pow(near, 1.6f) * wave * smooth(since / 0.3f) * g;
      if (alpha > 0.004f) push_disc(dl, x, y, kDot, with_alpha(kWhite, alpha), 0);
    }
  }
}

// A soft orange light under the aim, brighter for a moment after the last shot.
void draw_aim_glow(DrawList& dl, float t, IntroPoint aim, float f) {
  const float boost = t > kLastShot ? 1 + 1.6f * std::exp(-3 * (t - kLastShot)) : 1.0f;
  const float alpha = smooth((t - 0.1f) * 2) * f * 0.022f * boost;
  if (alpha > 0) push_orange_disc(dl, aim.x, aim.y, 220, 220, alpha);
}

// An orange target: its glow, then the shadowed ball.
void draw_target(DrawList& dl, float x, float y, float r, float alpha) {
  push_orange_disc(dl, x, y, 2.2f * r, 1.9f * r, clamp01(0.1f * alpha));
  draw_shadowed_ball(dl, x, y, r, kAccent, alpha);
}

// P1..P4 pop in, vanish within 0.05 s of their shots and leave their bursts.
void draw_targets(DrawList& dl, float t, const Layout& L, float g) {
  for (std::size_t k = 0; k < kTargetPopTimes.size(); ++k) {
    const IntroPoint& p = L.points[k];
    const float shot = kIntroShotTimes[k];
    const float r = 19 * spring_rise(kSpringPop, t - kTargetPopTimes[k]) * (1 - clamp01((t - shot) / 0.05f));
    if (r >= 0.3f) draw_target(dl, p.x, p.y, r, g);
    draw_intro_burst(dl, p.x, p.y, t - shot, 0.7f * static_cast<float>(k), false, g);
  }
}

// How far mark and word sit left of the centre: they slide so that together they are centred,
// and back from 2.6 s. Measures the word as the letters draw it.
float mark_slide(const DrawList& dl, float t) {
  const float W = dl.measurer != nullptr ? (measure_text(dl, 1, kWordSize, kWordTracking, kWord) + 76) / 2 : 38.0f;
  return spring_rise(kSpringSlide, t - 1.92f) * (1 - spring_rise(kSpringBack, t - 2.6f)) * (kMarkRadius - W);
}

// The fifth target in the centre: a target until its shot, then the mark's centre dot, shrinking
// away as the iris opens; its big burst.
void draw_centre_target(DrawList& dl, float t, float x, float y, float f) {
  const float r = spring_rise(kSpringPop, t - kCentrePopTime) *
                  (8 + 3 * (1 - spring_rise(kSpringShrink, t - kLastShot))) * (1 - smooth((t - 2.89f) / 0.3f));
  if (t < kLastShot) {
    if (r >= 0.3f) draw_target(dl, x, y, r, f);
  } else if (r > 0.2f) {
    push_orange_disc(dl, x, y, 2.6f * r, 2.25f * r, clamp01(0.45f * f));
    fill_circle(dl, x, y, r, with_alpha(kAccent, f));
  }
  draw_intro_burst(dl, x, y, t - kLastShot, 0.3f, true, f);
}

// The crosshair with its motion trail: three fading ghosts where the aim was 16, 32 and 48 ms
// ago and a faint streak from where it was 50 ms ago.
void draw_aim_crosshair(DrawList& dl, float t, const Layout& L, IntroPoint aim, float u) {
  const float v = smooth((t - 0.02f) / 0.2f) * (1 - smooth((t - 1.72f) / 0.22f));
  if (!(v > 0)) return;
  const float bloom = spring_rise(kSpringBloom, t - kLastShot);
  const float gap = 29 * bloom + (1 - spring_rise(kSpringClose, t)) * 26 + 7;
  const float len = (1 - 0.4f * bloom) * 10;
  const IntroPoint centre{L.cx, L.cy};
  for (int i = 1; i <= 3; ++i) {
    const IntroPoint ghost = intro_aim_pos(t - 0.016f * static_cast<float>(i), centre, L.points);
    const float dist = std::hypot(ghost.x - aim.x, ghost.y - aim.y);
    if (dist > 3)
      draw_intro_crosshair(dl, ghost.x, ghost.y, gap, len,
                           std::fmin(dist / 40, 1.0f) * (0.32f - 0.08f * static_cast<float>(i)) * v);
  }
  const IntroPoint from = intro_aim_pos(t - 0.05f, centre, L.points);
  const float streak = std::hypot(aim.x - from.x, aim.y - from.y);
  if (streak > 4)
    draw_line(dl, from.x, from.y, aim.x, aim.y, 2, with_alpha(kOffWhite, std::fmin(streak / 60, 1.0f) * 0.16f * v));
  draw_intro_crosshair(dl, aim.x + u, aim.y, gap, len, v);
}

// The ring mark: sweeps to 288°, then closes to a full turn while turning, and from
// kIntroMenuFrom becomes the iris's edge, thinning, over a faint orange halo.
void draw_mark(DrawList& dl, float t, float x, float y, float iris, float f) {
  const float radius = t < kIntroMenuFrom ? kMarkRadius : iris;
  const float thickness = 6 - 4.5f * std::fmin(spring_rise(kSpringIris, t - kIntroMenuFrom), 1.0f);
  const float sweep = std::fmin(288 * kDegree * spring_rise(kSpringSweep, t - 1.66f) +
                                    72 * kDegree * spring_rise(kSpringCloseRing, t - 2.6f),
                                2 * kPi);
  const float start = -50 * kDegree + 162 * kDegree * spring_rise(kSpringTurn, t - 2.6f);
  if (t >= kIntroMenuFrom) push_orange_disc(dl, x, y, radius + 7, -10, clamp01(0.1f * f));
  if (sweep > 0.02f) draw_arc(dl, x, y, radius, thickness, start, sweep, with_alpha(kOffWhite, f));
}

// "Kavix" beside the mark, letter by letter, each rising 30 px into place.
void draw_word(DrawList& dl, float t, float x, float cy) {
  if (t < 1.92f) return;
  const float fade = 1 - smooth((t - 2.58f) / 0.2f);
  const float baseline = cy + kit_font_metric(dl, 1).cap * kWordSize / 2;
  for (std::size_t i = 0; i < kWord.size(); ++i) {
    const float rise = spring_rise(kSpringLetter, t - 1.97f - 0.05f * static_cast<float>(i));
    const float alpha = clamp01(rise) * fade;
    if (!(alpha > 0)) continue;
    const float at = x + kWordGap + measure_text(dl, 1, kWordSize, kWordTracking, kWord.substr(0, i));
    draw_text(dl, 1, kWordSize, kWordTracking, at, baseline + (1 - rise) * 30, kWord.substr(i, 1),
              with_alpha(kOffWhite, alpha));
  }
}

// The status lines, one at a time above the bars.
struct StatusLine {
  float in, out;  // seconds; out < 0: the line stays
};
constexpr std::array<StatusLine, 6> kStatusLines = {{
    {0.0f, 0.52f}, {0.58f, 0.80f}, {kIntroHistoryShownAt, 1.08f}, {1.14f, 1.36f}, {1.42f, 1.62f}, {1.68f, -1.0f}}};

std::string status_text(std::size_t line, const IntroSummary& s) {
  switch (line) {
    case 0: return "Setting up";
    case 1: return count_text(s.drill_count, "drill", "drills") + " loaded";
    case 2:
      if (s.run_count == 0) return "No runs yet, fresh start";
      return count_text(s.run_count, "run", "runs") + " on record";
    case 3: return s.tier_name ? "You're " + *s.tier_name : "No rank yet, play a few drills";
    case 4: {
      std::string out = "Sens set to ";
      append_fixed<1>(out, s.cm360);
      return out + " cm/360";
    }
    default:
      return count_text(s.drill_count, "drill", "drills") + " ready";
  }
}

Color status_color(std::size_t line, const IntroSummary& s) {
  if (line == 3 && s.tier_name) return mix_rgb(kStatusColor, s.tier_color, 0.8f);
  if (line == kStatusLines.size() - 1) return kOffWhite;
  return kStatusColor;
}

void draw_status_line(DrawList& dl, float t, float cx, float y0, float b, const IntroSummary& summary) {
  for (std::size_t i = 0; i < kStatusLines.size(); ++i) {
    const StatusLine& line = kStatusLines[i];
    const float in = smooth((t - line.in) / 0.14f);
    const float out = line.out < 0 ? 1.0f : 1 - smooth((t - line.out) / 0.06f);
    const float alpha = in * out * b;
    if (!(alpha > 0)) continue;
    const std::string text = status_text(i, summary);
    const float width = measure_text(dl, 0, 14.5f, -0.01f, text);
    draw_text(dl, 0, 14.5f, -0.01f, cx - width / 2, y0 - 22 + (1 - in) * 8, text,
              with_alpha(status_color(i, summary), alpha));
  }
}

// Five bars that fill at the shots, flashing white and settling orange, the percentage beside
// them and the status line above.
void draw_bottom_block(DrawList& dl, float t, const Layout& L, float g, const IntroSummary& summary) {
  const float b = smooth((t - 0.15f) / 0.3f) * g;
  if (!(b > 0)) return;
  const float x0 = std::round(L.cx - 102);
  const float y0 = std::round(L.h - std::clamp(0.11f * L.h, 70.0f, 120.0f));
  float filled = 0;
  for (std::size_t i = 0; i < kIntroShotTimes.size(); ++i) {
    const float x = x0 + 42 * static_cast<float>(i);
    fill_rounded_rect(dl, Rect{x, y0, 36, 3}, 1.5f, with_alpha(kWhite, 0.12f * b));
    const float since = t - kIntroShotTimes[i];
    const float fill = clamped_spring(kSpringFill, since);
    filled += fill;
    if (fill > 0.01f) {
      const Rect bar{x, y0, 36 * fill, 3};
      fill_rounded_rect(dl, bar, 1.5f, with_alpha(kAccent, b));
      if (since >= 0 && since < 0.3f)
        fill_rounded_rect(dl, bar, 1.5f, with_alpha(kOffWhite, std::fmin(1.0f, 0.8f * (1 - since / 0.3f) * b)));
    }
  }
  std::string percent;
  append_int(percent, static_cast<int>(std::round(filled / 5 * 100)));
  percent += '%';
  draw_text(dl, 2, 11.5f, 0.06f, x0 + 218, y0 + 1.5f + kit_font_metric(dl, 2).cap * 11.5f / 2, percent,
            with_alpha(kPercentColor, b));
  draw_status_line(dl, t, L.cx, y0, b, summary);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] draw_intro

void draw_intro(DrawList& dl, float t, float w, float h, const IntroSummary& summary) {
  const float f = 1 - smooth((t - 3.09f) / 0.45f);  // the overall fade
  // Faded out: from here on the iris's hole (radius at least 0.6 × the diagonal) already holds
  // the whole window, so there is nothing left to draw at all.
  if (!(f > 0)) return;
  const Layout L = layout_of(w, h);
  const float iris = draw_iris(dl, t, L);
  const IntroPoint aim = intro_aim_pos(t, IntroPoint{L.cx, L.cy}, L.points);
  const float g = 1 - smooth((t - 2.74f) / 0.2f);  // dots, targets and bottom block fade from 2.74 s
  if (g > 0) draw_dot_field(dl, t, L, aim, g);
  draw_aim_glow(dl, t, aim, f);
  if (g > 0) draw_targets(dl, t, L, g);
  const float u = mark_slide(dl, t);
  draw_centre_target(dl, t, L.cx + u, L.cy, f);
  draw_aim_crosshair(dl, t, L, aim, u);
  draw_mark(dl, t, L.cx + u, L.cy, iris, f);
  draw_word(dl, t, L.cx + u, L.cy);
  draw_bottom_block(dl, t, L, g, summary);
}

}  // namespace kavix
