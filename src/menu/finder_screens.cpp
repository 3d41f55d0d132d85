// Sections:
//   [SECTION] texts and numbers
//   [SECTION] the card and its buttons
//   [SECTION] introduction
//   [SECTION] between runs
//   [SECTION] results
//   [SECTION] screens
#include "menu/finder_screens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "base/number_text.h"
#include "finder/finder_plan.h"
#include "finder/finder_recommend.h"
#include "games/game_table.h"
#include "kit/anim_store.h"
#include "kit/colors.h"
#include "kit/labels.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/widgets.h"
#include "menu/drill_start.h"
#include "menu/finder_flow.h"

namespace kavix {
namespace {

// Fill of the tiles and of the chart columns' troughs.
constexpr Color kInset{0.055f, 0.059f, 0.071f, 1.0f};
constexpr std::uint64_t kRuns = kFinderRunCount;
// Used only in the introduction's text; this file does not time the runs.
constexpr float kTestSeconds = 12.0f;

// Indexed by the FinderDrillKind value in draw_between_screen, so this order must follow the
// kinds' order.
constexpr std::array<std::string_view, 4> kKindLines = {
    "Click each target. They show up anywhere along a wide wall.",
    "Click each target. These spread up and down, so it's mostly your Y.",
    "Keep your crosshair on the target. No clicking, just follow it.",
    "Small targets close together. Click them fast and clean.",
};

void caption(DrawList& dl, float x, float y, std::string_view text, const Color& c) {
  draw_text(dl, 0, 13.5f, -0.005f, x, y, text, c);
}
void title(DrawList& dl, float x, float y, std::string_view text, float a) {
  draw_text(dl, 1, 54.0f, -0.045f, x, y, text, with_alpha(kTextPrimary, a));
}
void body(DrawList& dl, float x, float y, std::string_view text, const Color& c) {
  draw_text(dl, 0, 19.0f, -0.01f, x, y, text, c);
}
void tile(DrawList& dl, const Rect& r, float a) {
  fill_rounded_rect(dl, r, 14.0f, with_alpha(kInset, a));
  stroke_rounded_rect(dl, r, 14.0f, with_alpha(kWhite, 0.07f * a));
}

// Formats a sensitivity the way use_finder_result's toast does, through append_sens_text.
std::string sens_text(float sens) {
  std::string out;
  append_sens_text(out, sens);
  return out;
}

// "{:.N}" of v with N decimals, N = 0 or 1.
template <int D>
std::string fixed(float v) {
  return format_fixed<D>(v);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] texts and numbers

std::vector<float> tracking_speed_ratios(std::span<const FinderRun> runs) {
  // Only runs that measured a horizontal speed ratio count, so a run without one neither lowers
  // nor raises the average.
  std::vector<float> out;
  for (const FinderRun& r : runs)
    if (r.motion.h_speed_ratio) out.push_back(*r.motion.h_speed_ratio);
  return out;
}

std::string finder_run_caption(std::uint64_t n) {
  // n is zero-based and shown one-based: n = 0 reads "Run 1 of …".
  std::string out = "Run " + std::to_string(n + 1) + " of " + std::to_string(kRuns);
  if (n < kFinderWarmups) return out + "  ·  warm-up";
  // The pass is n/4 + 1: n = 13 gives "pass 4 of 4".
  return out + "  ·  pass " + std::to_string(n / 4 + 1) + " of 4";
}

FinderStatTexts finder_stat_texts(std::span<const FinderRun> runs) {
  std::uint64_t h_over = 0, h_short = 0, v_over = 0, v_short = 0;
  float flicks = 0.0f, efficiency = 0.0f;
  for (const FinderRun& r : runs) {
    h_over += r.motion.h_over;
    h_short += r.motion.h_short;
    v_over += r.motion.v_over;
    v_short += r.motion.v_short;
    // Over and short counts come from every run, but tracking runs are left out of path
    // efficiency.
    if (r.kind == FinderDrillKind::Tracking) continue;
    flicks += static_cast<float>(r.motion.quality_count);
    // Each run's quality is weighted by its flick count: 10 flicks at 0.8 and 30 at 0.6 give (8 +
    // 18) / 40 = 0.65, shown as "65%".
    efficiency += static_cast<float>(r.motion.quality_count) * r.motion.quality;
  }
  FinderStatTexts t;
  t.x_over_short = std::to_string(h_over) + " / " + std::to_string(h_short);
  t.y_over_short = std::to_string(v_over) + " / " + std::to_string(v_short);
  // With no flicks at all this shows "0%".
  t.path_efficiency = fixed<0>(flicks > 0.0f ? 100.0f * efficiency / flicks : 0.0f) + "%";
  const std::vector<float> ratios = tracking_speed_ratios(runs);
  if (ratios.empty()) {
    // Shown when no run measured a tracking speed.
    t.tracking_speed = "--";
  } else {
    float sum = 0.0f;
    for (const float v : ratios) sum += v;
    // A plain mean of the ratios as a percent: 0.9 and 1.1 give "100%".
    t.tracking_speed = fixed<0>(100.0f * sum / static_cast<float>(ratios.size())) + "%";
  }
  return t;
}

// Picks the column with the largest value, and a tie goes to the earlier column: (0.3, 0.3, 0.2)
// gives 0, and (0.2, 0.4, 0.4) gives 1.
std::size_t best_speed_column(float faster, float middle, float slower) {
  std::size_t best = 0;
  if (middle > faster) best = 1;
  if (slower > (best == 0 ? faster : middle)) best = 2;
  return best;
}

namespace {

// ---------------------------------------------------------------- [SECTION] the card and its buttons

struct Card {
  Rect r;       // the card as drawn
  float a = 0;  // its appearance, 0..1, on every alpha
  // L and R are the content's left and right edges, 56 inside the card; T is the top of the button
  // row, 106 above the card's bottom.
  float L = 0, R = 0, T = 0;
};

Card draw_card(App& app, DrawList& dl, const FrameInput& in) {
  const float W = in.view_size[0], H = in.view_size[1];
  // The card leaves at least 240 px across and 160 px down of the view, up to 1180 by 760, and is
  // centred on whole pixels.
  const float w = std::fmin(W - 240.0f, 1180.0f), h = std::fmin(H - 160.0f, 760.0f);
  const Rect place{std::round((W - w) / 2.0f), std::round((H - h) / 2.0f), w, h};
  Card c;
  // "fd#in" starts at 0 and rises to 1. leave_drill forgets the "fd#" springs, so a finder opened
  // again fades in again.
  c.a = clamp01(animate_from(app.anims, "fd#in", 0.0f, 1.0f, in.dt, 150.0f, 19.0f));
  // All layout follows the lifted rectangle hover_card returns, not place.
  c.r = hover_card(dl, app.anims, "fd#card", place, c.a, in.dt, true).lifted;
  c.L = c.r.x + 56.0f;
  c.R = c.r.x + c.r.w - 56.0f;
  c.T = c.r.y + c.r.h - 106.0f;
  return c;
}

// First is the left (filled) button or Enter; Second is the right button or Escape.
enum class Choice { None, First, Second };

// The two buttons, the key tags and the keys. The first button and Enter count only once the
// screen is ready; the second button and Escape always do.
Choice draw_buttons(App& app, DrawList& dl, const FrameInput& in, const Card& c, std::string_view first,
                    float first_w, std::string_view second, float second_w) {
  const bool go = button(dl, app.anims, "fd#go", Rect{c.L, c.T, first_w, 50.0f}, first, false, c.a, in.dt).clicked;
  const bool back =
      button(dl, app.anims, "fd#back", Rect{c.L + first_w + 14.0f, c.T, second_w, 50.0f}, second, true, c.a, in.dt)
          .clicked;
  draw_tag(dl, c.R - 150.0f, c.T + 25.0f, "ENTER", with_alpha(kTextSecondary, c.a));
  draw_tag(dl, c.R - 44.0f, c.T + 25.0f, "ESC", with_alpha(kTextSecondary, c.a));
  // finder.clock is advanced in draw_finder_screens. Until it reaches kFinderScreenReady, a click
  // on the first button or Enter is ignored.
  const bool ready = app.finder.clock >= kFinderScreenReady;
  bool enter = false, escape = false;
  for (const MenuKey& k : in.menu_keys) {
    if (k.code == MenuKeyCode::Enter && ready) enter = true;
    if (k.code == MenuKeyCode::Escape) escape = true;
  }
  // Checked first, so when both choices arrive in one frame, First wins.
  if ((go && ready) || enter) return Choice::First;
  if (back || escape) return Choice::Second;
  return Choice::None;
}

// ---------------------------------------------------------------- [SECTION] introduction

void draw_intro_screen(App& app, DrawList& dl, const FrameInput& in) {
  const Card c = draw_card(app, dl, in);
  const float y = c.r.y, w = c.r.w, a = c.a;
  caption(dl, c.L, y + 64.0f, "Sens finder", with_alpha(kAccent, a));
  title(dl, c.L - 2.0f, y + 140.0f, "Let's find your sens.", a);
  const std::string lines[5] = {
      "You'll play " + std::to_string(kRuns) + " short runs of " + fixed<0>(kTestSeconds) +
          " seconds each, about three and a half minutes in all.",
      "The first four are a warm-up at your own sens. After that it swaps between a faster,",
      "a slower and an in-between sens, and checks which one you actually play best on.",
      "It won't tell you which sens you're on or how a run went until the end, so you can't play to it.",
      "Just play every run like you normally would.",
  };
  // Five lines spaced 32 px apart, starting 206 px below the card's top.
  for (int i = 0; i < 5; ++i) body(dl, c.L, y + 206.0f + 32.0f * static_cast<float>(i), lines[i], with_alpha(kTextMuted, a));
  // 154 is the two 56 px margins plus three 14 px gaps, so four tiles fill the inner width.
  const float cw = (w - 154.0f) / 4.0f;
  for (int k = 0; k < 4; ++k) {
    const float tx = c.L + (cw + 14.0f) * static_cast<float>(k);
    tile(dl, Rect{tx, y + 400.0f, cw, 92.0f}, a);
    // k runs 0..3, so the tiles are labelled "01" to "04".
    const char number[3] = {'0', static_cast<char>('1' + k), '\0'};
    caption(dl, tx + 20.0f, y + 434.0f, number, with_alpha(kTextSecondary, a));
    draw_text(dl, 0, 17.0f, -0.01f, tx + 20.0f, y + 466.0f, finder_drill_label(static_cast<FinderDrillKind>(k)),
              with_alpha(kTextPrimary, a));
  }
  // own_cm.h is the player's horizontal cm/360 that the finder started from.
  draw_text(dl, 2, 13.0f, 0.04f, c.L, c.T - 34.0f, "Starting from " + fixed<1>(app.finder.own_cm.h) + " cm/360",
            with_alpha(kTextSecondary, a));
  switch (draw_buttons(app, dl, in, c, "Start", 180.0f, "Back", 140.0f)) {
    case Choice::First: start_finder_series(app); break;
    case Choice::Second: leave_drill(app); break;
    case Choice::None: break;
  }
}

// ---------------------------------------------------------------- [SECTION] between runs

void draw_between_screen(App& app, DrawList& dl, const FrameInput& in) {
  const Card c = draw_card(app, dl, in);
  const float y = c.r.y, w = c.r.w, a = c.a;
  // Clamped to the last run, so the caption, the kind and the bar stay in range once run_index
  // reaches kRuns.
  const std::uint64_t n = std::min<std::uint64_t>(app.finder.run_index, kRuns - 1);
  const auto kind = static_cast<std::size_t>(finder_run_kind(n));
  caption(dl, c.L, y + 64.0f, finder_run_caption(n), with_alpha(kAccent, a));
  title(dl, c.L - 2.0f, y + 140.0f, finder_drill_label(static_cast<FinderDrillKind>(kind)), a);
  body(dl, c.L, y + 190.0f, kKindLines[kind], with_alpha(kTextMuted, a));
  // Sized for sixteen segments: 16·s plus fifteen 6 px gaps equals w − 112, the card's inner
  // width.
  const float s = (w - 202.0f) / 16.0f;
  for (std::uint64_t i = 0; i < kRuns; ++i) {
    // Runs before n are accent-coloured, run n is bright, and later runs are faint.
    const Color col = i < n ? kAccent : i == n ? kTextPrimary : with_alpha(kWhite, 0.12f);
    // The colour's own alpha is multiplied by the card's, so the faint segments fade in with the
    // rest.
    fill_rounded_rect(dl, Rect{c.L + (s + 6.0f) * static_cast<float>(i), y + 232.0f, s, 4.0f}, 2.0f,
                      with_alpha(col, col.a * a));
  }
  // The warm-up runs get a different line from the runs at test sensitivities.
  draw_text(dl, 0, 17.0f, -0.01f, c.L, y + 300.0f,
            n < kFinderWarmups ? "This one's at your own sens. Get comfortable."
                               : "The sens might feel different this time. That's on purpose, so just play it normally.",
            with_alpha(kTextSecondary, a));
  switch (draw_buttons(app, dl, in, c, "Start run", 180.0f, "Stop", 140.0f)) {
    // Starts the run at run_index, which leave_finder_round leaves unchanged.
    case Choice::First: start_finder_round(app); break;
    case Choice::Second: leave_drill(app); break;
    case Choice::None: break;
  }
}

// ---------------------------------------------------------------- [SECTION] results

void draw_speed_chart(App& app, DrawList& dl, const FrameInput& in, const Card& c, const FinderResult& res) {
  const float y = c.r.y, a = c.a;
  // The room between the chart's caption at y+436 and 40 px above the button row.
  const float space = (c.T - 40.0f) - (y + 436.0f);
  // Written as a negated comparison, so a NaN space also skips the chart.
  if (!(space > 90.0f)) return;
  caption(dl, c.L, y + 436.0f, "How you played at each speed", with_alpha(kTextSecondary, a));
  draw_text(dl, 0, 15.0f, -0.01f, c.L, y + 466.0f,
            res.peak_found ? "You played best around the middle, so it picked the peak of those three."
                           : "One end played best, so it leaned that way. Run it again later to see if that holds.",
            with_alpha(kTextMuted, a));
  // "fd#chart" rises from 0 to 1, so the bars grow up from the bottom.
  const float grow = clamp01(animate_from(app.anims, "fd#chart", 0.0f, 1.0f, in.dt, 60.0f, 16.0f));
  const std::array<float, 3> weight = {res.faster_weight, res.middle_weight, res.slower_weight};
  const std::array<float, 3> cm = {res.faster_cm, res.middle_cm, res.slower_cm};
  constexpr std::array<std::string_view, 3> kNames = {"Faster", "Middle", "Slower"};
  // The 0.01 floor keeps the division below finite when every weight is 0.
  const float fmax = std::fmax(std::fmax(std::fmax(weight[0], 0.01f), weight[1]), weight[2]);
  const std::size_t best = best_speed_column(weight[0], weight[1], weight[2]);
  const float cw = (c.R - c.L - 48.0f) / 3.0f;
  // Chart height is at least 20 px, whatever space is left after the 64 px of text.
  const float ch = std::fmax(space - 64.0f, 20.0f);
  const float bottom = c.T - 40.0f, top = bottom - ch;
  for (std::size_t k = 0; k < 3; ++k) {
    const float left = c.L + (cw + 24.0f) * static_cast<float>(k);
    fill_rounded_rect(dl, Rect{left, top, cw, ch}, 10.0f, with_alpha(kInset, a));
    // Bars are scaled to the largest weight, so it fills its column: weights 0.2, 0.5, 0.3 at ch =
    // 200 and grow = 1 give 80, 200 and 120 px.
    const float bar = ch * clamp01(weight[k] / fmax) * grow;
    // Bars half a pixel or shorter are not drawn.
    if (bar > 0.5f) {
      const Color col = k == best ? with_alpha(kAccent, a) : with_alpha(kWhite, 0.12f * a);
      fill_rounded_rect(dl, Rect{left, bottom - bar, cw, bar}, 10.0f, col);
    }
    // Where the orange bar of the best column rises behind the labels, they turn dark to stay legible.
    const bool on_orange = k == best && bottom - bar < top + 62.0f;
    draw_text(dl, 0, 16.0f, -0.01f, left + 16.0f, top + 30.0f, kNames[k],
              with_alpha(on_orange ? kBackground : kTextPrimary, a));
    // The label shows the column's cm/360 to one decimal and its weight as a whole percent.
    draw_text(dl, 2, 12.5f, 0.04f, left + 16.0f, top + 54.0f,
              fixed<1>(cm[k]) + " CM  ·  " + fixed<0>(weight[k] * 100.0f) + "%",
              with_alpha(on_orange ? mix_rgb(kBackground, kAccent, 0.25f) : kTextMuted, a));
  }
}

void draw_results_screen(App& app, DrawList& dl, const FrameInput& in) {
  const Card c = draw_card(app, dl, in);
  const float y = c.r.y, w = c.r.w, a = c.a;
  const Settings& s = app.settings;
  // Recomputed every frame from app.finder, as use_finder_result does again on a click.
  const FinderResult res = finder_recommend(app.finder);
  const FinderProposal p = finder_proposal(res, s);
  const Game& game = game_row(s.game);

  caption(dl, c.L, y + 64.0f, "Your sens", with_alpha(kAccent, a));
  // The big number springs from the current sensitivity to the proposed one; any negative value on
  // the way is shown as 0.
  const float shown = animate_from(app.anims, "fd#sens", s.sens, p.sens, in.dt, 90.0f, 18.0f);
  // The returned width places the game's name just after the number.
  const float sw = draw_text_tabular(dl, 1, 96.0f, -0.05f, c.L - 4.0f, y + 170.0f, sens_text(std::fmax(shown, 0.0f)),
                                     with_alpha(kTextPrimary, a));
  draw_text(dl, 2, 14.0f, 0.04f, c.L - 4.0f + sw + 12.0f, y + 170.0f, "IN " + upper_case(game.name),
            with_alpha(kTextMuted, a));
  // The vertical multiplier is shown to two decimals, the precision use_finder_result stores.
  body(dl, c.L, y + 218.0f,
       "That's " + fixed<1>(res.h_cm) + " cm/360 side to side and " + fixed<1>(res.v_cm) +
           " cm/360 up and down (vertical ×" + format_fixed<2>(p.ymul) + ").",
       with_alpha(kTextPrimary, a));
  body(dl, c.L, y + 250.0f,
       "You came in at " + sens_text(s.sens) + " (" + fixed<1>(app.finder.own_cm.h) + " cm/360).",
       with_alpha(kTextMuted, a));

  const FinderStatTexts stats = finder_stat_texts(app.finder.runs);
  // Pointers into stats, which lives until the end of this function, past the loop that reads
  // them.
  const std::array<std::pair<std::string_view, const std::string*>, 4> tiles = {{
      {"X over / short", &stats.x_over_short},
      {"Y over / short", &stats.y_over_short},
      {"Path efficiency", &stats.path_efficiency},
      {"Tracking speed", &stats.tracking_speed},
  }};
  // The same four-tile layout as the introduction: two 56 px margins and three 14 px gaps.
  const float cw = (w - 154.0f) / 4.0f;
  for (std::size_t k = 0; k < tiles.size(); ++k) {
    const float tx = c.L + (cw + 14.0f) * static_cast<float>(k);
    tile(dl, Rect{tx, y + 300.0f, cw, 96.0f}, a);
    caption(dl, tx + 20.0f, y + 332.0f, tiles[k].first, with_alpha(kTextSecondary, a));
    draw_text(dl, 1, 30.0f, -0.03f, tx + 18.0f, y + 376.0f, *tiles[k].second, with_alpha(kTextPrimary, a));
  }
  // Drawn only when the card has enough height left above the buttons.
  draw_speed_chart(app, dl, in, c, res);

  // "Keep mine" ends the finder through leave_drill, leaving the settings untouched.
  switch (draw_buttons(app, dl, in, c, "Use this sens", 220.0f, "Keep mine", 160.0f)) {
    case Choice::First: use_finder_result(app); break;
    case Choice::Second: leave_drill(app); break;
    case Choice::None: break;
  }
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] screens

void draw_finder_screens(App& app, DrawList& dl, const FrameInput& in) {
  // Advanced before any screen draws and in every phase, so draw_buttons sees this frame's time.
  app.finder.clock += in.dt;
  switch (app.finder.phase) {
    case FinderPhase::Intro: draw_intro_screen(app, dl, in); break;
    // The Running phase shows the between-runs card, which gives the run index and the next run's
    // kind.
    case FinderPhase::Running: draw_between_screen(app, dl, in); break;
    case FinderPhase::Results: draw_results_screen(app, dl, in); break;
    case FinderPhase::None: break;
  }
}

}  // namespace kavix
