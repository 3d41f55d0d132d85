// The Stats tab.
//
// Index: model | breakdown card | comparison card | chart card | the tab.
#include "results/stats_tab.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/count_text.h"
#include "base/grouped_numbers.h"
#include "base/numbers.h"
#include "drill/replay_analyses.h"
#include "kit/colors.h"
#include "kit/font_metrics.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "results/results_cards.h"
#include "results/results_stats.h"
#include "store/accuracy_text.h"
#include "store/run_queries.h"

namespace kavix {
namespace {

// Grey for column headers, the first-run note and the chart's guide labels.
constexpr Color kCaption{154 / 255.0f, 156 / 255.0f, 163 / 255.0f, 1};
constexpr float kLabelInset = 6.0f;  // least room between the card's edge and a chart label
// While the run is still joining the history, one of these slots is held for its score.
constexpr std::size_t kChartRuns = 20;  // runs of the drill the score chart shows, this one included

// StatRow keeps value before label, the reverse of these helpers' arguments; row leaves the colour
// off, coloured_row turns it on with c.
StatRow row(std::string label, std::string value) { return StatRow{std::move(value), std::move(label), false, {}}; }
StatRow coloured_row(std::string label, std::string value, const Color& c) {
  return StatRow{std::move(value), std::move(label), true, c};
}

float mean_of(const std::vector<float>& v, std::size_t from, std::size_t to) {
  float sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += v[i];
  // The mean over indices from .. to − 1; 0 for an empty range, so an empty half counts as 0.
  return to > from ? sum / static_cast<float>(to - from) : 0.0f;
}

// The mean of the later n − n/2 values less the mean of the first n/2.
float half_difference(const std::vector<float>& v) {
  // With an odd count the later half takes the extra value: [100, 200, 300] has half 1, giving 250
  // − 100 = 150; a positive result means the later values are larger.
  const std::size_t half = v.size() / 2;
  return mean_of(v, half, v.size()) - mean_of(v, 0, half);
}

std::string ms_text(float ms) { return fixed_text(ms, 0) + " ms"; }

// The value to the nearest integer, grouped, with its sign: scores and their means may be negative.
std::string grouped_nearest(float v) { return format_int_grouped(saturate_cast<std::int64_t>(std::round(v))); }

}  // namespace

// ---------------------------------------------------------------- [SECTION] model

StatsModel stats_model(const Drill& d, const Settings& settings) {
  StatsModel m;
  const bool track = d.def.mode == Mode::Track;
  const bool click = d.def.mode == Mode::Click;
  // On-target share for Track, hit share otherwise; it feeds both the breakdown and the
  // comparison.
  const float acc = headline_accuracy(d);
  if (!track) {
    // Hits are widened to 64 bits before misses are added, so the sum cannot wrap.
    m.rows.push_back(row("Shots fired", std::to_string(std::uint64_t{d.hits} + d.misses)));
    m.rows.push_back(row("Hits", std::to_string(d.hits)));
    m.rows.push_back(row("Misses", std::to_string(d.misses)));
    m.rows.push_back(row("Accuracy", accuracy_text(acc)));
    // Click only: hits over the drill's time, to two decimals.
    if (click) m.rows.push_back(row("Kills per second", fixed_text(per_second(d, static_cast<float>(d.hits)), 2)));
    const std::vector<KillTime> kills = kill_times(d);
    if (!kills.empty()) {
      const KillTimeSummary s = kill_time_summary(kills);
      // The slowest time is found here, starting from 0, since the summary has no maximum.
      float slowest = 0;
      std::vector<float> ms;
      for (const KillTime& k : kills) {
        slowest = std::fmax(slowest, k.ms);
        ms.push_back(k.ms);
      }
      // Click drills call these kill times, the other non-track drills reaction times, matching
      // how kill_times measures them.
      m.rows.push_back(row(click ? "Average kill time" : "Average reaction", ms_text(s.mean)));
      m.rows.push_back(row(click ? "Fastest kill" : "Fastest reaction", ms_text(s.fastest)));
      m.rows.push_back(row(click ? "Slowest kill" : "Slowest reaction", ms_text(slowest)));
      m.rows.push_back(row("Consistency", "± " + fixed_text(s.spread, 0) + " ms"));
      // Needs at least 6 kills, so each half has 3; diff ≤ 0 means later kills were quicker and
      // reads green: means of 400 then 350 ms give −50, shown as "50 ms faster".
      if (kills.size() >= 6) {
        const float diff = half_difference(ms);
        m.rows.push_back(coloured_row("Second half vs first",
                                      fixed_text(std::fabs(diff), 0) + " ms " + (diff <= 0 ? "faster" : "slower"),
                                      diff <= 0 ? kGoodGreen : kBadRed));
      }
    }
    if (click) {
      const OffsetScatter shots = shot_offsets(d.clicks);
      // Only when the scatter has enough shots; with no plotted miss the row reads No misses
      // instead of a share of nothing.
      if (shots.enough) {
        const std::optional<float> past = misses_went_past(shots);
        m.rows.push_back(row("Misses that went past", past ? fixed_text(*past * 100, 0) + "%" : "No misses"));
      }
      const std::vector<FlickPath> flicks = flick_paths(d.replay_frames, d.clicks);
      if (!flicks.empty()) {
        float sum = 0;
        for (const FlickPath& f : flicks) sum += f.efficiency;
        // The mean efficiency over all flicks, as a whole percent.
        m.rows.push_back(row("Flick efficiency", fixed_text(sum / static_cast<float>(flicks.size()) * 100, 0) + "%"));
      }
    }
  } else {
    m.rows.push_back(row("On target", accuracy_text(acc)));
    // Time on target is set against the drill's full time, not the time elapsed.
    m.rows.push_back(row("Time on target", fixed_text(d.on_target_time, 1) + " s of " + fixed_text(d.def.time, 0)));
    // Drills whose targets have hp count kills; the others count escapes.
    if (d.def.hp > 0) m.rows.push_back(row("Kills", std::to_string(d.hits)));
    else m.rows.push_back(row("Escapes", std::to_string(d.escapes)));
    m.rows.push_back(row("Score per second", fixed_text(per_second(d, static_cast<float>(d.score)), 0)));
    m.rows.push_back(row("Longest stretch on", fixed_text(longest_stretch_on(d), 1) + " s"));
    const std::vector<float> profile = distance_profile(d.replay_frames, d.replay_targets, 60);
    float sum = 0, worst = 0;
    std::size_t positive = 0;
    for (const float v : profile) {
      // Only distances above 0 count toward the mean and the worst, so zero and NaN samples are
      // skipped; with none left both rows are left out.
      if (!(v > 0)) continue;
      sum += v;
      worst = std::fmax(worst, v);
      ++positive;
    }
    if (positive > 0) {
      m.rows.push_back(row("Average distance off", fixed_text(sum / static_cast<float>(positive), 2) + " target widths"));
      m.rows.push_back(row("Worst moment", fixed_text(worst, 2) + " target widths"));
    }
    const OffsetScatter behind = tracking_offsets(d.replay_frames, d.replay_targets);
    if (behind.enough) m.rows.push_back(row("Time spent behind it", fixed_text(behind.share * 100, 0) + "%"));
    // The run cut into 12 stretches; halves of 0.55 and 0.62 on target give +7 points, and
    // anything from −0.5 up reads green.
    const std::vector<float> series = on_target_series(d, 12);
    if (series.size() >= 4) {
      const float diff = half_difference(series) * 100;
      m.rows.push_back(coloured_row("Second half vs first", fixed_text(diff, 0, true) + "% on target",
                                    diff >= -0.5f ? kGoodGreen : kBadRed));
    }
  }
  // Shown only with at least 20 short gaps and a positive gap total, so a handful of gaps or a
  // zero sum cannot give a wild or infinite rate; the rate is the gap count over their summed
  // time, snapped by polling_rate_label.
  if (d.short_gaps >= 20 && d.short_gap_sum > 0)
    m.rows.push_back(row("Mouse reports read",
                         polling_rate_label(static_cast<float>(d.short_gaps) / d.short_gap_sum) + " Hz"));
  if (!track && d.shots > 0) {
    // h is shown as the hits and mi as the misses that a per-frame check would get wrong; both
    // zero reads None this run.
    const std::uint32_t h = d.frame_check_missed, mi = d.frame_check_false;
    if (h + mi == 0) {
      m.rows.push_back(row("Clicks a per-frame check gets wrong", "None this run"));
    } else {
      m.rows.push_back(coloured_row("Clicks a per-frame check gets wrong",
                                    std::to_string(h + mi) + " (" + count_text(h, "hit", "hits") + ", " +
                                        count_text(mi, "miss", "misses") + ")",
                                    kGoodGreen));
    }
  }

  // Comparison with the earlier runs.
  if (const std::optional<HistoryComparison> c = history_comparison_of(d, settings)) {
    // share_beaten as a whole percent, out of the number of earlier runs.
    m.compare_subtitle = "Better than " + fixed_text(c->share_beaten * 100, 0) + "% of your " +
                         count_text(c->earlier, "run", "runs") + " before this one.";
    const float hits = static_cast<float>(d.hits);
    // Misses here include escapes, so track drills compare escapes in the same row.
    const std::uint64_t misses = std::uint64_t{d.misses} + d.escapes;
    // The last field is true when this run is at least the earlier mean, and colours This run
    // green or red.
    m.comparison.push_back({"Score", format_int_grouped(d.score), grouped_nearest(c->mean_score),
                            format_int_grouped(c->best_score), c->mean_score <= static_cast<float>(d.score)});
    m.comparison.push_back({"Accuracy", accuracy_text(acc), accuracy_text(c->mean_accuracy), accuracy_text(c->best_accuracy), c->mean_accuracy <= acc});
    m.comparison.push_back({"Hits", std::to_string(d.hits), fixed_text(c->mean_hits, 0), std::to_string(c->most_hits),
                            c->mean_hits <= hits});
    // For misses fewer is better, so the test flips: this run must be at or under the mean.
    m.comparison.push_back({"Misses", std::to_string(misses), fixed_text(c->mean_misses, 0),
                            std::to_string(c->fewest_misses), static_cast<float>(misses) <= c->mean_misses});
    if (track) {
      // Every value, mean and best included, is divided by this drill's time; track rounds to
      // whole numbers, the others keep two decimals.
      const auto sps = [&](float v) { return fixed_text(per_second(d, v), 0); };
      m.comparison.push_back({"Score per second", sps(static_cast<float>(d.score)), sps(c->mean_score),
                              sps(static_cast<float>(c->best_score)), c->mean_score <= static_cast<float>(d.score)});
    } else {
      const auto hps = [&](float v) { return fixed_text(per_second(d, v), 2); };
      m.comparison.push_back({"Hits per second", hps(hits), hps(c->mean_hits), hps(static_cast<float>(c->most_hits)),
                              c->mean_hits <= hits});
    }
  }

  // The drill's last scores, this run's the last of them, whether or not its record has joined
  // the history yet: the chart is the same before the run's analyses are in as after.
  const bool joining = d.joining_history;
  // While the run is joining, one fewer stored score is asked for and this run's appended, so the
  // chart holds at most 20 and ends on this run either way; reversing sets the fetched scores into
  // left-to-right order.
  m.scores = recent_drill_scores(settings, d.def.name, joining ? kChartRuns - 1 : kChartRuns);
  std::reverse(m.scores.begin(), m.scores.end());
  if (joining) m.scores.push_back(static_cast<float>(d.score));
  return m;
}

// ---------------------------------------------------------------- [SECTION] cards

namespace {

void draw_breakdown(DrawList& dl, const StatsModel& m, const Rect& card, float a) {
  draw_results_card(dl, card, kDeepBlue, a, "Full breakdown", "Every number from this run.");
  if (m.rows.empty()) return;
  // The card less 120 px of title and margins is shared among the rows, at most 44 px each: a 600
  // px card with 14 rows gives 480 / 14 ≈ 34.3 px.
  const float rh = std::fmin((card.h - 120) / static_cast<float>(m.rows.size()), 44.0f);
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    const float top = card.y + 96 + rh * static_cast<float>(i);
    // Even rows get a faint stripe so long rows stay easy to follow.
    if (i % 2 == 0) fill_rounded_rect(dl, Rect{card.x + 20, top, card.w - 40, rh}, 8, with_alpha(kWhite, 0.03f * a));
    // The baseline centres the cap height in the row.
    const float base = top + rh / 2 + 0.5f * 16.5f * kit_font_metric(dl, 0).cap;
    const StatRow& r = m.rows[i];
    draw_text(dl, 0, 16.5f, -0.01f, card.x + 34, base, r.label, with_alpha(kRowLabel, a));
    // The value sits right-aligned in face 3, coloured only when its row asked for it.
    draw_text_right(dl, 3, 17.5f, 0, card.x + card.w - 34, base, r.value,
                    with_alpha(r.coloured ? r.colour : kTextPrimary, a));
  }
}

void draw_comparison(DrawList& dl, const StatsModel& m, const Rect& card, float a) {
  // No subtitle means no earlier run to compare with, so a fixed two-line note takes the card's
  // place.
  if (!m.compare_subtitle) {
    draw_results_card(dl, card, kAccentOrange, a, "Compared to your other runs", "");
    draw_text(dl, 0, 16.5f, 0, card.x + 34, card.y + 120, "This is your first run on this drill. Play it again and",
              with_alpha(kCaption, a));
    draw_text(dl, 0, 16.5f, 0, card.x + 34, card.y + 146, "you'll see how it stacks up here.", with_alpha(kCaption, a));
    return;
  }
  draw_results_card(dl, card, kAccentOrange, a, "Compared to your other runs", *m.compare_subtitle);
  // Three right-aligned columns with right edges 130 px apart, headed at y + 112 above a 1 px
  // rule.
  const float right = card.x + card.w - 34;
  draw_text_right(dl, 0, 14.5f, 0, right - 260, card.y + 112, "This run", with_alpha(kCaption, a));
  draw_text_right(dl, 0, 14.5f, 0, right - 130, card.y + 112, "Your average", with_alpha(kCaption, a));
  draw_text_right(dl, 0, 14.5f, 0, right, card.y + 112, "Your best", with_alpha(kCaption, a));
  fill_rounded_rect(dl, Rect{card.x + 34, card.y + 126, card.w - 68, 1}, 0, with_alpha(kWhite, 0.12f * a));
  // The room below the rule is divided by 5, the most rows stats_model adds, capped at 44 px, so
  // rows keep their height whatever the count.
  const float rh = std::fmin((card.h - 154) / 5, 44.0f);
  for (std::size_t i = 0; i < m.comparison.size(); ++i) {
    const ComparisonRow& r = m.comparison[i];
    const float base = card.y + 130 + rh * static_cast<float>(i) + rh / 2 + 0.5f * 16.5f * kit_font_metric(dl, 0).cap;
    draw_text(dl, 0, 16.5f, -0.01f, card.x + 34, base, r.label, with_alpha(kRowLabel, a));
    draw_text_right(dl, 3, 17.5f, 0, right - 260, base, r.this_run, with_alpha(r.at_least_average ? kGoodGreen : kBadRed, a));
    draw_text_right(dl, 2, 17, 0, right - 130, base, r.average, with_alpha(kTextPrimary, 0.85f * a));
    draw_text_right(dl, 2, 17, 0, right, base, r.best, with_alpha(kTextPrimary, 0.85f * a));
  }
}

void draw_score_chart(DrawList& dl, AnimStore& anims, const StatsModel& m, const Rect& card, float a, float dt) {
  draw_results_card(dl, card, kCardBlue, a, "Your last " + count_text(m.scores.size(), "run", "runs"),
                    "Score per run. The white dot is this one.");
  // Fewer than 2 scores cannot be spread over the width, since the x step divides by size − 1, so
  // a prompt shows instead.
  if (m.scores.size() < 2) {
    draw_text(dl, 0, 16.5f, 0, card.x + 34, card.y + 130, "Play a few more runs and your trend shows up here.",
              with_alpha(kCaption, a));
    return;
  }
  const auto [lo_it, hi_it] = std::minmax_element(m.scores.begin(), m.scores.end());
  // The range is padded by 15 % on each side, counted as at least 1 so a flat line still has room:
  // scores 800 .. 1,200 give pad 60, axis 740 .. 1,260, middle guide 1,000.
  const float pad = std::fmax(*hi_it - *lo_it, 1.0f) * 0.15f;
  const float low = *lo_it - pad, high = *hi_it + pad;
  const std::array<float, 3> guides = {low, (low + high) / 2, high};
  // The chart starts 64 px in, or further when a guide's label (a long or negative score) would
  // otherwise reach the card's edge.
  float label_w = 0;
  for (const float v : guides) label_w = std::fmax(label_w, measure_text(dl, 2, 13, 0, grouped_nearest(v)));
  const float left = card.x + std::fmax(64.0f, kLabelInset + label_w + 12), right = card.x + card.w - 34;
  const float top = card.y + 96, height = std::fmax(card.h - 96 - 34, 1.0f);
  const float width = right - left;
  // Maps low to the bottom and high to the top; the divisor is kept at least 1.
  auto y_of = [&](float v) { return top + (1 - (v - low) / std::fmax(high - low, 1.0f)) * height; };
  for (const float v : guides) {
    const float y = y_of(v);
    draw_dashed_line(dl, left, right, y, 4, 9, with_alpha(kWhite, 0.07f * a));
    draw_text_right(dl, 2, 13, 0, left - 12, y + 5, grouped_nearest(v), with_alpha(kCaption, a));
  }
  std::vector<std::array<float, 2>> pts;
  const float n1 = static_cast<float>(m.scores.size() - 1);
  for (std::size_t i = 0; i < m.scores.size(); ++i)
    pts.push_back({left + static_cast<float>(i) * width / n1, y_of(m.scores[i])});
  // gs#spark sweeps reveal_x from left to right; the fill, the line and the dots are cut at it.
  const float reveal = clamp01(animate_from(anims, "gs#spark", 0, 1, dt, 50, 13));
  const float reveal_x = left + width * reveal;
  area_fill(dl, pts, top + height, reveal_x, a);
  draw_glow_line(dl, pts, reveal_x, kAccentOrange, a);
  // Every point but the last gets an orange dot once revealed; the last, this run, gets the white
  // dot with a soft halo only near the sweep's end.
  for (std::size_t i = 0; i + 1 < pts.size(); ++i)
    if (pts[i][0] <= reveal_x) fill_circle(dl, pts[i][0], pts[i][1], 3.5f, with_alpha(kAccentOrange, a));
  if (reveal > 0.98f) {
    push_disc(dl, pts.back()[0], pts.back()[1], 16, with_alpha(kWhite, 0.45f * a), 14);
    fill_circle(dl, pts.back()[0], pts.back()[1], 6.5f, with_alpha(kWhite, a));
  }
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] the tab

void draw_stats_tab(const Drill& d, DrawList& dl, AnimStore& anims, const Rect& r, const Settings& settings,
                    float alpha, float dt) {
  // The model is rebuilt every frame from the run and the settings.
  const StatsModel m = stats_model(d, settings);
  float a[4] = {0, 0, 0, 0};
  // Cards 1 to 3 reveal in turn, each scaled by the tab's fade alpha.
  for (std::size_t k = 1; k <= 3; ++k) a[k] = clamp01(results_card_reveal(d.results_time, anims, k, dt)) * alpha;
  // The breakdown takes 48 % of the width after a 16 px gutter, at full height; the comparison
  // takes the top half of the rest and the chart the remainder below it, 16 px apart.
  const float w1 = std::round((r.w - 16) * 0.48f);
  const float h2 = std::round(r.h * 0.5f);
  // Each card starts 20 px lower and rises into place as it reveals.
  draw_breakdown(dl, m, Rect{r.x, r.y + 20 * (1 - a[1]), w1, r.h}, a[1]);
  draw_comparison(dl, m, Rect{r.x + w1 + 16, r.y + 20 * (1 - a[2]), r.w - w1 - 16, h2}, a[2]);
  draw_score_chart(dl, anims, m, Rect{r.x + w1 + 16, r.y + h2 + 16 + 20 * (1 - a[3]), r.w - w1 - 16, r.h - h2 - 16},
                   a[3], dt);
}

}  // namespace kavix
