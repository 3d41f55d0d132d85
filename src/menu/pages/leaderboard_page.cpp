// The Leaderboard page.
//
// Sections:
//   [SECTION] shared pieces (colours, text placement, ages, own rows)
//   [SECTION] drill picker
//   [SECTION] own runs (rows, chart, summary)
//   [SECTION] everyone (loading rows, failure, empty well, ranked table)
//   [SECTION] draw_leaderboard_page
#include "menu/pages/leaderboard_page.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <chrono>
#include <cmath>
#include <optional>

#include "base/count_text.h"
#include "base/grouped_numbers.h"
#include "base/numbers.h"
#include "board/board_cache.h"
#include "drill/drill_def.h"
#include "kit/colors.h"
#include "kit/icons.h"
#include "kit/font_metrics.h"
#include "kit/shapes.h"
#include "kit/skill_style.h"
#include "kit/text.h"
#include "kit/text_reveal.h"
#include "kit/text_wrap.h"
#include "kit/widgets.h"
#include "menu/drill_start.h"
#include "menu/navigation.h"
#include "menu/pages/account_panel.h"
#include "menu/run_lists.h"
#include "signature/rank_tier.h"
#include "store/accuracy_text.h"
#include "store/run_queries.h"

namespace kavix {
namespace {

// ---------------------------------------------------------------- [SECTION] shared pieces

constexpr Color kIconWell{0.055f, 0.059f, 0.071f, 1.0f};
// Colours for places one to three on the Everyone table, indexed by the zero-based row; every
// later place uses kTextSecondary.
constexpr Color kPlaceColors[3] = {{255 / 255.0f, 211 / 255.0f, 106 / 255.0f, 1.0f},
                                   {201 / 255.0f, 206 / 255.0f, 214 / 255.0f, 1.0f},
                                   {217 / 255.0f, 146 / 255.0f, 91 / 255.0f, 1.0f}};
// Rows on the own-runs tile; draw_own_runs sizes them by dividing its band by 12, and
// own_board_rows asserts this is no more than kBestRunsKept.
constexpr std::size_t kOwnRows = 12;
// How many of the newest scores the chart plots.
constexpr std::size_t kChartWindow = 60;
// How many of the newest runs the Average and Accuracy summary covers.
constexpr std::size_t kSummaryRuns = 10;
// Row heights: picker skill headers, picker drills, and Everyone table rows, which are also the
// rows of the loading placeholder.
constexpr float kHeaderRowH = 40.0f;
constexpr float kDrillRowH = 34.0f;
constexpr float kBoardRowH = 36.0f;
constexpr std::string_view kChartWholeId = "barbchartwhole";  // present once the chart's reveal was whole
constexpr float kSummaryGap = 16.0f;        // least room between two summary numbers, and before Play it
constexpr float kPlayLabelRoom = 40.0f;     // Play it's width beyond its label when the numbers need room

// Scales the colour's own alpha rather than replacing it: alpha 0.8 faded by 0.5 gives 0.4, so
// tile entrance fades keep each colour's translucency.
Color faded(const Color& c, float a) { return with_alpha(c, c.a * a); }

// The baseline that centres text of font at size on the line y.
float centred(const DrawList& dl, std::uint32_t font, float size, float y) { return y + kit_font_metric(dl, font).cap * size / 2.0f; }

// Unpacks the tier colour as 0xRRGGBB from its low 24 bits, each byte divided by 255; any higher
// bits are ignored, and alpha is always 1.
Color tier_color(const RankTier& tier) {
  return Color{static_cast<float>((tier.color >> 16) & 0xff) / 255.0f,
               static_cast<float>((tier.color >> 8) & 0xff) / 255.0f, static_cast<float>(tier.color & 0xff) / 255.0f,
               1.0f};
}

// The number padded on the left with spaces to width characters.
std::string padded(std::size_t n, std::size_t width) {
  // padded(7, 2) gives " 7"; a number longer than width is returned whole, not cut.
  std::string s = std::to_string(n);
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// Seconds since the Unix epoch, from the system clock; a clock set before the epoch reads 0
// instead of wrapping the unsigned value.
std::uint64_t unix_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return s > 0 ? static_cast<std::uint64_t>(s) : 0;
}

// ---------------------------------------------------------------- [SECTION] drill picker

struct PickerRow {
  bool header = false;
  // Set on drill rows too, but only read for headers.
  std::string_view skill;  // header: the skill text
  std::size_t drill = 0;   // drill row: the drill's index
  // Rows are laid out once with these offsets; scrolling subtracts the smoothed scroll from them.
  float offset = 0;        // from the top of the list content
};

// Skills keep the order of their first appearance, and each header is followed by that skill's
// drills in list order. With skills A, B, A: A at 0, drill 0 at 40, drill 2 at 74, B at 108, drill
// 1 at 148, and content_h is 182.
std::vector<PickerRow> picker_rows(const std::vector<DrillDef>& drills, float& content_h) {
  std::vector<std::string_view> skills;
  for (const DrillDef& d : drills)
    if (std::find(skills.begin(), skills.end(), d.skill) == skills.end()) skills.push_back(d.skill);
  std::vector<PickerRow> rows;
  float at = 0.0f;
  for (std::string_view skill : skills) {
    rows.push_back(PickerRow{.header = true, .skill = skill, .drill = 0, .offset = at});
    at += kHeaderRowH;
    for (std::size_t i = 0; i < drills.size(); ++i) {
      if (drills[i].skill != skill) continue;
      rows.push_back(PickerRow{.header = false, .skill = skill, .drill = i, .offset = at});
      at += kDrillRowH;
    }
  }
  content_h = at;
  return rows;
}

void draw_picker(App& app, DrawList& dl, const FrameInput& in, const Rect& T, float A) {
  draw_text(dl, 1, 15, -0.01f, T.x + 24, T.y + 40, "Drill", faded(kTextPrimary, A));
  float content_h = 0.0f;
  const std::vector<PickerRow> rows = picker_rows(app.drills, content_h);
  const Rect area{T.x, T.y + 58, T.w, T.h - 70};
  // Zero when the whole list fits, which pins scrolling at the top.
  const float max_scroll = std::fmax(content_h - area.h, 0.0f);
  const bool over = area.x <= in.mouse[0] && in.mouse[0] <= area.x + area.w && area.y <= in.mouse[1] &&
                    in.mouse[1] <= area.y + area.h;
  // Each wheel notch moves the target 100 px, but only while the pointer is over the list.
  if (over && in.wheel != 0.0f) app.list_scroll = std::fmin(std::fmax(app.list_scroll - 100.0f * in.wheel, 0.0f), max_scroll);
  // Clamped every frame, not only on wheel input, so a list that got shorter or a taller window
  // never leaves the stored scroll past the end.
  app.list_scroll = std::clamp(app.list_scroll, 0.0f, max_scroll);
  // Rows are drawn at this spring-smoothed offset, while the clamps above apply to the target.
  const float s = animate(app.anims, "tileb#scroll", app.list_scroll, in.dt, 170, 26);

  // The click is only recorded here; the selection changes after the loop, so this frame draws
  // every row against a single selection.
  std::optional<std::size_t> clicked;
  push_clip(dl, area, 0.0f);
  for (const PickerRow& row : rows) {
    const float top = area.y + row.offset - s;
    const float h = row.header ? kHeaderRowH : kDrillRowH;
    // Rows wholly outside the visible area are skipped.
    if (top > area.y + area.h || top + h < area.y) continue;
    if (row.header) {
      draw_text(dl, 1, 13, -0.005f, T.x + 24, top + 28, row.skill, faded(skill_color(row.skill), A));
      std::size_t count = 0;
      // The drill count for each header is recounted over all drills every frame.
      for (const DrillDef& d : app.drills) count += d.skill == row.skill;
      draw_text_right(dl, 0, 12.5f, -0.005f, T.x + T.w - 24, top + 28, std::to_string(count),
                      faded(kTextSecondary, A));
      continue;
    }
    const std::size_t i = row.drill;
    const bool hovered = T.x + 10 <= in.mouse[0] && in.mouse[0] <= T.x + T.w - 10 && top <= in.mouse[1] &&
                         in.mouse[1] <= top + kDrillRowH;
    // The row test alone would accept a click on a row partly clipped below or above the list;
    // requiring the pointer inside the area stops that.
    if (hovered && in.clicked && over) clicked = i;
    const bool selected = i == app.board_drill;
    // A spring per drill index eases 0 to 1 on hover or selection and blends the name from muted
    // to primary.
    const float hv = animate(app.anims, "tileb" + std::to_string(i), hovered || selected ? 1.0f : 0.0f, in.dt, 260, 18);
    if (selected) {
      fill_rounded_rect(dl, Rect{T.x + 10, top + 2, T.w - 20, 30}, 10, with_alpha(kWhite, 0.05f * A));
      fill_rounded_rect(dl, Rect{T.x + 10, top + 9, 3, 16}, 1.5f, faded(kAccent, A));
    }
    // 110 px of width is held back for the left inset and the best score on the right.
    const std::string name = fit_text_ellipsis(dl, 0, 14.5f, -0.01f, app.drills[i].name, T.w - 110);
    const Color name_color = selected ? kTextPrimary : mix_rgb(kTextMuted, kTextPrimary, hv);
    draw_text(dl, 0, 14.5f, -0.01f, T.x + 24, centred(dl, 0, 14.5f, top + 17), name, faded(name_color, A));
    if (const std::optional<std::int64_t> best = best_drill_score(app.settings, app.drills[i].name))
      draw_text_right(dl, 2, 12, 0, T.x + T.w - 24, centred(dl, 2, 12, top + 17), format_int_grouped(*best),
                      faded(kTextSecondary, A));
  }
  pop_clip(dl);
  // Six bands stacked on the bottom 30 px, each 5 px shorter at the top, so the lowest strip takes
  // all six 0.12 layers and the top only one: a fade that hints at more below. It is drawn only
  // when the list can scroll.
  if (max_scroll > 0.0f) {
    const float B = area.y + area.h;
    for (int k = 0; k < 6; ++k)
      fill_rounded_rect(dl, Rect{T.x + 1, B - 30 + 5.0f * k, T.w - 2, 30 - 5.0f * k}, 0,
                        with_alpha(kCardFill, clamp01(0.12f * A)));
  }
  // Forgetting every "barb" spring replays the bars and chart for the new drill; kChartWholeId
  // shares that prefix, so the best marker waits for the new reveal too.
  if (clicked) {
    app.board_drill = *clicked;
    anim_forget_prefix(app.anims, "barb");
  }
}

// ---------------------------------------------------------------- [SECTION] own runs

// values: the drill's newest scores (at most kChartWindow), oldest first.
void draw_chart(App& app, DrawList& dl, const FrameInput& in, std::span<const float> values, float cx, float cw,
                float R, float y0, float ch, float A) {
  draw_text(dl, 0, 13.5f, -0.005f, cx, y0 + 36, "Every run, oldest first", faded(kTextSecondary, A));
  const std::size_t n = values.size();
  // Its min and range map scores to heights in values_to_chart_points.
  const ChartScale scale = chart_scale(values);
  const float top = y0 + 58, base = y0 + 58 + ch;
  const std::vector<ChartPoint> pts = values_to_chart_points(values, cx, top, cw, ch, scale.min, scale.range);
  // Reveal progress, clamped to 0..1 because the spring can overshoot.
  const float r = clamp01(animate_from(app.anims, "barbchart", 0.0f, 1.0f, in.dt, 60, 14));

  fill_rounded_rect(dl, Rect{cx, base, cw, 1}, 0, with_alpha(kWhite, 0.07f * A));
  std::vector<std::array<float, 2>> area_pts;
  area_pts.reserve(n);
  for (const ChartPoint& p : pts) area_pts.push_back({p.x, p.y});
  // The area under the line is cut off at the reveal's x, so it sweeps in from the left.
  area_fill(dl, area_pts, base, cx + cw * r, A);

  // Segments drawn so far: n = 60 and r = 0.5 gives ceil(29.5) = 30 of 59. It needs n of at least
  // 2, which the caller checks, since n - 1 would wrap at zero.
  const std::size_t segs = std::min(n - 1, static_cast<std::size_t>(std::ceil(static_cast<float>(n - 1) * r)));
  const float radii[4] = {1, 1, 1, 1};
  for (std::size_t k = 0; k < segs; ++k) {
    // Each segment is a 2 px bar of the segment's length, centred on its midpoint and rotated by
    // atan2; the 0.01 floor keeps two equal points from giving a zero-length rect.
    const float dx = pts[k + 1].x - pts[k].x, dy = pts[k + 1].y - pts[k].y;
    const float len = std::fmax(std::sqrt(dx * dx + dy * dy), 0.01f);
    const float mx = (pts[k].x + pts[k + 1].x) / 2, my = (pts[k].y + pts[k + 1].y) / 2;
    push_rect(dl, Rect{mx - len / 2, my - 1, len, 2}, radii, with_alpha(kWhite, 0.7f * A), 0, std::atan2(dy, dx));
  }

  // The reveal spring settles on 1 from either side, crossing it more than once: the marker shows
  // from the first frame the reveal is whole and then stays, instead of blinking with each
  // crossing. A spring of its own under the chart's prefix remembers it until the chart replays.
  const bool whole = r >= 1.0f || app.anims.springs.find(kChartWholeId) != app.anims.springs.end();
  if (whole) {
    // Touching the spring each frame is what creates and keeps the entry whose presence the line
    // above tests.
    animate(app.anims, kChartWholeId, 1.0f, in.dt, 1.0f, 1.0f);
    // The strict > keeps the earliest of equal highs, the oldest run.
    std::size_t best = 0;
    for (std::size_t k = 1; k < n; ++k)
      if (values[k] > values[best]) best = k;
    const ChartPoint p = pts[best];
    push_rounded_rect(dl, Rect{p.x - 10, p.y - 10, 20, 20}, 10, with_alpha(kAccent, clamp01(0.5f * A)), 8);
    fill_rounded_rect(dl, Rect{p.x - 4, p.y - 4, 8, 8}, 4, faded(kAccent, A));
    // The float score is saturated into int64 before grouping.
    const std::string label = "Best " + format_int_grouped(saturate_cast<std::int64_t>(values[best]));
    const float lw = measure_text(dl, 0, 12.5f, -0.005f, label);
    // Kept inside the chart; a chart narrower than the label puts it at the chart's left edge.
    const float lx = std::fmax(std::fmin(p.x - lw / 2, R - lw), cx);
    draw_text(dl, 0, 12.5f, -0.005f, lx, p.y - 14, label, faded(kTextMuted, A));
  }
  // The left label counts the plotted runs: 60 scores read "60 runs ago".
  draw_text(dl, 0, 12.5f, -0.005f, cx, base + 22, std::to_string(n) + " runs ago", faded(kTextSecondary, A));
  draw_text_right(dl, 0, 12.5f, -0.005f, R, base + 22, "Latest", faded(kTextSecondary, A));
}

// False when Play it started a run: the page draws nothing more this frame.
bool draw_own_runs(App& app, DrawList& dl, const FrameInput& in, const Rect& T, float A) {
  // L is the top of the 128 px bottom band, where the summary sits; both text columns are inset 28
  // px from each side.
  const float cx = T.x + 28, R = T.x + T.w - 28, cw = T.w - 56, L = T.y + T.h - 128;
  const std::string& name = app.drills[app.board_drill].name;
  // Indexes into settings.runs; the summary below reads the last k of them as the newest.
  const std::span<const std::uint32_t> mine = drill_run_positions(app.settings, name);
  const std::size_t count = mine.size();

  draw_text(dl, 1, 15, -0.01f, cx, T.y + 40, "Your best runs", faded(kTextPrimary, A));
  draw_caption_right(dl, R, T.y + 40, count_text(count, "run", "runs"), faded(kTextSecondary, A));
  draw_text(dl, 1, 32, -0.035f, cx - 1, T.y + 90, fit_text_ellipsis(dl, 1, 32, -0.035f, name, cw),
            faded(kTextPrimary, A));

  const std::vector<BoardEntry> rows = own_board_rows(app.settings, name, kOwnRows);
  const float rows_top = T.y + 132;
  // Height for twelve rows between the list top and 20 px above L, held to 30..40: 420 px of room
  // gives 35.
  const float row_h = std::clamp((L - 20 - rows_top) / 12.0f, 30.0f, 40.0f);
  // With no runs there is only the message and Play it; false tells the page that a run started
  // and nothing more is drawn.
  if (rows.empty()) {
    draw_text(dl, 0, 15.5f, -0.01f, cx, rows_top + 30, "No runs on this one yet.", faded(kTextMuted, A));
    if (button(dl, app.anims, "tilebplay", Rect{cx, rows_top + 56, 150, 46}, "Play it", false, A, in.dt).clicked) {
      start_drill(app, app.board_drill);
      return false;
    }
    return true;
  }

  // rows is best first, so rows[0] sets the full bar length; the floor of 1 avoids dividing by
  // zero or a negative best.
  const float scale = static_cast<float>(std::max<std::int64_t>(rows[0].score, 1));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const float top = rows_top + static_cast<float>(i) * row_h;
    // A row that would reach within 8 px of the summary line stops the list, even before twelve
    // rows.
    if (top + row_h > L - 8) break;
    const float m = top + row_h / 2;
    fill_rounded_rect(dl, Rect{cx, top, cw, 1}, 0, with_alpha(kWhite, 0.07f * A));
    draw_text(dl, 2, 12.5f, 0.02f, cx, centred(dl, 2, 12.5f, m), padded(i + 1, 2),
              faded(i == 0 ? kAccent : kTextSecondary, A));
    // Each row's bar grows on its own "barb" spring, whose third number falls by 3 for each row
    // down.
    const float g = clamp01(animate_from(app.anims, "barb" + std::to_string(i), 0.0f, 1.0f, in.dt,
                                         90.0f - 3.0f * static_cast<float>(i), 14));
    // Score relative to the best, times the bar track: cw minus 260 px of number columns, at least
    // 40. With a best of 20000, a row of 15000 and cw 500, a grown bar is 0.75 × 240 = 180 px.
    // Negative scores draw no bar.
    const float bw = static_cast<float>(std::max<std::int64_t>(rows[i].score, 0)) / scale *
                     std::fmax(cw - 260, 40.0f) * g;
    // The radius never exceeds half the width, so a bar just starting to grow stays a valid
    // rounded rect.
    fill_rounded_rect(dl, Rect{cx + 44, m - 3, bw, 6}, std::fmin(bw / 2, 3.0f),
                      i == 0 ? faded(kAccent, A) : with_alpha(kWhite, 0.14f * A));
    draw_text_right(dl, 2, 14, 0, R - 150, centred(dl, 2, 14, m), format_int_grouped(rows[i].score),
                    faded(kTextPrimary, A));
    draw_text_right(dl, 2, 12.5f, 0, R - 92, centred(dl, 2, 12.5f, m), accuracy_text(rows[i].acc, 0), faded(kTextMuted, A));
    draw_text_right(dl, 0, 12.5f, -0.01f, R, centred(dl, 0, 12.5f, m), ago_text(rows[i].when), faded(kTextSecondary, A));
  }

  // The chart begins below the full twelve-slot row block. Its height is what remains above L
  // minus 92 px for the caption and axis labels, and it is drawn only with 70 px or more and two
  // scores or more.
  const float y0 = rows_top + row_h * static_cast<float>(rows.size());
  const float ch = L - y0 - 92;
  const std::vector<float> scores = drill_run_scores(app.settings, name, kChartWindow);
  if (ch >= 70 && scores.size() >= 2) draw_chart(app, dl, in, scores, cx, cw, R, y0, ch, A);

  // Summary of the newest ten.
  fill_rounded_rect(dl, Rect{cx, L, cw, 1}, 0, with_alpha(kWhite, 0.07f * A));
  // Up to ten of the newest runs; k of zero is guarded in both divisions below.
  const std::size_t k = std::min(mine.size(), kSummaryRuns);
  std::int64_t sum = 0;
  float acc_sum = 0.0f;
  for (std::size_t j = mine.size() - k; j < mine.size(); ++j) {
    // A saturating sum, so very large scores cannot overflow the total.
    sum = saturating_add(sum, app.settings.runs[mine[j]].score);
    acc_sum += app.settings.runs[mine[j]].accuracy;
  }
  // Integer division truncates toward zero.
  const std::int64_t average = k > 0 ? sum / static_cast<std::int64_t>(k) : 0;
  const float accuracy = k > 0 ? acc_sum / static_cast<float>(k) : 0.0f;
  // Play it starts at 40% of the width, at most 170 px, and may shrink below.
  float bw = std::fmin(0.4f * cw, 170.0f);
  // An even step spreads the three columns over the width left of the button and a 16 px gap.
  const float step = (cw - bw - 16) / 3;
  const std::string values[3] = {format_int_grouped(rows[0].score), format_int_grouped(average), accuracy_text(accuracy, 0)};
  const char* labels[3] = {"Best", "Average", "Accuracy"};
  // The numbers stand at an even step unless one is wider than it: each then starts a gap after
  // the one before, and Play it gives up width (down to its label's) so the last ends clear of it.
  float column_x[3];
  float end = cx;
  for (int j = 0; j < 3; ++j) {
    // A column starts at its even step or a gap after the previous one ends, whichever is further
    // right: with a step of 100 and a first column 120 px wide, the second starts at 136, not 100.
    column_x[j] = j == 0 ? cx : std::fmax(cx + static_cast<float>(j) * step, end + kSummaryGap);
    end = column_x[j] + std::fmax(measure_text(dl, 0, 13, -0.005f, labels[j]), measure_text(dl, 1, 22, -0.02f, values[j]));
  }
  const float play_least = measure_text(dl, 1, 16, -0.01f, "Play it") + kPlayLabelRoom;
  // The button keeps room past the last column's end and a gap, but never narrows below its label
  // plus 40 px. With R 500, end 380 and a 90 px floor, it becomes min(170, 104) = 104.
  bw = std::fmin(bw, std::fmax(R - end - kSummaryGap, play_least));
  for (int j = 0; j < 3; ++j) {
    draw_text(dl, 0, 13, -0.005f, column_x[j], L + 40, labels[j], faded(kTextSecondary, A));
    draw_text(dl, 1, 22, -0.02f, column_x[j], L + 72, values[j], faded(kTextPrimary, A));
  }
  // Anchored to the right edge, so any width it gives up comes off its left side.
  if (button(dl, app.anims, "tilebplay", Rect{R - bw, L + 30, bw, 46}, "Play it", false, A, in.dt).clicked) {
    start_drill(app, app.board_drill);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- [SECTION] everyone

void draw_loading_rows(DrawList& dl, float t, float cx, float R, float RT, float RB, float A) {
  // As many placeholder rows as the band holds, from 1 to 10.
  const int k = std::clamp(static_cast<int>(std::floor((RB - RT) / kBoardRowH)), 1, 10);
  for (int j = 0; j < k; ++j) {
    const float c = RT + kBoardRowH * static_cast<float>(j) + 18;
    // Each row's phase lags 0.45 behind the one above, so the shimmer runs down the list; alpha
    // moves between 0.045 and 0.095.
    const float wave = std::sin(3.2f * t - 0.45f * static_cast<float>(j)) * 0.5f + 0.5f;
    const Color q = with_alpha(kWhite, (wave * wave * 0.05f + 0.045f) * A);
    fill_rounded_rect(dl, Rect{cx, c - 5, 22, 10}, 5, q);
    // The name bar's width varies by row, 90 + 22 × (37j mod 5): rows 0 to 4 get 90, 134, 178, 112
    // and 156 px.
    fill_rounded_rect(dl, Rect{cx + 44, c - 6, 90.0f + 22.0f * static_cast<float>((37 * j) % 5), 12}, 6, q);
    fill_rounded_rect(dl, Rect{R - 122, c - 6, 58, 12}, 6, q);
    fill_rounded_rect(dl, Rect{R - 34, c - 5, 34, 10}, 5, q);
  }
}

void draw_empty_board(DrawList& dl, bool posting, float cx, float R, float RT, float RB, float A) {
  // The well's centre is 30 px above the band's middle, which leaves room for the two text lines
  // beneath it.
  const float X = (cx + R) / 2, Y = (RT + RB) / 2 - 30;
  fill_bordered_rect(dl, Rect{X - 30, Y - 30, 60, 60}, 18, with_alpha(kWhite, 0.07f * A), faded(kIconWell, A));
  draw_icon(dl, Icon::Leaderboard, X, Y, faded(kTextMuted, A));
  const std::string_view head = "No runs posted yet";
  // Centred by starting half its measured width left of X.
  draw_text(dl, 1, 17, -0.015f, X - measure_text(dl, 1, 17, -0.015f, head) / 2, Y + 66, head, faded(kTextPrimary, A));
  // The line depends on whether scores are set to be posted.
  const std::string_view line = posting ? "Finish a run on this drill and yours goes up first."
                                        : "Log in below and yours could be the first.";
  draw_text(dl, 0, 14.5f, -0.01f, X - measure_text(dl, 0, 14.5f, -0.01f, line) / 2, Y + 92, line,
            faded(kTextMuted, A));
}

void draw_board_rows(DrawList& dl, const std::vector<BoardEntry>& entries, float cx, float R, float cw, float RT,
                     float RB, float A) {
  // Rows beyond what the band holds are not drawn; at least one always is.
  const std::size_t fit = static_cast<std::size_t>(std::max(std::floor((RB - RT) / kBoardRowH), 1.0f));
  const std::size_t n = std::min(fit, entries.size());
  for (std::size_t j = 0; j < n; ++j) {
    const BoardEntry& e = entries[j];
    const float top = RT + kBoardRowH * static_cast<float>(j), c = top + 18;
    // The player's own entry gets an accent band behind the whole row.
    if (e.own) fill_rounded_rect(dl, Rect{cx - 12, top + 2, cw + 24, 32}, 10, with_alpha(kAccent, 0.1f * A));
    // Places are padded to three characters so the columns line up up to 999.
    draw_text(dl, 2, 12.5f, 0.02f, cx, centred(dl, 2, 12.5f, c), padded(j + 1, 3),
              faded(j < 3 ? kPlaceColors[j] : kTextSecondary, A));
    std::string tier_label;
    Color label_color = kTextSecondary;
    if (e.rating) {
      // A negative rating is treated as 0; the integer part picks the tier, capped at the last
      // one.
      const float r = std::fmax(*e.rating, 0.0f);
      const std::size_t tier = std::min(static_cast<std::size_t>(std::floor(r)), kRankTierCount - 1);
      const Color tc = tier_color(kRankTiers[tier]);
      fill_diamond(dl, cx + 50, c, 5.5f, faded(tc, A));
      // The rating capped at 8.99 is turned into hundredths, with 0.001 added so a value stored
      // just under, such as 2.5699999, still gives 257. 2.57 reads tier 2, sub 57, and a sub
      // outside 0..99 is clamped.
      const auto hundredths = static_cast<std::int64_t>(std::floor(std::fmin(r, 8.99f) * 100.0f + 0.001f));
      const std::int64_t sub = std::clamp<std::int64_t>(hundredths - 100 * static_cast<std::int64_t>(tier), 0, 99);
      tier_label = std::string(kRankTiers[tier].name) + " " + std::to_string(sub);
      label_color = mix_rgb(tc, kTextPrimary, 0.35f);
    } else {
      // Unrated players get a small ringed round mark where a rated one's diamond goes.
      push_rounded_rect(dl, Rect{cx + 45.4f, c - 4.6f, 9.2f, 9.2f}, 4.6f, with_alpha(kWhite, 0.12f * A), -1.2f);
      tier_label = "Unranked";
    }
    draw_text_right(dl, 0, 13, 0, R - 160, centred(dl, 0, 13, c), tier_label, faded(label_color, A));
    // 330 px are held back for the tier, score and accuracy columns on the right.
    draw_text(dl, 0, 15, -0.01f, cx + 64, centred(dl, 0, 15, c), fit_text_ellipsis(dl, 0, 15, -0.01f, e.name, cw - 330),
              faded(e.own ? kAccent : kTextPrimary, A));
    draw_text_right(dl, 2, 14, 0, R - 64, centred(dl, 2, 14, c), format_int_grouped(e.score), faded(kTextPrimary, A));
    draw_text_right(dl, 2, 12.5f, 0, R, centred(dl, 2, 12.5f, c), accuracy_text(e.acc, 0), faded(kTextMuted, A));
  }
}

void draw_everyone(App& app, DrawList& dl, const FrameInput& in, const Rect& T, float A, bool builtin) {
  const float cx = T.x + 28, R = T.x + T.w - 28, cw = T.w - 56, L = T.y + T.h - 128;
  draw_text(dl, 1, 15, -0.01f, cx, T.y + 40, "Everyone", faded(kTextPrimary, A));
  fill_rounded_rect(dl, Rect{cx, L, cw, 1}, 0, with_alpha(kWhite, 0.07f * A));
  // The account panel occupies the band below the line at L.
  draw_account_panel(app, dl, in, T, A, builtin);

  // Asked every frame with the drill name and account uid, so a new drill or login shows on the
  // next frame.
  const BoardState state = request_board(app.drills[app.board_drill].name, app.settings.acct_uid);
  const float RT = T.y + 72, RB = L - 16;
  // Loading draws shimmering rows, Failed its message cut to one line, and Loaded either the empty
  // well or the table.
  switch (state.kind) {
    case BoardStateKind::Loading: draw_loading_rows(dl, in.time, cx, R, RT, RB, A); break;
    case BoardStateKind::Failed:
      draw_text(dl, 0, 15.5f, -0.01f, cx, RT + 30, fit_text_ellipsis(dl, 0, 15.5f, -0.01f, state.message, cw),
                faded(kTextMuted, A));
      break;
    case BoardStateKind::Loaded:
      if (state.rows.empty()) draw_empty_board(dl, app.settings.post_scores, cx, R, RT, RB, A);
      else draw_board_rows(dl, state.rows, cx, R, cw, RT, RB, A);
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] ages and own rows

std::string ago_text_at(std::uint64_t when, std::uint64_t now) {
  // A time in the future counts as zero elapsed.
  const std::uint64_t elapsed = when < now ? now - when : 0;
  if (elapsed < 90) return "just now";
  // Whole units, rounded down: 90 s gives "1 min ago", 3599 s gives "59 min ago".
  if (elapsed < 3600) return std::to_string(elapsed / 60) + " min ago";
  // 7200 s gives "2 h ago".
  if (elapsed < 86400) return std::to_string(elapsed / 3600) + " h ago";
  // Only the second day reads "yesterday"; 172800 s gives "2 days ago".
  if (elapsed < 172800) return "yesterday";
  return std::to_string(elapsed / 86400) + " days ago";
}

std::string ago_text(std::uint64_t when) { return ago_text_at(when, unix_now()); }

std::vector<BoardEntry> own_board_rows(const Settings& settings, std::string_view drill, std::size_t n) {
  // The best-run index holds only kBestRunsKept positions, so a larger n could not be filled.
  assert(n <= kBestRunsKept && "the run index keeps this many best runs");
  std::vector<BoardEntry> rows;
  // Walks the positions in the index's best-first order and keeps the first n.
  for (const std::uint32_t at : best_drill_run_positions(settings, drill)) {
    if (rows.size() >= n) break;
    const RunRecord& r = settings.runs[at];
    // Own rows carry no name or rating; own is set so the caller can mark them.
    rows.push_back(BoardEntry{.name = {}, .rating = std::nullopt, .score = r.score, .when = r.when_unix,
                              .acc = r.accuracy, .own = true});
  }
  return rows;
}

// ---------------------------------------------------------------- [SECTION] draw_leaderboard_page

void draw_leaderboard_page(App& app, DrawList& dl, FrameInput in, float x, float y, float w) {
  // The fade for the subtitle line; the title has its own reveal.
  const float a0 = clamp01(animate_from(app.anims, "tilehead", 0.0f, 1.0f, in.dt, 150, 15));
  draw_text_reveal(dl, app.anims, "tilewhead", 1, 40, -0.04f, x - 2, y + 44, "Leaderboard", kTextPrimary,
                   app.page_clock, in.dt);
  draw_text(dl, 0, 15, -0.01f, x, y + 74, "The best run each player has posted on every drill.",
            with_alpha(kTextMuted, a0));
  // Without drills only the header is drawn, which also keeps the size() - 1 below from wrapping.
  if (app.drills.empty()) return;
  // Keeps the selection in range when the drill list has shrunk since it was set.
  app.board_drill = std::min(app.board_drill, app.drills.size() - 1);

  // The tiles reach 36 px above the bottom of the view.
  const float top = y + 116, h = in.view_size[1] - 36 - top;
  // Three columns with 14 px gaps: for w 1200, c1 = 264, rest = 936, c2 = round(0.42 × 908) = 381,
  // c3 = 527, and 264 + 14 + 381 + 14 + 527 = 1200.
  const float c1 = std::round(0.22f * w);
  const float rest = w - c1;
  const float c2 = std::round(0.42f * (rest - 28));
  const float c3 = rest - 28 - c2;

  const TileResponse pick = menu_tile(app, dl, "bpick", 0, Rect{x, top, c1, h}, in.dt, true);
  draw_picker(app, dl, in, pick.card.lifted, pick.entrance);
  // Read after the picker has applied any click, so it matches the drill the other tiles show.
  const bool builtin = is_builtin_drill(app.drills[app.board_drill]);

  const TileResponse me = menu_tile(app, dl, "bme", 1, Rect{x + c1 + 14, top, c2, h}, in.dt, true);
  // When Play it starts a run, the Everyone tile is skipped for this frame.
  if (!draw_own_runs(app, dl, in, me.card.lifted, me.entrance)) return;

  const TileResponse onl = menu_tile(app, dl, "bonl", 2, Rect{x + c1 + 14 + c2 + 14, top, c3, h}, in.dt, true);
  draw_everyone(app, dl, in, onl.card.lifted, onl.entrance, builtin);
}

}  // namespace kavix
