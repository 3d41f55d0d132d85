// The Aim tab.
//
// Index: model | area card | scatter card | flicks and distance card | the tab.
#include "results/aim_tab.h"

#include <algorithm>
#include <cmath>

#include "base/count_text.h"
#include "kit/colors.h"
#include "kit/line.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "results/results_cards.h"
#include "results/results_stats.h"

namespace kavix {
namespace {

// The note colour lies 20% of the way from muted toward primary text.
constexpr Color kCellNote = mix_rgb(kTextMuted, kTextPrimary, 0.2f);
// Corner radius of the clip around the scatter and flick plots.
constexpr float kPlotRadius = 12.0f;

// The plot of cards 2 and 3: the card inset by 16 px at the sides and the bottom, from below the
// caption.
Rect card_plot(const Rect& card) { return Rect{card.x + 16, card.y + 92, card.w - 32, std::fmax(card.h - 108, 1.0f)}; }

// Centres the text by measuring its width and starting half of that width left of cx.
void text_centred(DrawList& dl, std::uint32_t font, float size, float tracking, float cx, float y, std::string_view t,
                  const Color& c) {
  draw_text(dl, font, size, tracking, cx - measure_text(dl, font, size, tracking, t) / 2, y, t, c);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] model

Color heat_colour(float e) {
  // Heat from 0 to 0.5 blends green to amber, and from 0.5 to 1 amber to red; 0.75 lands halfway
  // between amber and red.
  e = clamp01(e);
  return e <= 0.5f ? mix_rgb(kGoodGreen, kAmber, e / 0.5f) : mix_rgb(kAmber, kBadRed, (e - 0.5f) / 0.5f);
}

AimModel aim_model(const Drill& d) {
  AimModel m;
  m.track = d.def.mode == Mode::Track;
  const std::array<AreaCell, 9> grid = area_grid(d);
  std::uint32_t total = 0;
  for (const AreaCell& c : grid) total += c.samples;
  // This only guards the share-of-run division; with no samples, no cell is present anyway.
  if (total == 0) total = 1;
  float sum = 0;
  std::size_t present = 0;
  for (std::size_t i = 0; i < 9; ++i) {
    const AreaCell& g = grid[i];
    AimCell& c = m.cells[i];
    // A cell counts only when it has the count its value divides by: samples for tracking, kills
    // for other drills.
    c.present = m.track ? g.samples > 0 : g.kills > 0;
    if (!c.present) continue;
    // Tracking cells hold the on-target fraction from 0 to 1; other cells hold the mean kill time
    // in ms.
    c.value = m.track ? static_cast<float>(g.on_target) / static_cast<float>(g.samples)
                      : g.kill_ms_sum / static_cast<float>(g.kills);
    sum += c.value;
    ++present;
    if (m.track) {
      c.value_text = fixed_text(c.value * 100, 0) + "%";
      c.note = fixed_text(static_cast<float>(g.samples) / static_cast<float>(total) * 100, 0) + "% of the run";
    } else {
      c.value_text = fixed_text(c.value, 0) + " ms";
      // Accuracy is kills over kills plus misses; kills is at least 1 here, so the divisor is
      // never zero.
      c.note = fixed_text(static_cast<float>(g.kills) / static_cast<float>(g.kills + g.misses) * 100, 0) + "% acc · " +
               count_text(g.kills, "kill", "kills");
    }
  }
  // Mean of the present cells' values, used for the kill-time heat and for the gap in the
  // worst-area sentence.
  const float mean = present > 0 ? sum / static_cast<float>(present) : 0.0f;
  std::optional<std::size_t> worst;
  float worst_badness = 0;
  for (std::size_t i = 0; i < 9; ++i) {
    AimCell& c = m.cells[i];
    if (!c.present) continue;
    // Tracking heat rises as time on target falls: 100% gives 0, and 55% or less gives 1.
    // Kill-time heat is 0.3 at the mean, and each 10% slower adds 0.4, so 20% over gives 1.1,
    // clamped to 1. The mean is floored at 1 ms.
    c.heat = clamp01(m.track ? (1 - c.value) / 0.45f : (c.value / std::fmax(mean, 1.0f) - 1) * 4 + 0.3f);
    // Negating the tracking value lets a lower on-target share and a longer kill time both rank as
    // worse; only a strictly greater badness replaces the pick, so ties keep the earlier cell.
    const float badness = m.track ? -c.value : c.value;
    if (!worst || badness > worst_badness) {
      worst = i;
      worst_badness = badness;
    }
  }
  m.grid_caption = m.track ? "How much you stayed on, by where the target was."
                           : "Average kill time and accuracy, by where the target was.";
  // The worst-area sentence is written only when at least three cells are present.
  if (present >= 3 && worst) {
    const AimCell& w = m.cells[*worst];
    m.worst_sentence = m.track ? "You track worst " + area_phrase(*worst) + ", at " + fixed_text(w.value * 100, 0) +
                                     "% on target."
                               : "You're slowest " + area_phrase(*worst) + ", " +
                                     fixed_text(std::fmax(w.value - mean, 0.0f), 0) + " ms over your average.";
  }

  if (m.track) {
    m.scatter_title = "Ahead or behind the target";
    m.scatter_caption = "Where your crosshair sat compared to where it was going.";
    m.left_label = "behind";
    m.right_label = "ahead";
    m.scatter = tracking_offsets(d.replay_frames, d.replay_targets);
    if (m.scatter.enough) m.scatter_headline = "Behind " + fixed_text(m.scatter.share * 100, 0) + "% of the time";
    m.profile = distance_profile(d.replay_frames, d.replay_targets, 90);
  } else {
    m.scatter_title = "Where your shots landed";
    m.scatter_caption = "Turned so every flick goes left to right. Red dots are misses.";
    m.left_label = "fell short";
    m.right_label = "went past";
    m.scatter = shot_offsets(d.clicks);
    if (m.scatter.enough) {
      const std::optional<float> past = misses_went_past(m.scatter);
      // When misses_went_past answers none, the headline reads that every plotted shot hit.
      m.scatter_headline = past ? fixed_text(*past * 100, 0) + "% of misses went past" : "Every plotted shot hit";
    }
    m.flicks = flick_paths(d.replay_frames, d.clicks);
    if (!m.flicks.empty()) {
      float eff = 0;
      for (const FlickPath& f : m.flicks) eff += f.efficiency;
      // The mean efficiency is taken over all flicks, not only the nine the card draws.
      eff /= static_cast<float>(m.flicks.size());
      m.flick_headline = fixed_text(eff * 100, 0) + "% efficient";
      const std::size_t n = m.flicks.size();
      // Only the last nine flicks can be highlighted, matching the nine the flicks card draws.
      const std::size_t first = n > 9 ? n - 9 : 0;
      float best = 0;
      for (std::size_t i = n; i-- > first;) {  // newest first: the newest of equally close wins
        const float dist = std::fabs(m.flicks[i].efficiency - eff);
        // On the first pass, i == n - 1 seeds best whatever its distance.
        if (i == n - 1 || dist < best) {
          best = dist;
          m.highlighted = i;
        }
      }
    }
  }
  // Two or fewer points put the "Not enough shots to plot" note on the scatter card.
  m.too_few_points = m.scatter.points.size() <= 2;
  return m;
}

// ---------------------------------------------------------------- [SECTION] area card

namespace {

void draw_area_card(DrawList& dl, const AimModel& m, const Rect& card, float a) {
  draw_results_card(dl, card, kCardBlue, a, "By screen area", m.grid_caption);
  // The grid starts 34 px in and 100 px down. Its cells split the width less 68 px, and the height
  // less 174 px, into thirds, which leaves room below for the worst-area sentence.
  const float gx = card.x + 34, gy = card.y + 100;
  const float pw = (card.w - 68) / 3, ph = (card.h - 174) / 3;
  for (std::size_t i = 0; i < 9; ++i) {
    const AimCell& c = m.cells[i];
    // Cell i sits at column i % 3 and row i / 3, inset 4 px on each side: cell 5 is row 1, column
    // 2.
    const Rect cell{gx + pw * static_cast<float>(i % 3) + 4, gy + ph * static_cast<float>(i / 3) + 4, pw - 8, ph - 8};
    const float cx = cell.x + cell.w / 2, cy = cell.y + cell.h / 2;
    if (!c.present) {
      fill_rounded_rect(dl, cell, 14, with_alpha(kTextPrimary, std::fmin(0.03f * a, 1.0f)));
      text_centred(dl, 0, 15, -0.01f, cx, cy + 5, "no targets", with_alpha(kTextSecondary, a));
      continue;
    }
    const Color heat = heat_colour(c.heat);
    fill_rounded_rect(dl, cell, 14, with_alpha(heat, std::fmin(0.16f * a, 1.0f)));
    push_rounded_rect(dl, cell, 14, with_alpha(heat, std::fmin(0.5f * a, 1.0f)), -1.5f);
    text_centred(dl, 1, 26, -0.03f, cx, cy + 4, c.value_text, with_alpha(mix_rgb(heat, kTextPrimary, 0.6f), a));
    text_centred(dl, 0, 14, -0.01f, cx, cy + 30, c.note, with_alpha(kCellNote, a));
  }
  if (m.worst_sentence)
    draw_text(dl, 0, 16.5f, -0.01f, card.x + 34, card.y + card.h - 34, *m.worst_sentence,
              with_alpha(kTextPrimary, std::fmin(0.9f * a, 1.0f)));
}

// ---------------------------------------------------------------- [SECTION] scatter card

void draw_scatter_card(DrawList& dl, const AimModel& m, const Rect& card, float a) {
  draw_results_card(dl, card, kCardBlue, a, m.scatter_title, m.scatter_caption);
  const Rect plot = card_plot(card);
  // The centre is the card's horizontal middle and the plot's vertical middle.
  const float cx = card.x + card.w / 2, cy = plot.y + plot.h / 2;
  const Color axis = with_alpha(kWhite, 0.12f * a);
  fill_rounded_rect(dl, Rect{card.x + 32, cy, card.w - 64, 1}, 0, axis);
  fill_rounded_rect(dl, Rect{cx, plot.y + 6, 1, std::fmax(plot.h - 12, 0.0f)}, 0, axis);
  // s is the pixel length of one offset unit: 30% of the plot height or 14% of the card width,
  // whichever is smaller, and never under 24 px.
  const float s = std::fmax(24.0f, std::fmin(0.3f * plot.h, 0.14f * card.w));
  push_disc(dl, cx, cy, s, with_alpha(kAccentOrange, clamp01(0.06f * a)), 0.6f * s);
  if (s > 0.5f) push_ring(dl, cx, cy, s + 1.25f, 2.5f, with_alpha(kTextPrimary, clamp01(0.7f * a)));
  draw_text(dl, 0, 14.5f, -0.01f, card.x + 34, cy - 12, m.left_label, with_alpha(kTextMuted, a));
  draw_text_right(dl, 0, 14.5f, -0.01f, card.x + card.w - 34, cy - 12, m.right_label, with_alpha(kTextMuted, a));
  if (m.too_few_points) text_centred(dl, 0, 15, -0.01f, cx, cy + s + 30, "Not enough shots to plot", with_alpha(kTextMuted, a));
  push_clip(dl, plot, kPlotRadius);
  const std::vector<OffsetPoint>& pts = m.scatter.points;
  // At most the newest 200 points are drawn, newest first, so older points paint over newer ones.
  const std::size_t first = pts.size() > 200 ? pts.size() - 200 : 0;
  for (std::size_t i = pts.size(); i-- > first;) {
    const OffsetPoint& p = pts[i];
    // Offsets are clamped so far points stay near the plot edge: along to ±3.5 units, across to
    // ±2.2 units, with across then squeezed by 0.8.
    const float x = cx + std::clamp(p.along, -3.5f, 3.5f) * s;
    const float y = cy + 0.8f * std::clamp(p.across, -2.2f, 2.2f) * s;
    // A set flag draws green and an unset one red, the red the caption calls misses.
    const Color c = p.flag ? kGoodGreen : kBadRed;
    fill_circle(dl, x, y, 7, with_alpha(c, std::fmin(0.1f * a, 1.0f)));
    fill_circle(dl, x, y, 4, with_alpha(c, std::fmin(0.95f * a, 1.0f)));
  }
  pop_clip(dl);
  if (m.scatter_headline)
    draw_text_right(dl, 1, 16, -0.01f, card.x + card.w - 34, card.y + 46, *m.scatter_headline, with_alpha(kAmber, a));
}

// ---------------------------------------------------------------- [SECTION] flicks and distance card

void draw_flicks_card(DrawList& dl, const AimModel& m, const Rect& card, float a) {
  draw_results_card(dl, card, kDeepBlue, a, "Your flicks", "Your last hits, lined up. Straighter is better.");
  if (m.flicks.empty()) {
    draw_text(dl, 0, 16, -0.01f, card.x + 34, card.y + 130, "Hit a few flicks and they show up here.",
              with_alpha(kTextMuted, a));
    return;
  }
  if (m.flick_headline)
    draw_text_right(dl, 1, 16, -0.01f, card.x + card.w - 34, card.y + 46, *m.flick_headline, with_alpha(kCardBlue, a));
  // Each flick is drawn in its own frame: along runs from the start p, low on the left, to q, high
  // on the right, and across runs perpendicular to it.
  const float px = card.x + 74, py = card.y + card.h - 40;
  const float qx = card.x + card.w - 124, qy = card.y + 116;
  const float dx = qx - px, dy = qy - py;
  auto draw_path = [&](const FlickPath& f, float width, const Color& c) {
    for (std::size_t k = 1; k < f.points.size(); ++k) {
      const FlickPathPoint& u = f.points[k - 1];
      const FlickPathPoint& v = f.points[k];
      draw_line(dl, px + u.along * dx + u.across * dy, py + u.along * dy - u.across * dx, px + v.along * dx + v.across * dy,
                py + v.along * dy - v.across * dx, width, c);
    }
  };
  // The paths stay in the plot below the caption, as the scatter's points do: a flick that
  // overshoots far or swings wide is cut at the plot's edge, never at the card's.
  push_clip(dl, card_plot(card), kPlotRadius);
  const std::size_t n = m.flicks.size();
  const std::size_t first = n > 9 ? n - 9 : 0;
  float size_sum = 0;
  // Thin paths are drawn for the last nine flicks except the highlighted one, which goes on top
  // afterwards with a wide glow and a thicker line.
  for (std::size_t i = n; i-- > first;) {
    size_sum += m.flicks[i].target_size;
    if (i != m.highlighted) draw_path(m.flicks[i], 2, with_alpha(kCardBlue, 0.6f * a));
  }
  // aim_model sets highlighted whenever flicks is non-empty, which the early return above ensures.
  draw_path(m.flicks[m.highlighted], 10, with_alpha(kAccentOrange, clamp01(0.12f * a)));
  draw_path(m.flicks[m.highlighted], 3.5f, with_alpha(kAccentOrange, a));
  pop_clip(dl);
  fill_circle(dl, px, py, 6, with_alpha(kTextPrimary, a));
  draw_text(dl, 0, 14, -0.01f, px + 14, py + 22, "start", with_alpha(kTextMuted, a));
  // The ring radius is the mean target_size of the drawn flicks scaled by the p-to-q length,
  // clamped to 10 to 36 px.
  const float radius = std::clamp(size_sum / static_cast<float>(n - first) * std::hypot(dx, dy), 10.0f, 36.0f);
  push_ring(dl, qx, qy, radius + 1.25f, 2.5f, with_alpha(kTextPrimary, clamp01(0.8f * a)));
}

void draw_distance_card(DrawList& dl, const AimModel& m, const Rect& card, float a) {
  draw_results_card(dl, card, kDeepBlue, a, "Distance from the target", "Below the green line means you were on it.");
  const float left = card.x + 34, right = card.x + card.w - 34, top = card.y + 100;
  const float height = std::fmax(card.h - 130, 1.0f);
  // Values map 0 at the bottom to 3 at the top, clamped, so a value of 1 lands two thirds down, on
  // the guide.
  auto y_of = [&](float v) { return top + (1 - clamp01(v / 3)) * height; };
  const float guide = top + height * 2 / 3;
  draw_dashed_line(dl, left, right, guide, 4, 9, with_alpha(kGoodGreen, clamp01(0.6f * a)));
  draw_text_right(dl, 0, 14, -0.01f, right, guide - 8, "target edge", with_alpha(kGoodGreen, std::fmin(0.9f * a, 1.0f)));
  const std::size_t n = m.profile.size();
  // A line needs two points; with fewer, only the guide is drawn.
  if (n < 2) return;
  const float step = (right - left) / static_cast<float>(n - 1);
  for (std::size_t k = 1; k < n; ++k) {
    // Each segment takes its colour from its end point: blue at or below 1, orange above.
    const Color c = m.profile[k] <= 1 ? kCardBlue : kAccentOrange;
    draw_line(dl, left + step * static_cast<float>(k - 1), y_of(m.profile[k - 1]), left + step * static_cast<float>(k),
              y_of(m.profile[k]), 2.5f, with_alpha(c, a));
  }
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] the tab

void draw_aim_tab(const Drill& d, DrawList& dl, AnimStore& anims, const Rect& r, float alpha, float dt) {
  const AimModel m = aim_model(d);
  float a[4] = {0, 0, 0, 0};
  // a[0] is unused; a[1] to a[3] hold the reveal fractions of cards 1 to 3, scaled by the tab's
  // alpha.
  for (std::size_t k = 1; k <= 3; ++k) a[k] = clamp01(results_card_reveal(d.results_time, anims, k, dt)) * alpha;
  // Card 1 takes 46% of the width less the 16 px gap; card 2 takes half the height less the gap,
  // and card 3 the rest.
  const float w1 = std::round((r.w - 16) * 0.46f);
  const float h2 = std::round((r.h - 16) * 0.5f);
  // Each card starts 20 px low and slides up as its reveal reaches 1.
  draw_area_card(dl, m, Rect{r.x, r.y + 20 * (1 - a[1]), w1, r.h}, a[1]);
  const Rect right{r.x + w1 + 16, r.y, r.w - w1 - 16, r.h};
  draw_scatter_card(dl, m, Rect{right.x, right.y + 20 * (1 - a[2]), right.w, h2}, a[2]);
  const Rect third{right.x, right.y + h2 + 16 + 20 * (1 - a[3]), right.w, r.h - h2 - 16};
  // Tracking drills show the distance card in the third slot; other drills show the flicks card.
  if (m.track) draw_distance_card(dl, m, third, a[3]);
  else draw_flicks_card(dl, m, third, a[3]);
}

}  // namespace kavix
