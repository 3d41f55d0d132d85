// The Play page's fourth column: the Voduderu tile (best, last run, the trend of the newest 14
// runs) and the rank tile (overall rank, its note and one bar per skill). Both recompute from the
// run history every frame and keep nothing but springs: "barspark" draws the trend from the left,
// "barrank{j}" grows skill j's bar; entering the page forgets both, so they play again.
//
// Their texts stand whole: the column is made as wide as the trend hint and the skill rows need
// (play_tile_needs), and the rank note wraps, moving the skill rows down a line for each line it
// adds while the rank tile takes the height that asks of the column.
//
// Sections:
//   [SECTION] what the tiles show
//   [SECTION] Voduderu tile
//   [SECTION] rank tile
//   [SECTION] what the tiles need
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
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

constexpr std::string_view kBenchmarkDrill = "Voduderu";
constexpr std::size_t kTrendRuns = 14;
constexpr float kTileInset = 28.0f;       // the tiles' text column, from either side
constexpr float kRowGap = 28.0f;          // between the two columns of skill rows
constexpr float kNameTierGap = 6.0f;      // least room between a skill's name and its tier
constexpr float kNoteLineHeight = 20.0f;  // the rank note's lines
constexpr float kLeastRowHeight = 30.0f;
constexpr float kRankBottomRoom = 12.0f;  // below the last bar when the rank tile is made taller

Color tier_color(std::size_t tier) {
  const std::uint32_t c = kRankTiers[tier].color;
  return Color{static_cast<float>((c >> 16) & 0xff) / 255.0f, static_cast<float>((c >> 8) & 0xff) / 255.0f,
               static_cast<float>(c & 0xff) / 255.0f, 1.0f};
}

// ---------------------------------------------------------------- [SECTION] what the tiles show

// The hint under a trend of fewer than three runs; none once the trend draws.
std::optional<std::string> trend_hint(std::size_t runs) {
  if (runs >= 3) return std::nullopt;
  const std::string name(kBenchmarkDrill);
  return runs == 2 ? "One more " + name + " run and your trend shows up here."
                   : std::to_string(3 - runs) + " more " + name + " runs and your trend shows up here.";
}

struct SkillRow {
  std::string_view name;
  bool ranked = false;
  float mean = 0;              // of the newest ratings, when ranked
  std::string_view tier_text;  // the tier's name when ranked, else "--"
};

SkillRow skill_row(const Settings& settings, std::size_t j) {
  SkillRow row{kRankedSkills[j], false, 0, "--"};
  const std::vector<float> ratings = recent_skill_ratings(settings, row.name, 5);
  if (ratings.size() < 3) return row;
  for (const float r : ratings) row.mean += r;
  row.mean /= static_cast<float>(ratings.size());
  row.ranked = true;
  row.tier_text = kRankTiers[tier_of_level(row.mean)].name;
  return row;
}

float note_lines(const DrawList& dl, const std::string& note, float tile_w) {
  const std::size_t n = wrap_text(dl, 0, 15, -0.01f, tile_w - 2 * kTileInset, note).size();
  return static_cast<float>(std::max<std::size_t>(n, 1));
}

// ---------------------------------------------------------------- [SECTION] Voduderu tile

void draw_best_tile(App& app, DrawList& dl, const FrameInput& in, const Rect& rect) {
  const TileResponse tile = menu_tile(app, dl, "best", 1, rect, in.dt, false);
  const Rect R = tile.card.lifted;
  const float x = R.x, y = R.y, w = R.w, h = R.h, v = tile.entrance;
  const std::string name(kBenchmarkDrill);
  draw_split_row(dl, x + 28, x + w - 28, y + 42, name + " best", "60 s", v);
  const DrillStats st = drill_stats(app.settings, kBenchmarkDrill);
  draw_text(dl, 1, 54, -0.05f, x + 26, y + 112, st.best ? format_int_grouped(*st.best) : "--",
            with_alpha(kTextPrimary, v));
  draw_text(dl, 0, 15, -0.01f, x + 28, y + 142,
            st.last ? "Last run " + format_int_grouped(*st.last) : "No runs yet. Go set one.",
            with_alpha(kTextMuted, v));

  std::vector<float> scores = recent_drill_scores(app.settings, kBenchmarkDrill, kTrendRuns);
  std::reverse(scores.begin(), scores.end());
  const std::size_t n = scores.size();
  if (n >= 3) {
    const Rect B{x + 28, y + 168, w - 56, h - 198};
    const auto [lo_it, hi_it] = std::minmax_element(scores.begin(), scores.end());
    const float lo = *lo_it, range = std::fmax(*hi_it - lo, 1.0f);
    std::vector<std::array<float, 2>> pts(n);
    for (std::size_t i = 0; i < n; ++i)
      pts[i] = {B.x + static_cast<float>(i) * B.w / static_cast<float>(n - 1),
                B.y + B.h - (scores[i] - lo) / range * B.h};
    const float rho = clamp01(animate_from(app.anims, "barspark", 0.0f, 1.0f, in.dt, 60.0f, 14.0f));
    area_fill(dl, pts, B.y + B.h, B.x + B.w * rho, v);
    const std::size_t k = static_cast<std::size_t>(std::ceil(static_cast<float>(n - 1) * rho));
    for (std::size_t i = 0; i < k && i + 1 < n; ++i)
      draw_line(dl, pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], 2, with_alpha(kWhite, 0.7f * v));
    const auto& dot = pts[std::min(n - 1, k)];
    push_disc(dl, dot[0], dot[1], 10, with_alpha(kAccent, std::fmin(1.0f, 0.5f * v)), 8);
    fill_circle(dl, dot[0], dot[1], 4, with_alpha(kAccent, v));
  } else {
    fill_rounded_rect(dl, Rect{x + 28, y + h - 60, w - 56, 1}, 0, with_alpha(kWhite, 0.07f * v));
    // The column is as wide as the hint (play_tile_needs); the cut is for windows too small for it.
    draw_text(dl, 0, 14, -0.01f, x + 28, y + h - 34, fit_text_cached(dl, 0, 14, -0.01f, *trend_hint(n), w - 56),
              with_alpha(kTextSecondary, v));
  }
}

// ---------------------------------------------------------------- [SECTION] rank tile

void draw_rank_tile(App& app, DrawList& dl, const FrameInput& in, const Rect& rect) {
  const TileResponse tile = menu_tile(app, dl, "rank", 2, rect, in.dt, true);
  const Rect R = tile.card.lifted;
  const float x = R.x, y = R.y, w = R.w, h = R.h, v = tile.entrance;
  const std::vector<float> means = skill_rank_means(app.settings);
  const std::size_t k = means.size();
  draw_split_row(dl, x + 28, x + w - 28, y + 42, "Rank", std::to_string(k) + "/6 skills", v);
  draw_overall_rank_headline(dl, app.settings, x, y, v);
  const std::string note = overall_rank_note(app.settings);
  draw_text_wrapped(dl, 0, 15, -0.01f, x + 28, y + 134, w - 56, kNoteLineHeight, note, with_alpha(kTextMuted, v));

  // Each line the note adds moves the rows down by one.
  const float extra = (note_lines(dl, note, w) - 1) * kNoteLineHeight;
  const float rh = std::clamp((h - 198 - extra) / 3, kLeastRowHeight, 46.0f);
  const float q = (w - 2 * kTileInset - kRowGap) / 2;
  for (std::size_t j = 0; j < kRankedSkills.size(); ++j) {
    const float xj = x + 28 + static_cast<float>(j % 2) * (q + 28);
    const float yj = y + 172 + extra + static_cast<float>(j / 2) * rh;
    const SkillRow row = skill_row(app.settings, j);
    const bool ranked = row.ranked;
    const float mu = row.mean;
    const Color right = ranked ? tier_color(tier_of_level(mu)) : kTextSecondary;
    const float right_w = draw_text_right(dl, 0, 13, -0.005f, xj + q, yj, row.tier_text, with_alpha(right, v));
    // The column is as wide as the rows need (play_tile_needs); on a window too small for that
    // the skill's name gives way to its tier.
    draw_text(dl, 0, 14, -0.01f, xj, yj, fit_text_cached(dl, 0, 14, -0.01f, row.name, q - right_w - kNameTierGap),
              with_alpha(ranked ? kTextPrimary : kTextMuted, v));
    fill_rounded_rect(dl, Rect{xj, yj + 10, q, 3}, 1.5f, with_alpha(kWhite, 0.07f * v));
    const float target = ranked ? std::fmin(1.0f, std::fmax(0.04f, mu / 9.0f)) : 0.0f;
    const float bar = clamp01(animate_from(app.anims, "barrank" + std::to_string(j), 0.0f, target, in.dt,
                                           120.0f + 6.0f * static_cast<float>(j), 15.0f));
    if (bar > 0.005f) fill_rounded_rect(dl, Rect{xj, yj + 10, q * bar, 3}, 1.5f, with_alpha(right, v));
  }
  if (tile.card.clicked) go_to_page(app, Page::Progress, true);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] what the tiles need

TileColumnNeeds play_tile_needs(const DrawList& dl, const Settings& settings, float column) {
  float q = 0;  // the widest skill row: its name, the gap and its tier
  for (std::size_t j = 0; j < kRankedSkills.size(); ++j) {
    const SkillRow row = skill_row(settings, j);
    q = std::fmax(q, measure_text(dl, 0, 14, -0.01f, row.name) + kNameTierGap +
                         measure_text(dl, 0, 13, -0.005f, row.tier_text));
  }
  TileColumnNeeds needs;
  needs.width = std::fmax(column, 2 * (q + kTileInset) + kRowGap);
  const std::size_t runs = recent_drill_scores(settings, kBenchmarkDrill, kTrendRuns).size();
  if (const std::optional<std::string> hint = trend_hint(runs))
    needs.width = std::fmax(needs.width, measure_text(dl, 0, 14, -0.01f, *hint) + 2 * kTileInset);
  // The rows from 172 px down (and a line lower for each line the note adds), the last bar 13 px
  // under its baseline.
  const float extra = (note_lines(dl, overall_rank_note(settings), needs.width) - 1) * kNoteLineHeight;
  needs.rank_height = 172 + extra + 2 * kLeastRowHeight + 13 + kRankBottomRoom;
  return needs;
}

void draw_play_tiles(App& app, DrawList& dl, const FrameInput& in, const Rect& best, const Rect& rank) {
  draw_best_tile(app, dl, in, best);
  draw_rank_tile(app, dl, in, rank);
}

}  // namespace kavix
