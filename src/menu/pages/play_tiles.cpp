// The Play page's fourth column: the Voduderu tile (best, last run, the trend of the newest 14
// runs) and the rank tile (overall rank, its note and one bar per skill). Both recompute from the
// run history every frame and keep nothing but springs: "barspark" draws the trend from the left,
// "barrank{j}" grows skill j's bar; entering the page forgets both, so they play again.
//
// Sections:
//   [SECTION] Voduderu tile
//   [SECTION] rank tile
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/grouped_numbers.h"
#include "kit/colors.h"
#include "kit/line.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/text_wrap.h"
#include "menu/navigation.h"
#include "menu/pages/text_cache.h"
#include "menu/overall_rank.h"
#include "menu/pages/drill_facts.h"
#include "menu/pages/play_parts.h"
#include "signature/rank_tier.h"
#include "store/run_queries.h"

namespace kavix {
namespace {

// The benchmark drill's name, used both for its stats lookup and in the tile's texts.
constexpr std::string_view kBenchmarkDrill = "Voduderu";

Color tier_color(std::size_t tier) {
  const std::uint32_t c = kRankTiers[tier].color;
  return Color{static_cast<float>((c >> 16) & 0xff) / 255.0f, static_cast<float>((c >> 8) & 0xff) / 255.0f,
               static_cast<float>(c & 0xff) / 255.0f, 1.0f};
}

// ---------------------------------------------------------------- [SECTION] Voduderu tile

void draw_best_tile(App& app, DrawList& dl, const FrameInput& in, const Rect& rect) {
  const TileResponse tile = menu_tile(app, dl, "best", 1, rect, in.dt, false);
  const Rect R = tile.card.lifted;
  const float x = R.x, y = R.y, w = R.w, h = R.h, v = tile.entrance;
  const std::string name(kBenchmarkDrill);
  // The header row pairs the drill's name with a fixed "60 s" label.
  draw_split_row(dl, x + 28, x + w - 28, y + 42, name + " best", "60 s", v);
  const DrillStats st = drill_stats(app.settings, kBenchmarkDrill);
  draw_text(dl, 1, 54, -0.05f, x + 26, y + 112, st.best ? format_int_grouped(*st.best) : "--",
            with_alpha(kTextPrimary, v));
  draw_text(dl, 0, 15, -0.01f, x + 28, y + 142,
            st.last ? "Last run " + format_int_grouped(*st.last) : "No runs yet. Go set one.",
            with_alpha(kTextMuted, v));

  std::vector<float> scores = recent_drill_scores(app.settings, kBenchmarkDrill, 14);
  // Reversed before plotting, so the list's first entry becomes the rightmost point, where the dot
  // rests once the trend is fully drawn.
  std::reverse(scores.begin(), scores.end());
  const std::size_t n = scores.size();
  // The trend needs at least three scores; with fewer, a hint says how many runs remain.
  if (n >= 3) {
    const Rect B{x + 28, y + 168, w - 56, h - 198};
    const auto [lo_it, hi_it] = std::minmax_element(scores.begin(), scores.end());
    // The range is floored at 1, so equal scores do not divide by zero; they all plot on the
    // bottom edge.
    const float lo = *lo_it, range = std::fmax(*hi_it - lo, 1.0f);
    std::vector<std::array<float, 2>> pts(n);
    for (std::size_t i = 0; i < n; ++i)
      pts[i] = {B.x + static_cast<float>(i) * B.w / static_cast<float>(n - 1),
                B.y + B.h - (scores[i] - lo) / range * B.h};
    const float rho = clamp01(animate_from(app.anims, "barspark", 0.0f, 1.0f, in.dt, 60.0f, 14.0f));
    area_fill(dl, pts, B.y + B.h, B.x + B.w * rho, v);
    // k is the number of segments revealed: with n = 5 and rho = 0.3, ceil(4 × 0.3) = 2.
    const std::size_t k = static_cast<std::size_t>(std::ceil(static_cast<float>(n - 1) * rho));
    for (std::size_t i = 0; i < k && i + 1 < n; ++i)
      draw_line(dl, pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], 2, with_alpha(kWhite, 0.7f * v));
    // The dot leads the line at point k, clamped to the last point.
    const auto& dot = pts[std::min(n - 1, k)];
    push_disc(dl, dot[0], dot[1], 10, with_alpha(kAccent, std::fmin(1.0f, 0.5f * v)), 8);
    fill_circle(dl, dot[0], dot[1], 4, with_alpha(kAccent, v));
  } else {
    fill_rounded_rect(dl, Rect{x + 28, y + h - 60, w - 56, 1}, 0, with_alpha(kWhite, 0.07f * v));
    // With n = 0 the hint reads "3 more … runs", with n = 1 "2 more", and with n = 2 "One more …
    // run".
    const std::string hint = n == 2 ? "One more " + name + " run and your trend shows up here."
                                    : std::to_string(3 - n) + " more " + name + " runs and your trend shows up here.";
    draw_text(dl, 0, 14, -0.01f, x + 28, y + h - 34, fit_text_cached(dl, 0, 14, -0.01f, hint, w - 56),
              with_alpha(kTextSecondary, v));
  }
}

// ---------------------------------------------------------------- [SECTION] rank tile

void draw_rank_tile(App& app, DrawList& dl, const FrameInput& in, const Rect& rect) {
  const TileResponse tile = menu_tile(app, dl, "rank", 2, rect, in.dt, true);
  const Rect R = tile.card.lifted;
  const float x = R.x, y = R.y, w = R.w, h = R.h, v = tile.entrance;
  // The size of means is shown as the count of ranked skills out of 6.
  const std::vector<float> means = skill_rank_means(app.settings);
  const std::size_t k = means.size();
  draw_split_row(dl, x + 28, x + w - 28, y + 42, "Rank", std::to_string(k) + "/6 skills", v);
  draw_overall_rank_headline(dl, app.settings, x, y, v);
  draw_text(dl, 0, 15, -0.01f, x + 28, y + 134, fit_text_cached(dl, 0, 15, -0.01f, overall_rank_note(app.settings), w - 56),
            with_alpha(kTextMuted, v));

  // Three rows share the height below the first 198 px, each 30..46 px tall.
  const float rh = std::clamp((h - 198) / 3, 30.0f, 46.0f);
  const float q = (w - 84) / 2;
  for (std::size_t j = 0; j < kRankedSkills.size(); ++j) {
    // Two skills per row, 28 px apart: j = 3 lands in the right column of the second row.
    const float xj = x + 28 + static_cast<float>(j % 2) * (q + 28);
    const float yj = y + 172 + static_cast<float>(j / 2) * rh;
    const std::vector<float> ratings = recent_skill_ratings(app.settings, kRankedSkills[j], 5);
    // A skill is ranked once it has at least 3 of its latest 5 ratings, and mu is their mean.
    const bool ranked = ratings.size() >= 3;
    float mu = 0;
    for (const float r : ratings) mu += r;
    if (ranked) mu /= static_cast<float>(ratings.size());
    const Color right = ranked ? tier_color(tier_of_level(mu)) : kTextSecondary;
    const float right_w = draw_text_right(dl, 0, 13, -0.005f, xj + q, yj,
                                          ranked ? kRankTiers[tier_of_level(mu)].name : "--", with_alpha(right, v));
    // On a narrow tile the skill's name gives way to its tier.
    draw_text(dl, 0, 14, -0.01f, xj, yj, fit_text_cached(dl, 0, 14, -0.01f, kRankedSkills[j], q - right_w - 6),
              with_alpha(ranked ? kTextPrimary : kTextMuted, v));
    fill_rounded_rect(dl, Rect{xj, yj + 10, q, 3}, 1.5f, with_alpha(kWhite, 0.07f * v));
    // The bar's length is the mean over 9, kept within 0.04..1, so mu = 4.5 fills half. Unranked
    // skills target 0.
    const float target = ranked ? std::fmin(1.0f, std::fmax(0.04f, mu / 9.0f)) : 0.0f;
    // Each bar's spring is a little stiffer than the one before (120 + 6 j), so the bars settle at
    // slightly different speeds.
    const float bar = clamp01(animate_from(app.anims, "barrank" + std::to_string(j), 0.0f, target, in.dt,
                                           120.0f + 6.0f * static_cast<float>(j), 15.0f));
    if (bar > 0.005f) fill_rounded_rect(dl, Rect{xj, yj + 10, q * bar, 3}, 1.5f, with_alpha(right, v));
  }
  // The click opens Progress only after the tile has been drawn.
  if (tile.card.clicked) go_to_page(app, Page::Progress, true);
}

}  // namespace

void draw_play_tiles(App& app, DrawList& dl, const FrameInput& in, const Rect& best, const Rect& rank) {
  draw_best_tile(app, dl, in, best);
  draw_rank_tile(app, dl, in, rank);
}

}  // namespace kavix
