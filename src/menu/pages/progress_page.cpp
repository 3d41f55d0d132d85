// The Progress page.
//
// Sections:
//   [SECTION] series and statistics
//   [SECTION] chart card
//   [SECTION] rank card
//   [SECTION] ladder card
//   [SECTION] draw_progress_page
#include "menu/pages/progress_page.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/grouped_numbers.h"
#include "base/number_text.h"
#include "base/numbers.h"
#include "kit/colors.h"
#include "kit/kit_state.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/text_reveal.h"
#include "kit/text_wrap.h"
#include "kit/widget_behaviour.h"
#include "kit/widgets.h"
#include "menu/navigation.h"
#include "menu/overall_rank.h"
#include "menu/palette_actions.h"
#include "menu/pages/progress_chart.h"
#include "signature/rank_tier.h"
#include "store/run_queries.h"

namespace kavix {
namespace {

constexpr Color kHoverLift{0.357f, 0.349f, 0.33f, 0};
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
constexpr std::string_view kRangeLabels[] = {"10", "30", "All"};

Color faded(const Color& c, float a) { return with_alpha(c, c.a * a); }
float centred(std::uint32_t font, float size, float y) { return y + kit_font_metric(font).cap * size / 2.0f; }
Color muted_to_primary(float h) {
  return Color{kTextMuted.r + h * kHoverLift.r, kTextMuted.g + h * kHoverLift.g, kTextMuted.b + h * kHoverLift.b, 1};
}
Color tier_color(std::size_t k) {
  const std::uint32_t c = kRankTiers[std::min<std::size_t>(k, kRankTierCount - 1)].color;
  return Color{static_cast<float>((c >> 16) & 0xff) / 255.0f, static_cast<float>((c >> 8) & 0xff) / 255.0f,
               static_cast<float>(c & 0xff) / 255.0f, 1.0f};
}
bool inside(const DrawList& dl, const Rect& r) {
  return dl.mouse[0] >= r.x && dl.mouse[0] <= r.x + r.w && dl.mouse[1] >= r.y && dl.mouse[1] <= r.y + r.h;
}

void restart_chart(App& app) {
  anim_forget_prefix(app.anims, "barrun");
  app.page_clock = std::fmin(app.page_clock, 0.1f);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] series and statistics

std::vector<RunRecord> recent_drill_runs(std::span<const RunRecord> runs, std::string_view drill, std::uint64_t limit) {
  std::vector<RunRecord> out;
  for (auto it = runs.rbegin(); it != runs.rend() && out.size() < limit; ++it)
    if (it->drill == drill) out.push_back(*it);
  return out;
}

std::array<std::uint32_t, 9> skills_per_tier(const Settings& settings) {
  std::array<std::uint32_t, 9> counts{};
  for (const std::string_view skill : kRankedSkills)
    if (const std::optional<float> r = skill_rank(settings.runs, skill)) ++counts[tier_of_level(*r)];
  return counts;
}

std::uint64_t progress_range_limit(std::uint64_t range) {
  if (range == 0) return 10;
  if (range == 1) return 30;
  return kNoLimit;
}

DrillStatsText drill_stats_text(std::span<const RunRecord> history, std::string_view drill,
                                std::span<const RunRecord> series) {
  std::optional<std::int64_t> best;
  std::uint64_t count = 0;
  for (const RunRecord& r : history) {
    if (r.drill != drill) continue;
    ++count;
    best = best ? std::max(*best, r.score) : r.score;
  }
  DrillStatsText t{"--", "--", "--", std::to_string(count)};
  if (series.empty()) return t;
  float sum = 0, acc = 0;
  for (const RunRecord& r : series) {
    sum += static_cast<float>(r.score);
    acc += r.accuracy;
  }
  const auto n = static_cast<float>(series.size());
  if (best) t.best = format_int_grouped(*best);
  t.average = format_int_grouped(saturate_cast<std::int64_t>(sum / n));
  t.accuracy = format_fixed<1>(acc / n * 100) + "%";
  return t;
}

// ---------------------------------------------------------------- [SECTION] chart card

namespace {

// A 26 px round arrow button; true when clicked.
bool arrow_button(App& app, DrawList& dl, int step, float x, float y, float f, float dt) {
  const std::string id = "prog#" + std::to_string(step);
  const Rect r{x, y, 26, 26};
  const Interaction in = interact(dl, app.anims, id, r);
  const float h = animate(app.anims, id, inside(dl, r) ? 1 : 0, dt, 260, 18);
  fill_rounded_rect(dl, r, 13, with_alpha(kWhite, (0.04f + 0.08f * h) * f));
  const std::string_view glyph = step < 0 ? "<" : ">";
  const float gw = measure_text(dl, 2, 12, 0, glyph);
  draw_text(dl, 2, 12, 0, x + 13 - gw / 2, centred(2, 12, y + 13), glyph, faded(muted_to_primary(h), f));
  return in.pressed;
}

void draw_chart_card(App& app, DrawList& dl, const Rect& c, float f, float dt) {
  const std::size_t drills = app.drills.size();
  const std::string name =
      app.progress_drill < drills ? app.drills[app.progress_drill].name : std::string("Voduderu");

  // Drill selector.
  const float name_w = measure_text(dl, 1, 16, -0.02f, name);
  const bool prev = arrow_button(app, dl, -1, c.x + 32, c.y + 26, f, dt);
  draw_text(dl, 1, 16, -0.02f, c.x + 70, c.y + 45, name, faded(kTextPrimary, f));
  const float next_x = c.x + 70 + name_w + 12;
  const bool next = arrow_button(app, dl, 1, next_x, c.y + 26, f, dt);
  if (prev || next) {
    const auto count = static_cast<std::int64_t>(std::max<std::size_t>(drills, 1));
    const std::int64_t at = static_cast<std::int64_t>(std::min<std::size_t>(app.progress_drill, drills)) + (prev ? -1 : 1);
    app.progress_drill = static_cast<std::size_t>(((at % count) + count) % count);
    restart_chart(app);
  }

  // Range chips.
  const float last_x = next_x + 40;
  const float last_w = draw_text(dl, 0, 13.5f, -0.005f, last_x, c.y + 44, "Last", faded(kTextSecondary, f));
  float chip_x = last_x + last_w + 10;
  for (std::size_t i = 0; i < std::size(kRangeLabels); ++i) {
    const float lw = measure_text(dl, 1, 13, -0.005f, kRangeLabels[i]);
    const Rect r{chip_x, c.y + 26, lw + 20, 26};
    const std::string id = "prog#rng" + std::to_string(i);
    const Interaction in = interact(dl, app.anims, id, r);
    const float h = animate(app.anims, id, inside(dl, r) ? 1 : 0, dt, 260, 18);
    const bool selected = std::min<std::uint64_t>(app.progress_range, 2) == i;
    fill_rounded_rect(dl, r, std::fmin(r.w / 2, 13.0f),
                      with_alpha(kWhite, selected ? 0.92f * f : (0.04f + 0.06f * h) * f));
    draw_text(dl, 1, 13, -0.005f, chip_x + 10, centred(1, 13, r.y + 13), kRangeLabels[i],
              faded(selected ? kBackground : muted_to_primary(h), f));
    if (in.pressed && !selected) {
      app.progress_range = i;
      restart_chart(app);
    }
    chip_x += r.w + 6;
  }

  // The series, oldest first, and the statistics.
  const std::string shown = app.progress_drill < app.drills.size() ? app.drills[app.progress_drill].name
                                                                    : std::string("Voduderu");
  std::vector<RunRecord> series = recent_drill_runs(app.settings.runs, shown, progress_range_limit(app.progress_range));
  std::reverse(series.begin(), series.end());
  const DrillStatsText stats = drill_stats_text(app.settings.runs, shown, series);
  const std::pair<std::string_view, const std::string*> columns[] = {
      {"Runs", &stats.runs}, {"Accuracy", &stats.accuracy}, {"Average", &stats.average}, {"Best", &stats.best}};
  float right = c.x + c.w - 32;
  for (const auto& [label, value] : columns) {
    const float w = std::fmax(measure_text(dl, 0, 13.5f, -0.005f, label), measure_text(dl, 1, 24, -0.03f, *value));
    const float left = right - w;
    draw_text(dl, 0, 13.5f, -0.005f, left, c.y + 44, label, faded(kTextMuted, f));
    draw_text(dl, 1, 24, -0.03f, left, c.y + 76, *value, faded(kTextPrimary, f));
    right = left - 44;
  }

  std::int64_t best = 0;
  std::uint64_t total = 0;
  for (const RunRecord& r : app.settings.runs) {
    if (r.drill != shown) continue;
    best = total == 0 ? r.score : std::max(best, r.score);
    ++total;
  }
  draw_progress_chart(dl, app.anims,
                      {.series = series,
                       .best = best,
                       .total = total,
                       .name = shown,
                       .plot = {c.x + 54, c.y + 116, c.w - 118, c.h - 168},
                       .alpha = f,
                       .page_time = app.page_clock,
                       .dt = dt});
}

// ---------------------------------------------------------------- [SECTION] rank card

void draw_rank_card(App& app, DrawList& dl, const Rect& c, float g, float dt) {
  draw_text(dl, 1, 15, -0.01f, c.x + 28, c.y + 44, "Rank", faded(kTextPrimary, g));
  draw_overall_rank_headline(dl, app.settings, c.x, c.y, g);
  const float inner = c.w - 56;
  if (const std::optional<float> o = overall_rank(app.settings)) {
    const std::size_t T = tier_of_level(*o);
    const float p = animate_from(app.anims, "barplace", 0, *o - static_cast<float>(T), dt, 90, 16);
    fill_rounded_rect(dl, {c.x + 28, c.y + 120, inner, 3}, 1.5f, with_alpha(kWhite, 0.12f * g));
    fill_rounded_rect(dl, {c.x + 28, c.y + 120, inner * std::fmax(clamp01(p), 0.02f), 3}, 1.5f,
                      faded(tier_color(T), g));
  }
  draw_text_balanced(dl, 0, 14.5f, -0.01f, c.x + 28, c.y + 150, inner, 21, overall_rank_note(app.settings),
                     faded(kTextMuted, g));

  const float pitch = std::fmin((c.h - 224) / 6, 64.0f);
  for (std::size_t i = 0; i < kRankedSkills.size(); ++i) {
    const float top = c.y + 200 + static_cast<float>(i) * pitch;
    fill_rounded_rect(dl, {c.x + 28, top, inner, 1}, 0, with_alpha(kWhite, 0.07f * g));
    draw_text(dl, 0, 15, -0.01f, c.x + 28, top + 27, kRankedSkills[i], faded(kTextPrimary, g));
    fill_rounded_rect(dl, {c.x + 28, top + 40, inner, 3}, 1.5f, with_alpha(kWhite, 0.05f * g));
    const std::vector<float> ratings = recent_skill_ratings(app.settings.runs, kRankedSkills[i], kRankRatings);
    if (ratings.size() < kRankMinRatings) {
      const std::size_t rated = recent_skill_ratings(app.settings.runs, kRankedSkills[i], 3).size();
      draw_caption_right(dl, c.x + c.w - 28, top + 26, std::to_string(rated) + "/3 to place", faded(kTextSecondary, g));
      continue;
    }
    const float r = *mean_of(ratings);
    const std::size_t tier = tier_of_level(r);
    draw_caption_right(dl, c.x + c.w - 28, top + 26, kRankTiers[tier].name, faded(tier_color(tier), g));
    const float p = animate_from(app.anims, "barskill" + std::to_string(i), 0, r / 9, dt, 110, 16);
    fill_rounded_rect(dl, {c.x + 28, top + 40, std::fmax(clamp01(p), 0.02f) * inner, 3}, 1.5f,
                      faded(tier_color(tier), g));
  }
}

// ---------------------------------------------------------------- [SECTION] ladder card

void draw_ladder_card(App& app, DrawList& dl, const Rect& l, float z, float dt) {
  draw_text(dl, 1, 15, -0.01f, l.x + 32, l.y + 44, "The ladder", faded(kTextPrimary, z));
  const float c = (l.w - 64) / 9;
  auto xk = [&](std::size_t k) { return l.x + 32 + (static_cast<float>(k) + 0.5f) * c; };
  const float yn = l.y + std::fmax(l.h / 2, 100.0f) - 6;
  fill_rounded_rect(dl, {xk(0), yn, 8 * c, 1}, 0, with_alpha(kWhite, 0.12f * z));

  const std::optional<float> o = overall_rank(app.settings);
  const bool ranked = o.has_value();
  const std::size_t T = ranked ? tier_of_level(*o) : 0;
  if (ranked) {
    const float s = animate_from(app.anims, "barladfill", 0, static_cast<float>(T), dt, 70, 15);
    for (std::size_t k = 0; k < T; ++k) {
      const float t = clamp01(s - static_cast<float>(k));
      if (t <= 0) continue;
      const Color a = tier_color(k), b = tier_color(k + 1);
      fill_rounded_rect(dl, {xk(k), yn - 1, t * c, 3}, 0,
                        Color{(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, z});
    }
  }
  const std::array<std::uint32_t, 9> per_tier = skills_per_tier(app.settings);
  for (std::size_t k = 0; k < kRankTierCount; ++k) {
    const float x = xk(k);
    const bool hovered = std::fabs(dl.mouse[0] - x) <= c / 2 && dl.mouse[1] >= l.y + 60 && dl.mouse[1] <= l.y + l.h - 20;
    const float v = animate(app.anims, "barlad" + std::to_string(k), hovered || (ranked && k == T) ? 1 : 0, dt, 260, 18);
    const bool reached = ranked && k <= T;
    const float b = reached ? 1 : 0.35f + 0.65f * v;
    const Color tc = tier_color(k);
    if (ranked && k == T) push_disc(dl, x, yn, 26, with_alpha(tc, std::fmin(1.0f, 0.35f * z)), 22);
    fill_circle(dl, x, yn, 15, with_alpha(kCardFill, z));
    fill_diamond(dl, x, yn, 8 + 3 * v, with_alpha(tc, clamp01(z * b)));
    const std::string number = std::to_string(k + 1);
    const float nw = measure_text(dl, 0, 12.5f, 0, number);
    draw_text(dl, 0, 12.5f, 0, x - nw / 2, yn - 32, number, faded(kTextSecondary, z));
    const std::uint32_t font = k > 5 ? 1 : 0;
    const std::string_view name = kRankTiers[k].name;
    const float tw = measure_text(dl, font, 18, -0.02f, name);
    const Color name_color = !reached && v <= 0.01f ? kTextMuted : mix_rgb(tc, kTextPrimary, 0.15f);
    draw_text(dl, font, 18, -0.02f, x - tw / 2, yn + 46, name, with_alpha(name_color, clamp01((0.55f + 0.45f * b) * z)));
    if (per_tier[k] > 0) {
      const std::string count = per_tier[k] == 1 ? "1 skill" : std::to_string(per_tier[k]) + " skills";
      const float cw = measure_text(dl, 2, 11, 0.06f, count);
      draw_text(dl, 2, 11, 0.06f, x - cw / 2, yn + 70, count, with_alpha(tc, std::fmin(1.0f, 0.8f * z)));
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] draw_progress_page

void draw_progress_page(App& app, DrawList& dl, float window_h, float dt, float x, float y, float w) {
  const float A = clamp01(animate_from(app.anims, "tilehead", 0.0f, 1.0f, dt, 150, 15));
  draw_text_reveal(dl, app.anims, "tilewhead", 1, 40, -0.04f, x - 2, y + 44, "Progress", kTextPrimary, app.page_clock,
                   dt);
  draw_text(dl, 0, 15, -0.01f, x, y + 74, "How your scores and ranks are moving.", with_alpha(kTextMuted, A));
  if (button(dl, app.anims, "prog#csv", {x + w - 150, y + 24, 150, 44}, "Export runs", true, A, dt).clicked)
    run_palette_action(app, PaletteAction{.action_kind = PaletteActionKind::ExportRuns});

  const float q = (w - 42) / 4;
  const float top = y + 116;
  const float hc = std::clamp(window_h - 36 - top - 14 - 250, 380.0f, 600.0f);
  const TileResponse chart = menu_tile(app, dl, "chart", 0, {x, top, 3 * q + 28, hc}, dt, false);
  draw_chart_card(app, dl, chart.card.lifted, chart.entrance, dt);
  const TileResponse rank = menu_tile(app, dl, "rankbig", 1, {x + 3 * q + 42, top, q, hc}, dt, false);
  draw_rank_card(app, dl, rank.card.lifted, rank.entrance, dt);
  const float ladder_top = top + hc + 14;
  const TileResponse ladder = menu_tile(app, dl, "ladder", 2,
                                        {x, ladder_top, w, std::clamp(window_h - 36 - ladder_top, 200.0f, 270.0f)}, dt,
                                        false);
  draw_ladder_card(app, dl, ladder.card.lifted, ladder.entrance, dt);
}

}  // namespace kavix
