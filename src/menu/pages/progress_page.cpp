// The Progress page.
//
// Sections:
//   [SECTION] what the cards show (pure)
//   [SECTION] header and export
//   [SECTION] chart card
//   [SECTION] Rank card
//   [SECTION] ladder card
//   [SECTION] page
//
// Changing the drill or the range forgets the "barrun" spring and sets page_clock back to at most
// 0.1 s, so the chart draws itself in again while the cards stay where they are. Entering the page
// (go_to_page) forgets every "tile" and "bar" spring: the cards rise in, the bars grow and the
// chart draws in on every visit.
#include "menu/pages/progress_page.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/grouped_numbers.h"
#include "base/numbers.h"
#include "kit/colors.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/text_reveal.h"
#include "kit/text_wrap.h"
#include "kit/widget_behaviour.h"
#include "kit/widget_style.h"
#include "kit/widgets.h"
#include "menu/overall_rank.h"
#include "menu/pages/progress_chart.h"
#include "menu/runs_export.h"
#include "signature/rank_tier.h"
#include "store/accuracy_text.h"
#include "store/run_index.h"
#include "store/run_queries.h"

namespace kavix {

// ---------------------------------------------------------------- [SECTION] what the cards show (pure)

std::vector<const RunRecord*> recent_drill_runs(const Settings& settings, std::string_view drill, std::uint64_t limit) {
  const std::span<const std::uint32_t> mine = drill_run_positions(settings, drill);
  std::vector<const RunRecord*> out;
  out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, mine.size())));
  for (auto it = mine.rbegin(); it != mine.rend() && out.size() < limit; ++it) out.push_back(&settings.runs[*it]);
  return out;
}

std::array<std::uint32_t, 9> skills_per_tier(const Settings& settings) {
  std::array<std::uint32_t, 9> out{};
  for (const std::string_view skill : kRankedSkills)
    if (const std::optional<float> rank = skill_rank(settings, skill)) ++out[tier_of_level(*rank)];
  return out;
}

std::string_view progress_drill_name(const App& app) {
  return app.progress_drill < app.drills.size() ? std::string_view(app.drills[app.progress_drill].name) : "Voduderu";
}

std::size_t progress_drill_to_open(const App& app) {
  const RunIndex& index = run_index(app.settings);
  if (find_drill_runs(index, progress_drill_name(app)) != nullptr) return app.progress_drill;
  // The newest run of a loaded drill is the newest of the loaded drills' newest runs; a name loaded
  // twice opens its first place.
  std::size_t open = app.progress_drill;
  std::optional<std::uint32_t> newest;
  for (std::size_t i = 0; i < app.drills.size(); ++i) {
    const DrillRuns* d = find_drill_runs(index, app.drills[i].name);
    if (d == nullptr || d->runs.empty() || (newest && d->runs.back() <= *newest)) continue;
    newest = d->runs.back();
    open = i;
  }
  return open;
}

std::size_t step_progress_drill(std::size_t index, int step, std::size_t count) {
  const std::int64_t m = static_cast<std::int64_t>(std::max<std::size_t>(count, 1));
  const std::int64_t i = static_cast<std::int64_t>(index % static_cast<std::size_t>(m));
  return static_cast<std::size_t>(((i + step) % m + m) % m);
}

std::uint64_t progress_range_limit(std::size_t range) {
  if (range == 0) return 10;
  if (range == 1) return 30;
  return kNoRunLimit;
}

ProgressNumbers progress_numbers(const Settings& settings, std::string_view drill, RunSeries series) {
  const std::optional<std::int64_t> best = best_drill_score(settings, drill);
  ProgressNumbers out{"--", "--", "--", std::to_string(drill_run_positions(settings, drill).size())};
  if (best) out.best = format_int_grouped(*best);
  if (!series.empty()) {
    float score_sum = 0, accuracy_sum = 0;
    for (const RunRecord* r : series) {
      score_sum += static_cast<float>(r->score);
      accuracy_sum += r->accuracy;
    }
    const float n = static_cast<float>(series.size());
    out.average = format_int_grouped(saturate_cast<std::int64_t>(score_sum / n));
    out.accuracy = accuracy_text(accuracy_sum / n);
  }
  return out;
}

namespace {

constexpr Color kHoverLift{0.357f, 0.349f, 0.33f, 0.0f};  // muted + this = primary
constexpr float kChartLabelInset = 6.0f;  // least room between the chart card's edge and a gridline value

Color tier_color(std::size_t tier) {
  const std::uint32_t c = kRankTiers[tier].color;
  return Color{static_cast<float>((c >> 16) & 0xff) / 255.0f, static_cast<float>((c >> 8) & 0xff) / 255.0f,
               static_cast<float>(c & 0xff) / 255.0f, 1.0f};
}

Color hover_tint(float h, float alpha) {
  return Color{kTextMuted.r + h * kHoverLift.r, kTextMuted.g + h * kHoverLift.g, kTextMuted.b + h * kHoverLift.b,
               alpha};
}

void draw_text_centred(DrawList& dl, std::uint32_t font, float size, float tracking, float cx, float y,
                       std::string_view text, const Color& c) {
  draw_text(dl, font, size, tracking, cx - measure_text(dl, font, size, tracking, text) / 2, y, text, c);
}

// A card of the page: it enters like every menu tile (0.045 s after the one before, rising 28 px
// and fading in on the spring "tile" + label) and looks like one, but it takes no part in the
// mouse: the chart's controls inside it get a press even in the frame the pointer arrives on them.
struct PageCard {
  Rect rect;
  float alpha = 0;  // the entrance, 0..1
};
PageCard page_card(App& app, DrawList& dl, std::string_view label, std::size_t index, const Rect& rect, float dt) {
  const float target = static_cast<float>(index) * 0.045f < app.page_clock ? 1.0f : 0.0f;
  const float v = animate_from(app.anims, "tile" + std::string(label), 0.0f, target, dt, 150.0f, 15.0f);
  const PageCard card{Rect{rect.x, rect.y + (1.0f - v) * 28.0f, rect.w, rect.h}, clamp01(v)};
  const CardStyle& s = kWidgetStyle.card;
  fill_bordered_rect(dl, card.rect, s.radius, with_alpha(s.border, s.border_alpha * card.alpha),
                     with_alpha(s.fill, card.alpha));
  return card;
}

// The chart restarts its drawing-in after a change of drill or range.
void restart_chart(App& app) {
  anim_forget_prefix(app.anims, "barrun");
  app.page_clock = std::fmin(app.page_clock, 0.1f);
}

// ---------------------------------------------------------------- [SECTION] header and export

void draw_header(App& app, DrawList& dl, float dt, float x, float top, float w) {
  const float a = clamp01(animate_from(app.anims, "tilehead", 0.0f, 1.0f, dt, 150.0f, 15.0f));
  draw_text_reveal(dl, app.anims, "tilewhead", 1, 40, -0.04f, x - 2, top + 44, "Progress", kTextPrimary,
                   app.page_clock, dt);
  draw_text(dl, 0, 15, -0.01f, x, top + 74, "How your scores and ranks are moving.", with_alpha(kTextMuted, a));
  if (button(dl, app.anims, "prog#csv", Rect{x + w - 150, top + 24, 150, 44}, "Export runs", true, a, dt).clicked)
    export_runs_and_show(app);
}

// ---------------------------------------------------------------- [SECTION] chart card

// A round "<" or ">" button of the drill selector; true when it took the press.
bool arrow_button(App& app, DrawList& dl, int step, float bx, float by, float f, float dt) {
  const std::string id = "prog#" + std::to_string(step);
  const Rect r{bx, by, 26, 26};
  const Interaction it = interact(dl, app.anims, id, r);
  const float h = animate(app.anims, id, it.hovered ? 1.0f : 0.0f, dt, 260.0f, 18.0f);
  fill_rounded_rect(dl, r, 13, with_alpha(kWhite, (0.04f + 0.08f * h) * f));
  draw_text_centred(dl, 2, 12, 0, bx + 13, by + 17, step < 0 ? "<" : ">", hover_tint(h, f));
  return it.pressed;
}

// The drill selector's name slot: as wide as the widest loaded drill name, within what the card
// allows, so "<" and ">" stay where they are whatever drill is shown; a longer name ends in an
// ellipsis.
constexpr float kNameSlotMin = 80.0f;
constexpr float kNameSlotMax = 260.0f;

float name_slot(const DrawList& dl, const std::vector<DrillDef>& drills, float card_w) {
  float widest = kNameSlotMin;
  for (const DrillDef& d : drills) widest = std::fmax(widest, measure_text(dl, 1, 16, -0.02f, d.name));
  return std::fmin(widest, std::clamp(card_w - 760.0f, kNameSlotMin, kNameSlotMax));
}

void draw_chart_card(App& app, DrawList& dl, const FrameInput& in, const Rect& card, float f) {
  const float tx = card.x, ty = card.y, tw = card.w, th = card.h;
  const float dt = in.dt;

  // Drill selector: the arrows, and Left and Right as they step the Drills page.
  const std::size_t count = app.drills.size();
  const float slot = name_slot(dl, app.drills, tw);
  int keyed_step = 0;
  for (const MenuKey& k : in.menu_keys) {
    if (k.code == MenuKeyCode::Left) --keyed_step;
    if (k.code == MenuKeyCode::Right) ++keyed_step;
  }
  const float next_x = tx + 70 + slot + 12;
  for (const auto& [step, bx] : {std::pair{-1, tx + 32}, std::pair{1, next_x}})
    if (arrow_button(app, dl, step, bx, ty + 26, f, dt)) keyed_step += step;
  if (keyed_step != 0) {
    app.progress_drill = step_progress_drill(app.progress_drill, keyed_step, count);
    restart_chart(app);
  }
  const std::string name = fit_text_ellipsis(dl, 1, 16, -0.02f, progress_drill_name(app), slot);
  draw_text(dl, 1, 16, -0.02f, tx + 70, ty + 45, name, with_alpha(kTextPrimary, f));

  // Range chips.
  float cx = next_x + 40;
  cx += draw_text(dl, 0, 13.5f, -0.005f, cx, ty + 44, "Last", with_alpha(kTextSecondary, f)) + 10;
  static constexpr std::array<std::string_view, 3> kRanges = {"10", "30", "All"};
  for (std::size_t i = 0; i < kRanges.size(); ++i) {
    const float cw = measure_text(dl, 1, 13, -0.005f, kRanges[i]) + 20;
    const Rect chip{cx, ty + 26, cw, 26};
    const std::string id = "prog#rng" + std::to_string(i);
    const Interaction it = interact(dl, app.anims, id, chip);
    const float h = animate(app.anims, id, it.hovered ? 1.0f : 0.0f, dt, 260.0f, 18.0f);
    const bool selected = std::min<std::size_t>(app.progress_range, 2) == i;
    fill_rounded_rect(dl, chip, std::fmin(cw / 2, 13.0f),
                      with_alpha(kWhite, selected ? 0.92f * f : (0.04f + 0.06f * h) * f));
    draw_text(dl, 1, 13, -0.005f, cx + 10, ty + 44, kRanges[i],
              selected ? with_alpha(kBackground, f) : hover_tint(h, f));
    if (it.pressed && !selected) {
      app.progress_range = i;
      restart_chart(app);
    }
    cx += cw + 6;
  }

  // The series and the numbers, after the controls so a click shows in the same frame.
  const std::string shown(progress_drill_name(app));
  std::vector<const RunRecord*> series =
      recent_drill_runs(app.settings, shown, progress_range_limit(app.progress_range));
  std::reverse(series.begin(), series.end());
  const ProgressNumbers numbers = progress_numbers(app.settings, shown, series);
  const std::array<std::pair<std::string_view, const std::string*>, 4> columns = {{
      {"Runs", &numbers.runs}, {"Accuracy", &numbers.accuracy}, {"Average", &numbers.average}, {"Best", &numbers.best}}};
  float right = tx + tw - 32;
  for (const auto& [label, value] : columns) {
    const float col_w = std::fmax(measure_text(dl, 0, 13.5f, -0.005f, label), measure_text(dl, 1, 24, -0.03f, *value));
    const float col_x = right - col_w;
    draw_text(dl, 0, 13.5f, -0.005f, col_x, ty + 44, label, with_alpha(kTextMuted, f));
    draw_text(dl, 1, 24, -0.03f, col_x, ty + 76, *value, with_alpha(kTextPrimary, f));
    right = col_x - 44;
  }

  const std::int64_t best = best_drill_score(app.settings, shown).value_or(0);
  const std::uint64_t total = drill_run_positions(app.settings, shown).size();
  // The plot starts 54 px in, or further when a gridline's value (a long or negative score),
  // written 12 px left of it, would otherwise reach the card's edge.
  float label_w = 0;
  if (!series.empty())
    for (const float v : progress_gridlines(progress_scale(series)))
      label_w = std::fmax(label_w, measure_text(dl, 2, 11.5f, 0, progress_gridline_label(v)));
  const float plot_x = std::fmax(54.0f, kChartLabelInset + label_w + 12);
  draw_progress_chart(dl, app.anims,
                      ProgressChartInput{.series = series, .best = best, .total = total, .name = shown,
                                         .plot = Rect{tx + plot_x, ty + 116, tw - plot_x - 64, th - 168},
                                         .alpha = f, .page_time = app.page_clock, .dt = dt});
}

// ---------------------------------------------------------------- [SECTION] Rank card

void draw_rank_card(App& app, DrawList& dl, float dt, const Rect& card, float g) {
  const float rx = card.x, ry = card.y, rw = card.w, rh = card.h;
  draw_text(dl, 1, 15, -0.01f, rx + 28, ry + 44, "Rank", with_alpha(kTextPrimary, g));
  draw_overall_rank_headline(dl, app.settings, rx, ry, g);
  if (const std::optional<float> o = overall_rank(app.settings)) {
    const std::size_t t = tier_of_level(*o);
    const float p = animate_from(app.anims, "barplace", 0.0f, *o - static_cast<float>(t), dt, 90.0f, 16.0f);
    fill_rounded_rect(dl, Rect{rx + 28, ry + 120, rw - 56, 3}, 1.5f, with_alpha(kWhite, 0.12f * g));
    fill_rounded_rect(dl, Rect{rx + 28, ry + 120, (rw - 56) * std::fmax(clamp01(p), 0.02f), 3}, 1.5f,
                      with_alpha(tier_color(t), g));
  }
  draw_text_balanced(dl, 0, 14.5f, -0.01f, rx + 28, ry + 150, rw - 56, 21, overall_rank_note(app.settings),
                     with_alpha(kTextMuted, g));

  const float pitch = std::fmin((rh - 224) / 6, 64.0f);
  for (std::size_t i = 0; i < kRankedSkills.size(); ++i) {
    const std::string_view skill = kRankedSkills[i];
    const float top = ry + 200 + static_cast<float>(i) * pitch;
    fill_rounded_rect(dl, Rect{rx + 28, top, rw - 56, 1}, 0, with_alpha(kWhite, 0.07f * g));
    fill_rounded_rect(dl, Rect{rx + 28, top + 40, rw - 56, 3}, 1.5f, with_alpha(kWhite, 0.05f * g));
    const std::optional<float> rank = skill_rank(app.settings, skill);
    std::string status;
    Color status_color = kTextSecondary;
    if (rank) {
      const std::size_t t = tier_of_level(*rank);
      status = kRankTiers[t].name;
      status_color = tier_color(t);
      const float p = animate_from(app.anims, "barskill" + std::to_string(i), 0.0f, *rank / 9.0f, dt, 110.0f, 16.0f);
      fill_rounded_rect(dl, Rect{rx + 28, top + 40, std::fmax(clamp01(p), 0.02f) * (rw - 56), 3}, 1.5f,
                        with_alpha(status_color, g));
    } else {
      const std::size_t rated = recent_skill_ratings(app.settings, skill, kRankMinRatings).size();
      status = std::to_string(rated) + "/" + std::to_string(kRankMinRatings) + " to place";
    }
    const float status_w = draw_caption_right(dl, rx + rw - 28, top + 26, status, with_alpha(status_color, g));
    // On a narrow card the skill's name gives way to its status.
    draw_text(dl, 0, 15, -0.01f, rx + 28, top + 27,
              fit_text_ellipsis(dl, 0, 15, -0.01f, skill, rw - 56 - status_w - 8), with_alpha(kTextPrimary, g));
  }
}

// ---------------------------------------------------------------- [SECTION] ladder card

void draw_ladder_card(App& app, DrawList& dl, float dt, const Rect& card, float z) {
  const float lx = card.x, ly = card.y, lw = card.w, lh = card.h;
  draw_text(dl, 1, 15, -0.01f, lx + 32, ly + 44, "The ladder", with_alpha(kTextPrimary, z));
  const float c = (lw - 64) / 9;
  const float yn = ly + std::fmax(lh / 2, 100.0f) - 6;
  const auto node_x = [&](std::size_t k) { return lx + 32 + (static_cast<float>(k) + 0.5f) * c; };
  fill_rounded_rect(dl, Rect{node_x(0), yn, 8 * c, 1}, 0, with_alpha(kWhite, 0.12f * z));

  const std::optional<float> o = overall_rank(app.settings);
  const bool ranked = o.has_value();
  const std::size_t tier = ranked ? tier_of_level(*o) : 0;  // the overall tier, with a ranked skill
  if (ranked) {
    const float s = animate_from(app.anims, "barladfill", 0.0f, static_cast<float>(tier), dt, 70.0f, 15.0f);
    for (std::size_t k = 0; k < tier; ++k) {
      const float t = clamp01(s - static_cast<float>(k));
      if (t <= 0) continue;
      const Color a = tier_color(k), b = tier_color(k + 1);
      fill_rounded_rect(dl, Rect{node_x(k), yn - 1, t * c, 3}, 0,
                        Color{(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, z});
    }
  }

  const std::array<std::uint32_t, 9> counts = skills_per_tier(app.settings);
  const float mx = dl.mouse[0], my = dl.mouse[1];
  for (std::size_t k = 0; k < kRankTierCount; ++k) {
    const float xk = node_x(k);
    const Color tc = tier_color(k);
    const bool hovered = std::fabs(mx - xk) <= c / 2 && my >= ly + 60 && my <= ly + lh - 20;
    const bool current = ranked && k == tier;
    const float v = animate(app.anims, "barlad" + std::to_string(k), hovered || current ? 1.0f : 0.0f, dt, 260.0f, 18.0f);
    const bool reached = ranked && k <= tier;
    const float b = reached ? 1.0f : 0.35f + 0.65f * v;
    if (current) push_rounded_rect(dl, Rect{xk - 26, yn - 26, 52, 52}, 26, with_alpha(tc, std::fmin(1.0f, 0.35f * z)), 22);
    fill_rounded_rect(dl, Rect{xk - 15, yn - 15, 30, 30}, 15, with_alpha(kCardFill, z));
    fill_diamond(dl, xk, yn, 8 + 3 * v, with_alpha(tc, clamp01(z * b)));
    draw_text_centred(dl, 0, 12.5f, 0, xk, yn - 32, std::to_string(k + 1), with_alpha(kTextSecondary, z));
    const Color name_color = !reached && v <= 0.01f ? kTextMuted : mix_rgb(tc, kTextPrimary, 0.15f);
    draw_text_centred(dl, k > 5 ? 1 : 0, 18, -0.02f, xk, yn + 46, kRankTiers[k].name,
                      with_alpha(name_color, clamp01((0.55f + 0.45f * b) * z)));
    if (counts[k] > 0) {
      const std::string label = counts[k] == 1 ? "1 skill" : std::to_string(counts[k]) + " skills";
      draw_text_centred(dl, 2, 11, 0.06f, xk, yn + 70, label, with_alpha(tc, std::fmin(1.0f, 0.8f * z)));
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] page

void draw_progress_page(App& app, DrawList& dl, const FrameInput& in, float x, float y, float w) {
  const float window_h = in.view_size[1], dt = in.dt;
  draw_header(app, dl, dt, x, y, w);

  const float q = (w - 42) / 4;
  const float card_top = y + 116;
  const float hc = std::clamp(window_h - 36 - card_top - 14 - 250, 380.0f, 600.0f);
  const float ladder_top = card_top + hc + 14;
  const float ladder_h = std::clamp(window_h - 36 - ladder_top, 200.0f, 270.0f);

  const PageCard chart = page_card(app, dl, "chart", 0, Rect{x, card_top, 3 * q + 28, hc}, dt);
  draw_chart_card(app, dl, in, chart.rect, chart.alpha);
  const PageCard rank = page_card(app, dl, "rankbig", 1, Rect{x + 3 * q + 42, card_top, q, hc}, dt);
  draw_rank_card(app, dl, dt, rank.rect, rank.alpha);
  const PageCard ladder = page_card(app, dl, "ladder", 2, Rect{x, ladder_top, w, ladder_h}, dt);
  draw_ladder_card(app, dl, dt, ladder.rect, ladder.alpha);
}

}  // namespace kavix
