// The results view.
//
// Index: labels | header | tabs | buttons | the view.
#include "results/results_view.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/grouped_numbers.h"
#include "base/numbers.h"
#include "drill/run_end.h"
#include "kit/colors.h"
#include "kit/font_metrics.h"
#include "kit/labels.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/text_wrap.h"
#include "kit/widgets.h"
#include "results/aim_tab.h"
#include "results/results_cards.h"
#include "results/results_stats.h"
#include "results/stats_tab.h"
#include "results/summary_tab.h"
#include "signature/rank_tier.h"

namespace kavix {
namespace {

// Reused from the kit colours so the PB pill's green and the First run blue match other cards.
constexpr Color kBestGreen = kGoodGreen;
constexpr Color kFirstBlue = kCardBlue;
constexpr Color kVeil{0.03f, 0.033f, 0.04f, 1};
constexpr Color kGlowBlue{47 / 255.0f, 125 / 255.0f, 214 / 255.0f, 1};
// Read by draw_tab_strip and draw_results_view: for the first 0.35 s of results_time a tab click
// is ignored, and the view answers None whatever was clicked.
constexpr float kClickGuard = 0.35f;  // s after the end before a click or a tab key acts

// Unpacks a 0xRRGGBB integer into an opaque colour: bits 16–23 red, 8–15 green, 0–7 blue, each
// scaled from 0..255 to 0..1.
Color rgb(std::uint32_t hex) {
  return Color{static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
               static_cast<float>(hex & 0xff) / 255.0f, 1};
}

// Hundredths of a tier from the bottom of the scale.
std::int64_t steps_of(float level) {
  // The level is clamped to 0 .. 8.99 before scaling, so the result stays within 0 .. 899; the
  // added 0.001 keeps a level such as 2.42f, whose product with 100 can land just under 242, from
  // flooring to 241.
  return static_cast<std::int64_t>(std::floor(std::fmin(std::fmax(level, 0.0f), 8.99f) * 100.0f + 0.001f));
}

std::string_view tier_name(float level) { return kRankTiers[tier_of_level(level)].name; }

// A blurred rounded square of side 2g with corner radius g, that is a soft disc of radius g around
// (cx, cy).
void push_glow(DrawList& dl, float cx, float cy, float g, const Color& c, float blur) {
  // The negated test also skips a NaN radius, not only zero and negative ones.
  if (!(g > 0)) return;
  push_rounded_rect(dl, Rect{cx - g, cy - g, 2 * g, 2 * g}, g, c, blur);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] labels

std::string rank_label(float level) {
  const std::size_t t = tier_of_level(level);
  // The hundredths within the tier are the steps above the tier's own 100·t start, clamped to 0 ..
  // 99 whatever t tier_of_level answers; for level 2.42 with t = 2 that is 242 − 200 = 42.
  const std::int64_t s = std::clamp<std::int64_t>(steps_of(level) - 100 * static_cast<std::int64_t>(t), 0, 99);
  return std::string(kRankTiers[t].name) + " " + std::to_string(s);
}

// Looks the tier up as tier_name does and unpacks its packed colour through rgb.
Color tier_colour(float level) { return rgb(kRankTiers[tier_of_level(level)].color); }

ResultLabel best_pill(const Drill& d) {
  // Only the best of the earlier runs is compared; without one the pill reads First run, with no
  // burst.
  if (!d.earlier_best) return {"First run", kFirstBlue, std::nullopt, false};
  const std::int64_t best = *d.earlier_best;
  // saturating_sub keeps the difference from overflowing at extreme scores: best 10,000 and score
  // 10,450 give "New PB  +450" with the burst; score 9,800 gives "200 off your PB" in muted text.
  // Only a strict new best sets burst.
  if (best < d.score)
    return {"New PB  +" + format_int_grouped(saturating_sub(d.score, best)), kBestGreen, std::nullopt, true};
  if (best == d.score) return {"Tied your PB", kBestGreen, std::nullopt, false};
  return {format_int_grouped(saturating_sub(best, d.score)) + " off your PB", kTextMuted, std::nullopt, false};
}

ResultLabel skill_chip(const Drill& d) {
  const RankChange& c = d.skill_rank_change;
  const std::string& skill = d.def.skill;
  switch (c.kind) {
    // Not yet placed: counts rated runs against the runs needed, muted and without a marker; only
    // Placed and Up below set burst.
    case RankChangeKind::Unplaced:
      return {skill + ": " + std::to_string(c.rated) + " of " + std::to_string(c.needed) + " runs to get placed",
              kTextMuted, std::nullopt, false};
    case RankChangeKind::Placed:
      return {skill + " placed at " + rank_label(c.after), tier_colour(c.after), tier_colour(c.after), true};
    case RankChangeKind::Up:
      return {skill + " ranked up to " + rank_label(c.after), tier_colour(c.after), tier_colour(c.after), true};
    case RankChangeKind::Down:
      return {skill + " dropped to " + rank_label(c.after), kTextMuted, tier_colour(c.after), false};
    // The change is counted in hundredths, as rank_label shows them: before 2.40 and after 2.43
    // read +3 in green; a fall of 2 reads -2 (to_string supplies the minus) in the tier colour;
    // equal steps read no change.
    case RankChangeKind::Same: {
      const std::int64_t diff = steps_of(c.after) - steps_of(c.before);
      std::string change = diff == 0 ? "no change" : diff > 0 ? "+" : "";
      if (diff != 0) change += std::to_string(diff);
      return {skill + " " + rank_label(c.after) + "   " + change, diff >= 1 ? kBestGreen : tier_colour(c.after),
              tier_colour(c.after), false};
    }
    case RankChangeKind::None: break;
  }
  // Reached for None only: the tier the run was played at when a level is set, else Not rated.
  if (d.level)
    return {"Played at " + std::string(tier_name(*d.level)), tier_colour(*d.level), tier_colour(*d.level), false};
  return {"Not rated", kTextSecondary, std::nullopt, false};
}

// None of these labels sets burst, and every kind other than Placed, Up or Down draws no chip.
std::optional<ResultLabel> overall_chip(const Drill& d) {
  const RankChange& c = d.overall_rank_change;
  switch (c.kind) {
    case RankChangeKind::Placed:
      return ResultLabel{"Overall rank: " + rank_label(c.after), tier_colour(c.after), tier_colour(c.after), false};
    case RankChangeKind::Up:
      return ResultLabel{"Overall up to " + std::string(tier_name(c.after)), tier_colour(c.after), tier_colour(c.after),
                         false};
    case RankChangeKind::Down:
      return ResultLabel{"Overall down to " + std::string(tier_name(c.after)), kTextMuted, kTextMuted, false};
    default: return std::nullopt;
  }
}

// ---------------------------------------------------------------- [SECTION] header

namespace {

// Layout of one frame, filled in by draw_results_view: W and H the window size, L and R the
// content's left and right edges, cw the width between them, T the top margin, A the header's
// reveal alpha.
struct Frame {
  float W, H, L, R, cw, T, A;
};

// The skill and overall rank chips at x P, with the promotion burst. They say what the run's
// analyses made of it, so they enter once those are in, on their clock, the burst with them.
void draw_rank_chips(const Drill& d, DrawList& dl, AnimStore& anims, const Frame& f, float P, float dt) {
  const std::optional<float> since = analyses_clock(d);
  const float a = clamp01(analyses_card_reveal(d, anims, 0, dt));
  // Nothing until the analyses clock exists and the chip's reveal passes 1 %; since then holds the
  // seconds since the analyses came in, which times the burst below.
  if (!since || a < 0.01f) return;
  const float T = f.T;

  // Skill chip, with the promotion burst first.
  const ResultLabel chip = skill_chip(d);
  // The chip's full width: its text plus 50 px of padding with a diamond marker, 32 px without;
  // the burst is centred on it and the overall chip placed after it.
  const float chip_span = measure_text(dl, 1, 15.5f, -0.01f, chip.text) + (chip.marker ? 50 : 32);
  // The burst runs for the first 3 s of the analyses clock and stays still until 0.55 s; u counts
  // from there, the glow and particles fade out over 2.4 s of u, and e eases out cubically over
  // 1.3 s, so particles fly out fast, then settle while their radius shrinks from 2.4 to 1.2 px.
  if (chip.burst && *since < 3) {
    const float u = std::fmax(*since - 0.55f, 0.0f);
    const float fade = clamp01(1 - u / 2.4f) * a;
    push_glow(dl, P + chip_span / 2, T + 102, 0.8f * chip_span, with_alpha(chip.colour, clamp01(0.16f * fade)), 46);
    const float e = 1 - std::pow(1 - std::fmin(u / 1.3f, 1.0f), 3.0f);
    const float rho = (1 - 0.5f * e) * 2.4f;
    for (int i = 0; i < 22; ++i) {
      // Angles the golden angle apart spread the 22 particles around the chip; (29i mod 13)/12
      // gives each a distance between 40 and 110 px at full e, stretched 1.5× across and 0.6×
      // down, while 30u² makes them fall over time.
      const float th = 2.399f * static_cast<float>(i) + 1.1f;
      const float dist = (static_cast<float>((29 * i) % 13) / 12.0f * 70 + 40) * e;
      fill_circle(dl, P + chip_span / 2 + 1.5f * dist * std::cos(th), T + 102 + 30 * u * u + 0.6f * dist * std::sin(th),
                  rho, with_alpha(i % 2 == 0 ? chip.colour : kTextPrimary, clamp01(fade)));
    }
  }
  draw_pill(dl, P, T + 102, chip.text, chip.colour, chip.marker, a);

  if (const std::optional<ResultLabel> overall = overall_chip(d)) {
    // The overall chip goes 10 px after the skill chip, and only if its right end with 66 px of
    // padding stays left of R − 412, clear of the tab strip from R − 396; otherwise it is left out
    // this frame.
    const float Q = P + chip_span + 10;
    if (Q + measure_text(dl, 1, 15.5f, -0.01f, overall->text) + 66 < f.R - 412)
      draw_pill(dl, Q, T + 102, overall->text, overall->colour, overall->marker, a);
  }
}

// The veil, the name line, the score, the pill and the chips.
void draw_header(Drill& d, DrawList& dl, AnimStore& anims, const Frame& f, float dt) {
  // The veil and the two corner glows fade in on their own animation, gs#res, not with the card
  // reveal in f.A.
  const float v = clamp01(animate_from(anims, "gs#res", 0, 1, dt, 140, 20));
  push_rounded_rect(dl, Rect{0, 0, f.W, f.H}, 0, with_alpha(kVeil, 0.95f * v), 0);
  push_glow(dl, 0.12f * f.W, 0.1f * f.H, 0.55f * f.H, with_alpha(kGlowBlue, clamp01(0.13f * v)), f.H / 2);
  push_glow(dl, 0.9f * f.W, 0.95f * f.H, 0.6f * f.H, with_alpha(kAccent, clamp01(0.1f * v)), f.H / 2);

  const float A = f.A, L = f.L, T = f.T;
  // The name takes what the run's length leaves of the line; a long one ends in "...".
  const std::string length = fixed_text(d.def.time, 0) + " second run";
  const float length_w = measure_text(dl, 0, 16, -0.01f, length);
  // The name is fitted to what the line leaves after its 4 px inset, a 12 px gap and the length
  // text's width, so the length always fits beside it.
  const std::string name = fit_text_ellipsis(dl, 1, 18, -0.01f, d.def.name, f.R - (L + 4) - 12 - length_w);
  const float nw = draw_text(dl, 1, 18, -0.01f, L + 4, T + 22, name, with_alpha(kTextPrimary, A));
  draw_text(dl, 0, 16, -0.01f, L + 4 + nw + 12, T + 22, length, with_alpha(kTextMuted, A));

  const float c = clamp01(animate_from(anims, "gs#count", 0, 1, dt, 60, 14));
  // The score counts up from 0 on gs#count; the product is taken in double and saturated into
  // int64, so a large score neither loses precision nor overflows: c = 0.5 of 12,345 gives
  // 6,172.5, shown as 6,173.
  const std::int64_t shown = saturate_cast<std::int64_t>(std::round(static_cast<double>(c) * static_cast<double>(d.score)));
  // A faint blurred disc of radius 140 centred at (L + 154, T + 80) behind the score.
  push_rounded_rect(dl, Rect{L + 154 - 140, T + 80 - 140, 280, 280}, 140, with_alpha(kTextPrimary, std::fmin(0.03f * A, 1.0f)),
                    60);
  const std::string shown_text = format_int_grouped(shown);
  const float tab_w = draw_text_tabular(dl, 1, 88, -0.05f, L, T + 112, shown_text, with_alpha(kTextPrimary, A));
  // Layout uses the wider of the shown digits and the final score, so the pill placed after it
  // keeps its place while the digits count up.
  const float w = std::fmax(tab_w, measure_text(dl, 1, 88, -0.05f, format_int_grouped(d.score)));

  // Personal best, with its burst drawn first.
  const float P = L + 4 + w + 24;
  const ResultLabel pill = best_pill(d);
  const float pill_w = measure_text(dl, 1, 15.5f, -0.01f, pill.text);
  // The new-best burst, only while results_time is under 2.6 s: it starts at 0.25 s, fades over
  // 2.3 s of u and eases out over 1.4 s; the glow is centred on the score and the 28 particles on
  // the pill, taken as its text plus 32 px wide.
  if (pill.burst && d.results_time < 2.6f) {
    const float u = std::fmax(d.results_time - 0.25f, 0.0f);
    const float fade = clamp01(1 - u / 2.3f) * A;
    push_glow(dl, L + 4 + w / 2, T + 80, 0.7f * w, with_alpha(kBestGreen, clamp01(0.1f * fade)), 70);
    const float e = 1 - std::pow(1 - std::fmin(u / 1.4f, 1.0f), 3.0f);
    const float rho = (1 - 0.5f * e) * 2.6f;
    const float bx = P + (pill_w + 32) / 2, by = T + 64;
    const Color colours[3] = {kAccent, kBestGreen, kTextPrimary};
    for (int i = 0; i < 28; ++i) {
      const float th = 2.399f * static_cast<float>(i) + 0.3f;
      // Particle distances run from 60 to 150 px at full e; colours cycle through accent, green
      // and white.
      const float dist = (static_cast<float>((37 * i) % 11) / 10.0f * 90 + 60) * e;
      fill_circle(dl, bx + 1.4f * dist * std::cos(th), by + 40 * u * u + 0.8f * dist * std::sin(th), rho,
                  with_alpha(colours[i % 3], clamp01(fade)));
    }
  }
  draw_pill(dl, P, T + 64, pill.text, pill.colour, std::nullopt, A);
  // The chips are placed from the same P, so they line up with the pill.
  draw_rank_chips(d, dl, anims, f, P, dt);
}

// ---------------------------------------------------------------- [SECTION] tabs

// The tab strip; a click on a tab once the guard is over chooses it.
void draw_tab_strip(Drill& d, DrawList& dl, AnimStore& anims, const Frame& f, float dt) {
  const float A = f.A, R = f.R, T = f.T;
  // The track holds three 132 px slots in 396 px; the 124 px highlight sits 4 px inside its slot.
  const Rect track{R - 396, T + 68, 396, 50};
  fill_rounded_rect(dl, track, 25, with_alpha(kTextPrimary, clamp01(0.045f * A)));
  push_rounded_rect(dl, track, 25, with_alpha(kWhite, 0.12f * A), -1);
  const float tab = static_cast<float>(d.results_tab);
  // xt eases toward results_tab on gs#tabx, so 132·xt slides the highlight between slots rather
  // than jumping.
  const float xt = animate_from(anims, "gs#tabx", tab, tab, dt, 220, 18);
  fill_rounded_rect(dl, Rect{R - 392 + 132 * xt, T + 72, 124, 42}, 21, with_alpha(kTextPrimary, clamp01(0.95f * A)));
  static constexpr const char* kLabels[] = {"Summary", "Stats", "Aim"};
  const float cap = kit_font_metric(dl, 1).cap;
  for (std::size_t i = 0; i < 3; ++i) {
    const float x0 = R - 396 + 132 * static_cast<float>(i);
    // The hover test uses the track's own rectangle, one 132 px slot per tab.
    const bool hovered = dl.mouse[0] >= x0 && dl.mouse[0] < x0 + 132 && dl.mouse[1] >= T + 68 && dl.mouse[1] < T + 118;
    const float h = animate(anims, "gs#tabh" + std::to_string(i), hovered ? 1.0f : 0.0f, dt, 260, 18);
    if (hovered && dl.clicked && d.results_time > kClickGuard) d.results_tab = i;
    // s is 1 while the highlight sits on tab i and falls to 0 one slot away; the label moves from
    // muted to primary with hover, then toward the background colour under the highlight.
    const float s = clamp01(1 - std::fabs(xt - static_cast<float>(i)));
    const Color c = mix_rgb(mix_rgb(kTextMuted, kTextPrimary, h), kBackground, s);
    const float tw = measure_text(dl, 1, 16.5f, -0.01f, kLabels[i]);
    // The label is centred in its slot and vertically on T + 93 by half the cap height.
    draw_text(dl, 1, 16.5f, -0.01f, x0 + 66 - tw / 2, T + 93 + 0.5f * 16.5f * cap, kLabels[i], with_alpha(c, A));
  }
}

// The bodies of the tabs shown or fading; true when the Summary tab's Apply was clicked.
bool draw_tab_bodies(Drill& d, DrawList& dl, AnimStore& anims, const Frame& f, const Settings& settings, float dt) {
  bool apply = false;
  const float y = f.T + 150;
  // Bodies start 150 px below the top margin and take the height the window leaves above the
  // buttons, never less than 420 px.
  const float h = std::fmax(f.H - 2 * f.T - 226, 420.0f);
  for (std::size_t i = 0; i < 3; ++i) {
    // Each tab fades on its own gs#tab animation, toward 1 when chosen and 0 otherwise, so a
    // switch cross-fades the old body out and the new one in.
    const float e = clamp01(animate_from(anims, "gs#tab" + std::to_string(i), 0, i == d.results_tab ? 1.0f : 0.0f, dt,
                                         200, 19));
    if (e < 0.01f) continue;
    // Tabs before the chosen one are offset up to 24 px to the left and the others to the right,
    // so bodies slide in the direction of the strip.
    const float x = i < d.results_tab ? f.L - (1 - e) * 24 : f.L + (1 - e) * 24;
    const Rect body{x, y, f.cw, h};
    // The Summary call stands first in the ||, so short-circuiting never skips drawing it.
    if (i == 0) apply = draw_summary_tab(d, dl, anims, body, settings, e, dt) || apply;
    else if (i == 1) draw_stats_tab(d, dl, anims, body, settings, e, dt);
    else draw_aim_tab(d, dl, anims, body, e, dt);
  }
  return apply;
}

// ---------------------------------------------------------------- [SECTION] buttons

struct ButtonClicks {
  bool next = false, again = false, watch = false, back = false;
};

ButtonClicks draw_buttons(Drill& d, DrawList& dl, AnimStore& anims, const Frame& f, float dt) {
  // The buttons reveal as card 6 and rise 20 px into place at Y, 50 px above the bottom margin.
  const float a = clamp01(results_card_reveal(d.results_time, anims, 6, dt));
  const float Y = f.H - f.T - 50 + (1 - a) * 20;
  const float tag_y = Y + 25;
  const Color tag = with_alpha(kTextMuted, a);
  const float L = f.L, R = f.R;
  ButtonClicks c;
  const bool playlist = d.next_label.has_value();
  // With a next label (a playlist) Next takes the first slot and ENTER, and Play again moves to
  // the second slot tagged R; otherwise Play again takes the first slot and ENTER.
  if (playlist) {
    c.next = button(dl, anims, "gs#next", Rect{L, Y, 180, 50}, *d.next_label, false, a, dt).clicked;
    draw_tag(dl, L + 194, tag_y, "ENTER", tag);
    c.again = button(dl, anims, "gs#again", Rect{L + 276, Y, 160, 50}, "Play again", true, a, dt).clicked;
    draw_tag(dl, L + 450, tag_y, "R", tag);
  } else {
    c.again = button(dl, anims, "gs#again", Rect{L, Y, 180, 50}, "Play again", false, a, dt).clicked;
    draw_tag(dl, L + 194, tag_y, "ENTER", tag);
  }
  // Watch it back appears only when the run kept replay frames, in the slot after the buttons
  // before it.
  if (!d.replay_frames.empty())
    c.watch = button(dl, anims, "gs#watch", Rect{playlist ? L + 500 : L + 276, Y, 180, 50}, "Watch it back", true, a, dt)
                  .clicked;
  // Back is right-aligned with its ESC tag to its left.
  c.back = button(dl, anims, "gs#back", Rect{R - 150, Y, 150, 50}, "Back", true, a, dt).clicked;
  draw_tag(dl, R - 202, tag_y, "ESC", tag);
  return c;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] the view

PageAction draw_results_view(Drill& d, DrawList& dl, AnimStore& anims, const FrameInput& in, float w, float h,
                             const Settings& settings, float dt) {
  (void)in;
  Frame f{};
  f.W = w;
  f.H = h;
  // Content width is the window less 120 px, capped at 1,560, centred and rounded to whole pixels.
  f.cw = std::fmin(w - 120, 1560.0f);
  f.L = std::round((w - f.cw) / 2);
  f.R = f.L + f.cw;
  // T is 6 % of the height clamped to 24 .. 70: h = 900 gives 54, h = 1,400 gives 70, h = 300
  // gives 24.
  f.T = 0.06f * h > 70 ? 70.0f : std::round(std::fmax(0.06f * h, 24.0f));
  f.A = clamp01(results_card_reveal(d.results_time, anims, 0, dt));
  // Kept before any tab draws, so the Stats tab reads the kept comparison from the first results
  // frame on.
  keep_history_comparison(d, settings);

  draw_header(d, dl, anims, f, dt);
  draw_tab_strip(d, dl, anims, f, dt);
  const bool apply = draw_tab_bodies(d, dl, anims, f, settings, dt);
  const ButtonClicks c = draw_buttons(d, dl, anims, f, dt);

  // Everything is drawn above before this guard, so the view shows fully while every click, Apply
  // included, is dropped.
  if (d.results_time < kClickGuard) return PageAction::None;
  // When several fire in one frame, the first in this order wins: Next, Play again, Watch, Back,
  // then Apply.
  if (c.next) return PageAction::Next;
  if (c.again) return PageAction::PlayAgain;
  if (c.watch) {
    // The replay is opened before Watch is answered.
    open_replay(d);
    return PageAction::Watch;
  }
  if (c.back) return PageAction::Back;
  if (apply) return PageAction::ApplySens;
  return PageAction::None;
}

}  // namespace kavix
