// The Summary tab.
//
// Index: model | headline card | chart card | coach card | the tab.
#include "results/summary_tab.h"

#include <algorithm>
#include <cmath>

#include "base/count_text.h"
#include "base/numbers.h"
#include "kit/colors.h"
#include "kit/font_metrics.h"
#include "kit/labels.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/text_wrap.h"
#include "kit/widgets.h"
#include "results/results_cards.h"
#include "results/results_stats.h"
#include "store/accuracy_text.h"
#include "store/sens_watch.h"

namespace kavix {
namespace {

// True when the text holds a digit from 1 to 9. A formatted number such as "+0.0%" or "-0"
// therefore counts as zero even when the float it came from was not exactly zero.
bool has_nonzero_digit(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '1' && c <= '9'; });
}

// Builds a headline tile whose line compares this run with the drill's history. With no
// comparison, the line reads "no other runs yet" in the NoHistory tone. Otherwise the difference,
// already in the shown units (for example percentage points), goes through vs_average for both
// text and tone.
HeadlineTile compared(std::string label, std::string value, const std::optional<HistoryComparison>& cmp,
                      float difference, int decimals, const char* suffix) {
  HeadlineTile t{std::move(label), std::move(value), "", LineTone::NoHistory};
  if (!cmp) {
    t.line = "no other runs yet";
    return t;
  }
  const ComparisonLine c = vs_average(difference, decimals, suffix);
  t.line = c.text;
  t.tone = c.tone;
  return t;
}

// A tile whose line is a fixed note rather than a comparison, always in the Sub tone. An empty
// line is skipped by draw_headline.
HeadlineTile sub_tile(std::string label, std::string value, std::string line) {
  return HeadlineTile{std::move(label), std::move(value), std::move(line), LineTone::Sub};
}

// Rounds to whole milliseconds, so 312.6 becomes "313 ms".
std::string ms_text(float ms) { return fixed_text(ms, 0) + " ms"; }

// Same and Sub fall out of the switch to the muted colour; that final return also serves any value
// the switch does not name.
Color tone_colour(LineTone t) {
  switch (t) {
    case LineTone::Better: return kGoodGreen;
    case LineTone::Worse: return kBadRed;
    case LineTone::NoHistory: return kTextSecondary;
    case LineTone::Same:
    case LineTone::Sub: break;
  }
  return kTextMuted;
}

// Maps the sensitivity advice to one of three lines. NotEnough says how many runs remain. Close,
// or a Ready suggestion near the sens the player declined, reads as "looks right". Anything else
// suggests a change given as a percentage of the current sens.
SensLine sens_line(const Settings& settings) {
  const SensAdvice a = sens_advice(settings);
  SensLine s;
  if (a.kind == SensAdviceKind::NotEnough) {
    s.kind = SensLineKind::NotReady;
    s.text = "Still reading your sens. " + count_text(a.runs_needed, "more run", "more runs") + " to go.";
    return s;
  }
  const float declined = settings.watch.declined;
  // |ln(suggested / declined)| <= 0.04 means the two are within about 4% of each other either way.
  // The declined > 0 check keeps the log away from a zero or negative stored value.
  const bool near_declined = a.kind == SensAdviceKind::Ready && declined > 0 &&
                             std::fabs(std::log(a.sens / declined)) <= 0.04f;
  if (a.kind == SensAdviceKind::Close || near_declined) {
    s.kind = SensLineKind::LooksRight;
    s.text = "Your sens looks right for how you flick.";
    return s;
  }
  // Example: a sens of 0.5 with advice of 0.45 gives p = (0.9 - 1) * 100 = -10, so "Try 10% lower
  // sens:". The fmax keeps a zero sens from dividing by zero.
  const float p = (a.sens / std::fmax(settings.sens, 0.0001f) - 1.0f) * 100.0f;
  s.kind = SensLineKind::Suggest;
  s.text = "Try " + fixed_text(std::fabs(p), 0) + "% " + (p < 0 ? "lower" : "higher") + " sens:";
  s.change = trim_float_text(settings.sens) + " -> " + trim_float_text(a.sens);
  return s;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] model

ComparisonLine vs_average(float difference, int decimals, const char* suffix) {
  const std::string f = fixed_text(difference, decimals, true) + suffix;
  // The test runs on the formatted text as well as the raw value. A difference of 0.04 with one
  // decimal formats as "+0.0%", holds no nonzero digit, and so reads "same as your average" rather
  // than a coloured line.
  if (std::fabs(difference) < 0.001f || !has_nonzero_digit(f)) return {"same as your average", LineTone::Same};
  // Every caller passes this run minus the average of a measure where more is better (accuracy,
  // hits, kills or score per second), so a positive difference always means Better.
  return {f + " vs your average", difference > 0 ? LineTone::Better : LineTone::Worse};
}

// Example: ms {200, 300, 400, 500, 600}. lo = floor(160 / 50) * 50 = 150. p92 is ms[4] = 600. hi =
// 150 + 100 * ceil(540 * 0.25 / 25) = 150 + 600 = 750. The span is always a multiple of 100, so
// the quarter gridlines land on multiples of 25 above lo. An empty list keeps the 0 to 100
// defaults.
KillAxis kill_axis(std::vector<float> ms) {
  if (ms.empty()) return {};
  std::sort(ms.begin(), ms.end());
  const std::size_t n = ms.size();
  KillAxis a;
  a.lo = std::floor(ms.front() * 0.8f / 50.0f) * 50.0f;
  // Picking the value at the 92nd percentile rather than the maximum keeps a few slow kills from
  // stretching the axis. With n = 1 the index truncates to 0.
  const float p92 = ms[std::min(n - 1, static_cast<std::size_t>(0.92f * static_cast<float>(n)))];
  a.hi = a.lo + 100.0f * std::fmax(std::ceil((p92 * 1.15f - a.lo) * 0.25f / 25.0f), 1.0f);
  return a;
}

std::size_t rolling_window(std::size_t n) {
  // For example, 40 kills give 5, 20 kills give 3 (since 2 is under 4), and 100 kills give 8 (12
  // capped).
  const std::size_t m = n / 8 >= 4 ? n / 8 : 3;
  return std::min<std::size_t>(m, 8);
}

SummaryModel summary_model(const Drill& d, const Settings& settings) {
  SummaryModel m;
  const std::optional<HistoryComparison> cmp = history_comparison_of(d, settings);
  const std::vector<KillTime> kills = kill_times(d);
  const KillTimeSummary ks = kill_time_summary(kills);
  const float acc = headline_accuracy(d);
  const float hits = static_cast<float>(d.hits);
  const float duration = d.def.time;
  const bool no_kills = kills.empty();

  // With no history these means are 0. The differences built from them are never shown, because
  // compared prints the first-run line whenever cmp is empty.
  const float mean_acc = cmp ? cmp->mean_accuracy : 0, mean_hits = cmp ? cmp->mean_hits : 0;
  const float mean_score = cmp ? cmp->mean_score : 0;
  switch (d.def.mode) {
    case Mode::Track:
      m.tiles[0] = compared("On target", accuracy_text(acc), cmp, (acc - mean_acc) * 100, 1, "%");
      m.tiles[1] = sub_tile("Time on target", fixed_text(d.on_target_time, 1) + " s",
                            "out of " + fixed_text(duration, 0) + " s");
      // Track drills with hp above zero count kills; the others count targets that escaped.
      m.tiles[2] = d.def.hp > 0 ? sub_tile("Kills", std::to_string(d.hits), "")
                                : sub_tile("Escapes", std::to_string(d.escapes), "targets that got away");
      // The score difference is taken in raw points, then passed through per_second like the shown
      // value, so both sit in the same units.
      m.tiles[3] = compared("Score per second", fixed_text(per_second(d, static_cast<float>(d.score)), 0), cmp,
                            per_second(d, static_cast<float>(d.score) - mean_score), 0, "");
      m.chart_title = "On target through the run";
      m.chart_caption = "How much of each moment you spent on the target.";
      break;
    case Mode::Click:
    case Mode::React: {
      m.tiles[0] = compared("Accuracy", accuracy_text(acc), cmp, (acc - mean_acc) * 100, 1, "%");
      m.tiles[1] = compared("Hits", std::to_string(d.hits), cmp, hits - mean_hits, 0, "");
      if (d.def.mode == Mode::Click) {
        m.tiles[2] = compared("Kills per second", fixed_text(per_second(d, hits), 2), cmp,
                              per_second(d, hits - mean_hits), 2, "");
        // With no kills the tile shows "--" and no sub-line.
        m.tiles[3] = no_kills ? sub_tile("Average kill time", "--", "")
                              : sub_tile("Average kill time", ms_text(ks.mean), "fastest " + ms_text(ks.fastest));
        m.chart_title = "Kill time through the run";
        m.chart_caption = "Each dot is one kill. Lower is faster.";
      } else {
        m.tiles[2] = no_kills ? sub_tile("Average reaction", "--", "")
                              : sub_tile("Average reaction", ms_text(ks.mean), "fastest " + ms_text(ks.fastest));
        m.tiles[3] = no_kills ? sub_tile("Consistency", "--", "")
                              : sub_tile("Consistency", "± " + fixed_text(ks.spread, 0) + " ms", "lower is steadier");
        m.chart_title = "Reaction time through the run";
        m.chart_caption = "Each dot is one hit. Lower is faster.";
      }
      break;
    }
  }

  // Quick facts.
  const bool track = d.def.mode == Mode::Track;
  // These two facts appear only when ten_second_windows yields a value.
  if (const std::optional<TenSecondWindows> w = ten_second_windows(d)) {
    auto window_text = [&](const TenSecondWindow& x) {
      const std::string span = fixed_text(x.start, 0) + "-" + fixed_text(x.start + 10, 0) + "s, ";
      if (track) return span + fixed_text(x.value * 100, 0) + "% on";
      // Example: a window starting at 20 with a value of 3.4 reads "20-30s, 3 kills"; Track shows
      // the share as a percentage instead.
      return span + count_text(saturate_cast<std::uint64_t>(std::round(x.value)), "kill", "kills");
    };
    m.facts.push_back({"Best 10 seconds", window_text(w->best)});
    m.facts.push_back({"Worst 10 seconds", window_text(w->worst)});
  }
  // Exactly one of these two facts is always added, so the list is never empty.
  if (track) m.facts.push_back({"Longest stretch on", fixed_text(longest_stretch_on(d), 1) + " s"});
  else m.facts.push_back({"Longest hit streak", std::to_string(longest_hit_streak(d.clicks)) + " in a row"});
  // Added only when weakest_spot finds a cell; Track reports the on-target share there, the other
  // modes a time in ms.
  if (const std::optional<WeakSpot> w = weakest_spot(area_grid(d), d.def.mode)) {
    m.facts.push_back({"Weakest spot", track ? spot_name(w->cell) + ", " + fixed_text(w->value * 100, 0) + "% on"
                                             : spot_name(w->cell) + ", " + ms_text(w->value)});
  }
  // Added only when the count is above zero.
  if (d.frame_check_missed > 0) {
    const std::uint32_t n = d.frame_check_missed;
    m.facts.push_back({"Derovuvu", count_text(n, "hit", "hits") + " a per-frame check would've missed"});
  }
  m.sens = sens_line(settings);
  return m;
}

// ---------------------------------------------------------------- [SECTION] headline card

namespace {

// Splits the card, inset 10 px each side, into four equal columns. A divider is drawn before every
// column but the first, and every colour is scaled by the card alpha a.
void draw_headline(DrawList& dl, const SummaryModel& m, const Rect& card, float a) {
  draw_glow_card(dl, card, kAccentOrange, a);
  const float tw = (card.w - 20) / 4;
  for (std::size_t i = 0; i < 4; ++i) {
    const HeadlineTile& t = m.tiles[i];
    const float tx = card.x + 10 + tw * static_cast<float>(i);
    if (i > 0) fill_rounded_rect(dl, Rect{tx, card.y + 26, 1, 98}, 0, with_alpha(kWhite, 0.12f * a));
    draw_text(dl, 0, 16, 0, tx + 28, card.y + 44, t.label, with_alpha(kTextMuted, a));
    draw_text(dl, 1, 46, -0.04f, tx + 26, card.y + 100, t.value, with_alpha(kTextPrimary, a));
    if (!t.line.empty()) draw_text(dl, 0, 14.5f, 0, tx + 28, card.y + 128, t.line, with_alpha(tone_colour(t.tone), a));
  }
}

// ---------------------------------------------------------------- [SECTION] chart card

struct Plot {
  // Plot area in screen pixels. y grows downward, so bottom() is the larger value and the charts
  // map high values toward top.
  float left, top, width, height;
  float right() const { return left + width; }
  float bottom() const { return top + height; }
};

// Right-aligns the label 12 px left of the plot and runs a dashed gridline across it; the grid
// alpha is scaled by the card alpha.
void y_label(DrawList& dl, const Plot& p, float y, const std::string& text, float grid_alpha, float a) {
  draw_text_right(dl, 2, 13, 0, p.left - 12, y + 5, text, with_alpha(kTextMuted, a));
  draw_dashed_line(dl, p.left, p.right(), y, 4, 9, with_alpha(kWhite, grid_alpha * a));
}

void draw_track_chart(DrawList& dl, const Drill& d, const Plot& p, float reveal_x, float a) {
  y_label(dl, p, p.top, "100%", 0.12f, a);
  y_label(dl, p, p.top + p.height / 2, "50%", 0.12f, a);
  y_label(dl, p, p.bottom(), "0%", 0.12f, a);
  const std::vector<float> series = on_target_series(d, 30);
  std::vector<std::array<float, 2>> pts;
  for (std::size_t i = 0; i < series.size(); ++i)
    pts.push_back({p.left + static_cast<float>(i) * p.width / 29.0f, p.top + (1 - series[i]) * p.height});
  // The fill is drawn before the line so the line stays on top, and both stop at reveal_x so the
  // chart grows left to right.
  area_fill(dl, pts, p.bottom(), reveal_x, a);
  draw_glow_line(dl, pts, reveal_x, kAccentOrange, a);
}

void draw_kill_chart(DrawList& dl, const Drill& d, const Rect& card, const Plot& p, float reveal_x, float a) {
  const std::vector<KillTime> kills = kill_times(d);
  // With fewer than two kills there is no axis or line, only a centred message.
  if (kills.size() < 2) {
    const char* text = "Not enough kills to plot";
    const float tw = measure_text(dl, 0, 16, 0, text);
    draw_text(dl, 0, 16, 0, p.left + (p.width - tw) / 2, p.top + p.height / 2 + 5, text, with_alpha(kTextMuted, a));
    return;
  }
  std::vector<float> ms;
  for (const KillTime& k : kills) ms.push_back(k.ms);
  const KillAxis axis = kill_axis(ms);
  const float mean = kill_time_summary(kills).mean;
  // Values outside lo..hi clamp to the plot edges, and lower times sit lower. The fmax keeps a
  // zero-height axis from dividing by zero.
  auto y_of = [&](float v) { return p.top + (1 - clamp01((v - axis.lo) / std::fmax(axis.hi - axis.lo, 1.0f))) * p.height; };
  // Draws five gridlines at quarters of the axis, with the unit only on the top one. With lo 150
  // and hi 750 they read 150, 300, 450, 600, 750 ms.
  for (int i = 0; i <= 4; ++i) {
    const float v = axis.lo + static_cast<float>(i) * (axis.hi - axis.lo) / 4;
    y_label(dl, p, y_of(v), i == 4 ? fixed_text(v, 0) + " ms" : fixed_text(v, 0), 0.07f, a);
  }
  // Legend, from the right edge leftwards.
  float lx = card.x + card.w - 32;
  const float ly = card.y + 48;
  static constexpr const char* kLegend[] = {"slow", "normal", "fast"};
  const Color swatches[] = {kBadRed, kCardBlue, kGoodGreen};
  for (int i = 0; i < 3; ++i) {
    const float tw = measure_text(dl, 0, 14, 0, kLegend[i]);
    // Each entry moves lx left by its text width, puts its swatch 11 px left of the text, then
    // leaves a 52 px gap before the next; "average" ends the row furthest left.
    lx -= tw;
    draw_text(dl, 0, 14, 0, lx, ly, kLegend[i], with_alpha(kTextMuted, a));
    fill_circle(dl, lx - 11, ly - 5, 5, with_alpha(swatches[i], a));
    lx -= 16 + 36;
  }
  const float tw = measure_text(dl, 0, 14, 0, "average");
  lx -= tw;
  draw_text(dl, 0, 14, 0, lx, ly, "average", with_alpha(kTextMuted, a));
  fill_rounded_rect(dl, Rect{lx - 28, ly - 6.5f, 20, 3}, 1.5f, with_alpha(kAccentOrange, a));

  // Mean line with its label.
  const float my = y_of(mean);
  // Dashes are 10 px long every 16 px. The last one is shortened so the mean line never passes
  // reveal_x.
  for (float x = p.left; x < reveal_x; x += 16)
    push_rounded_rect(dl, Rect{x, my - 0.5f, std::fmin(10.0f, reveal_x - x), 1}, 0,
                      with_alpha(kTextPrimary, std::fmin(0.4f * a, 1.0f)), 0);
  draw_text(dl, 3, 13, 0, p.left + 6, my - 8, ms_text(mean), with_alpha(kTextPrimary, std::fmin(0.8f * a, 1.0f)));

  const TimeSpan ts = run_time_span(d);
  // End is at least one second past start, so a zero-length run still gives a nonzero divisor in
  // x_of.
  const float end = std::fmax(ts.end, ts.start + 1);
  auto x_of = [&](float t) { return p.left + clamp01((t - ts.start) / (end - ts.start)) * p.width; };
  for (const KillTime& k : kills) {
    const float x = x_of(k.time);
    if (x > reveal_x) continue;
    // Example: with a mean of 400, kills at 340 ms or less are green, 500 ms or more are red, and
    // the rest are blue.
    const Color c = k.ms <= 0.85f * mean ? kGoodGreen : k.ms >= 1.25f * mean ? kBadRed : kCardBlue;
    // A faint 8 px halo under a 4 px solid dot.
    fill_circle(dl, x, y_of(k.ms), 8, with_alpha(c, std::fmin(0.13f * a, 1.0f)));
    fill_circle(dl, x, y_of(k.ms), 4, with_alpha(c, std::fmin(0.92f * a, 1.0f)));
  }
  const std::size_t window = rolling_window(kills.size());
  std::vector<std::array<float, 2>> rolling;
  float sum = 0;
  // A running sum of the last window kills; early points average the j + 1 kills seen so far. With
  // a window of 3, kills of 300, 400, 500 and 200 give 300, 350, 400 and 366.7.
  for (std::size_t j = 0; j < kills.size(); ++j) {
    sum += kills[j].ms;
    if (j >= window) sum -= kills[j - window].ms;
    const std::size_t count = std::min(j + 1, window);
    rolling.push_back({x_of(kills[j].time), y_of(sum / static_cast<float>(count))});
  }
  draw_glow_line(dl, rolling, reveal_x, kAccentOrange, a);

  // The misses row sits 24 px under the plot, with one red tick per click whose hit is 0, placed
  // on the same time axis and cut at reveal_x.
  const float row_y = p.bottom() + 24;
  draw_text_right(dl, 0, 13.5f, 0, p.left - 12, row_y + 4, "misses", with_alpha(kTextMuted, a));
  for (const ClickRecord& c : d.clicks) {
    if (c.hit != 0) continue;
    const float x = x_of(c.time);
    if (x > reveal_x) continue;
    fill_rounded_rect(dl, Rect{x - 1.25f, row_y - 7, 2.5f, 14}, 1.25f, with_alpha(kBadRed, std::fmin(0.9f * a, 1.0f)));
  }
}

void draw_chart(DrawList& dl, AnimStore& anims, const Drill& d, const SummaryModel& m, const Rect& card, float a,
                float dt) {
  draw_results_card(dl, card, kAccentOrange, a, m.chart_title, m.chart_caption);
  // The plot is inset 84 px on each side, 92 px at top and 78 px at bottom, and is never narrower
  // or shorter than 1 px.
  const Plot p{card.x + 84, card.y + 92, std::fmax(card.w - 168, 1.0f), std::fmax(card.h - 170, 1.0f)};
  // The grow value lives in anims under its key, so the reveal carries on across frames; clamp01
  // bounds any overshoot.
  const float grow = clamp01(animate_from(anims, "gs#tgrow", 0, 1, dt, 45, 13));
  const float reveal_x = p.left + grow * p.width;
  const float span = run_time_span(d).span();
  for (int i = 0; i <= 4; ++i) {
    // Example: a 60 s span labels 0s, 15s, 30s, 45s and 60s under the plot.
    const std::string t = fixed_text(static_cast<float>(i) * span / 4, 0) + "s";
    const float x = p.left + static_cast<float>(i) * p.width / 4;
    const float tw = measure_text(dl, 2, 13, 0, t);
    draw_text(dl, 2, 13, 0, x - tw / 2, card.y + card.h - 26, t, with_alpha(kTextMuted, a));
  }
  if (d.def.mode == Mode::Track) draw_track_chart(dl, d, p, reveal_x, a);
  else draw_kill_chart(dl, d, card, p, reveal_x, a);
}

// ---------------------------------------------------------------- [SECTION] coach card

bool draw_coach(DrawList& dl, AnimStore& anims, const Drill& d, const SummaryModel& m, const Rect& card, float a,
                float dt) {
  // Returns true only on a frame where the Suggest line is showing and Apply was clicked.
  draw_glow_card(dl, card, kAmber, a);
  draw_chip(dl, card.x + 34, card.y + 42, "Coach", kAmber, a);
  const float text_w = card.w - 68;
  const float bottom = card.y + card.h;
  // The facts block ends 86 px above the card bottom at 36 px per row, so more rows start higher.
  const auto facts_top = [&](std::size_t rows) { return bottom - 86 - 36 * static_cast<float>(rows); };
  float text_end = card.y + 96;
  // With no coach text, text_end stays at the summary's top and the facts get the whole card.
  if (d.coach) {
    text_end = draw_text_block(dl, 1, 20, -0.015f, card.x + 34, card.y + 96, text_w, 28, d.coach->summary,
                               with_alpha(kTextPrimary, a), 3);
    // The advice is what the card is for: it takes the lines it needs (at most four, as many as
    // the card holds) and the quick facts below give way to it, last row first.
    const float advice_y = text_end + 40;
    const float room = bottom - 86 - advice_y;
    // Example: 60 px of room gives floor(2.4) + 1 = 3 lines, and the result is always kept within
    // 1 to 4.
    const auto fit = static_cast<std::size_t>(std::clamp(std::floor(room / 25.0f) + 1.0f, 1.0f, 4.0f));
    const std::size_t needed = wrap_text(dl, 0, 16.5f, 0, text_w, d.coach->advice).size();
    const auto lines = static_cast<std::uint32_t>(std::clamp<std::size_t>(needed, 1, fit));
    text_end = draw_text_clamped(dl, 0, 16.5f, 0, card.x + 34, advice_y, text_w, 25, d.coach->advice,
                                 with_alpha(mix_rgb(kTextMuted, kTextPrimary, 0.35f), a), lines);
  }
  // The rows that fit below the text with their title; the later facts go first.
  std::size_t facts = m.facts.size();
  while (facts > 0 && facts_top(facts) <= text_end + 20 + 27) --facts;
  // The loop above keeps a row count only while its top clears the text by 47 px (a 20 px gap plus
  // the 27 px title), dropping the last facts first.
  if (facts > 0) {
    const float top0 = facts_top(facts);
    draw_text(dl, 1, 15, 0, card.x + 34, top0 - 12, "Quick facts", with_alpha(kTextMuted, a));
    for (std::size_t i = 0; i < facts; ++i) {
      const float top = top0 + 36 * static_cast<float>(i);
      // Rows are shaded alternately, starting with the first.
      if (i % 2 == 0)
        fill_rounded_rect(dl, Rect{card.x + 22, top + 2, text_w + 24, 32}, 9,
                          with_alpha(kTextPrimary, std::fmin(0.03f * a, 1.0f)));
      // The row centre is at top + 18; adding half the cap height at 15.5 px puts the baseline so
      // capitals sit centred in the row.
      const float base = top + 18 + 0.5f * 15.5f * kit_font_metric(dl, 0).cap;
      draw_text(dl, 0, 15.5f, 0, card.x + 34, base, m.facts[i].label,
                with_alpha(mix_rgb(kTextMuted, kTextPrimary, 0.25f), a));
      draw_text_right(dl, 1, 15.5f, 0, card.x + card.w - 34, base, m.facts[i].value, with_alpha(kTextPrimary, a));
    }
  }
  // Sensitivity line.
  fill_rounded_rect(dl, Rect{card.x + 34, bottom - 72, text_w, 1}, 0, with_alpha(kWhite, 0.12f * a));
  const float cy = bottom - 37;
  // draw_text returns the drawn width, which places the change text 8 px after the sentence.
  const float tw = draw_text(dl, 0, 15.5f, 0, card.x + 34, cy + 5.5f, m.sens.text, with_alpha(kTextMuted, a));
  // NotReady and LooksRight show the sentence alone, with no button, and report no click.
  if (m.sens.kind != SensLineKind::Suggest) return false;
  draw_text(dl, 3, 15, 0, card.x + 34 + tw + 8, cy + 5.5f, m.sens.change, with_alpha(kGoodGreen, a));
  const Response r = button(dl, anims, "gs#apply", Rect{card.x + card.w - 34 - 96, cy - 19, 96, 38}, "Apply", false,
                            a, dt);
  return r.clicked;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] the tab

bool draw_summary_tab(const Drill& d, DrawList& dl, AnimStore& anims, const Rect& r, const Settings& settings,
                      float alpha, float dt) {
  // The model is rebuilt each frame from the run and settings; no part of it is kept.
  const SummaryModel m = summary_model(d, settings);
  float a[4] = {0, 0, 0, 0};
  // Each card's own reveal is multiplied by the tab's alpha; the headline and chart use card
  // indexes 1 and 2.
  for (std::size_t k = 1; k <= 2; ++k) a[k] = clamp01(results_card_reveal(d.results_time, anims, k, dt)) * alpha;
  // The coach's card is what the run's analyses wrote (its lines, and the sensitivity line from
  // the watch they fed; the quick facts give way to the lines): it enters once they are in.
  a[3] = clamp01(analyses_card_reveal(d, anims, 3, dt)) * alpha;
  // Each card slides up into place (20 px for the headline, 24 px below) as its alpha rises to 1.
  draw_headline(dl, m, Rect{r.x, r.y + 20 * (1 - a[1]), r.w, 150}, a[1]);
  // The chart takes 62% of the width left after a 16 px gap, the coach takes the rest, and the
  // lower row is at least 200 px tall.
  const float chart_w = std::round((r.w - 16) * 0.62f);
  const float lower_h = std::fmax(r.h - 166, 200);
  draw_chart(dl, anims, d, m, Rect{r.x, r.y + 166 + 24 * (1 - a[2]), chart_w, lower_h}, a[2], dt);
  // Until its alpha reaches 0.01, the coach card is neither drawn nor clickable.
  if (a[3] < 0.01f) return false;
  return draw_coach(dl, anims, d, m, Rect{r.x + chart_w + 16, r.y + 166 + 24 * (1 - a[3]), r.w - chart_w - 16, lower_h},
                    a[3], dt);
}

}  // namespace kavix
