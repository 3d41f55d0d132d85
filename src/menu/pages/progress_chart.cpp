// The Progress page's score chart.
//
// Sections:
//   [SECTION] scale, gridlines and run numbers (pure)
//   [SECTION] drawing
//
// The drawing-in, frame by frame after the page is shown (or the drill or the range changed):
//   page_time ≤ 0.15 s   gridlines, average, run numbers shown; no line, no area, no dots
//   later                "barrun" springs from 0 toward 1; the line, the area under it and the
//                        dots appear from the left up to ix + iw × r
//   settled              the whole series drawn; only the hover changes what is shown
#include "menu/pages/progress_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/grouped_numbers.h"
#include "base/numbers.h"
#include "kit/colors.h"
#include "kit/line.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/text_wrap.h"
#include "store/accuracy_text.h"

namespace kavix {

// ---------------------------------------------------------------- [SECTION] scale, gridlines and run numbers (pure)

ProgressScale progress_scale(RunSeries series) {
  if (series.empty()) return ProgressScale{};
  float lowest = static_cast<float>(series[0]->score), highest = lowest;
  for (const RunRecord* r : series) {
    lowest = std::fmin(lowest, static_cast<float>(r->score));
    highest = std::fmax(highest, static_cast<float>(r->score));
  }
  const float margin = std::fmax(std::fmax((highest - lowest) * 0.25f, 0.02f * highest), 1.0f);
  ProgressScale s;
  s.lo = lowest - margin;
  s.hi = highest + margin;
  s.span = s.hi - s.lo;
  const float x = s.span / 5.0f;
  const float u = std::pow(10.0f, std::floor(std::log10(x)));
  if (x <= u) s.step = u;
  else if (x <= 2.0f * u) s.step = 2.0f * u;
  else if (x <= 2.5f * u) s.step = 2.5f * u;
  else if (x <= 5.0f * u) s.step = 5.0f * u;
  else s.step = 10.0f * u;
  return s;
}

std::vector<float> progress_gridlines(const ProgressScale& scale) {
  std::vector<float> out;
  if (!(scale.step > 0) || !std::isfinite(scale.lo) || !std::isfinite(scale.hi)) return out;
  // Each value from its own multiple, so no error builds up along the way. The step is at least a
  // fifth of the span, so six lines at most; the cap only guards against a scale built by hand.
  const float first = std::ceil(scale.lo / scale.step);
  for (int k = 0; k < 16; ++k) {
    const float v = (first + static_cast<float>(k)) * scale.step;
    if (v > scale.hi) break;
    out.push_back(v);
  }
  return out;
}

std::string progress_gridline_label(float value) {
  return format_int_grouped(saturate_cast<std::int64_t>(std::round(value)));
}

std::size_t run_label_step(std::size_t n) {
  if (n < 13) return 1;
  if (n < 21) return 2;
  if (n < 51) return 5;
  return 10 * ((n + 99) / 100);
}

std::uint64_t first_shown_run_number(std::uint64_t total, std::size_t n) {
  return (total > n ? total - n : 0) + 1;
}

// ---------------------------------------------------------------- [SECTION] drawing
namespace {

constexpr float kRevealAfter = 0.15f;  // s after the page is shown before the line draws in

std::int64_t whole(float v) { return saturate_cast<std::int64_t>(v); }

void fill_line(DrawList& dl, float x, float y, float w, float h, const Color& c) {
  fill_rounded_rect(dl, Rect{x, y, w, h}, 0, c);
}

void draw_text_centred(DrawList& dl, std::uint32_t font, float size, float tracking, float cx, float y,
                       std::string_view text, const Color& c) {
  draw_text(dl, font, size, tracking, cx - measure_text(dl, font, size, tracking, text) / 2, y, text, c);
}

void draw_empty_chart(DrawList& dl, const ProgressChartInput& in) {
  const Rect& p = in.plot;
  const float f = in.alpha;
  for (int k = 0; k <= 4; ++k)
    fill_line(dl, p.x, std::round(p.y + static_cast<float>(k) * p.h / 4), p.w, 1, with_alpha(kWhite, 0.07f * f));
  const std::string sentence =
      fit_text_ellipsis(dl, 0, 17, -0.01f, "Play " + std::string(in.name) + " and your runs show up here.", p.w);
  // The middle gridline runs through the sentence's line: a plate in the card's colour parts it.
  const float sw = measure_text(dl, 0, 17, -0.01f, sentence);
  if (sw > 0) fill_rounded_rect(dl, Rect{p.x + p.w / 2 - sw / 2 - 16, p.y + p.h / 2 - 14, sw + 32, 28}, 0, with_alpha(kCardFill, f));
  draw_text_centred(dl, 0, 17, -0.01f, p.x + p.w / 2, p.y + p.h / 2 + 6, sentence, with_alpha(kTextMuted, f));
}

}  // namespace

void draw_progress_chart(DrawList& dl, AnimStore& anims, const ProgressChartInput& in) {
  const std::size_t n = in.series.size();
  const float f = clamp01(in.alpha);
  // The spring runs from the first frame, so the line starts at the left edge whenever it shows.
  const float r = animate_from(anims, "barrun", 0.0f, in.page_time > kRevealAfter ? 1.0f : 0.0f, in.dt, 45.0f, 13.0f);
  if (n == 0) {
    draw_empty_chart(dl, in);
    return;
  }
  const float px = in.plot.x, py = in.plot.y, pw = in.plot.w, ph = in.plot.h;
  const float pr = px + pw, pb = py + ph;
  const float ix = px + 16, iw = pw - 32;
  const ProgressScale sc = progress_scale(in.series);
  const auto value_y = [&](float v) { return (1.0f - (v - sc.lo) / sc.span) * ph + py; };
  const auto line_y = [&](float v) { return std::round(value_y(v)); };

  // Gridlines with their values, then the base line.
  for (const float v : progress_gridlines(sc)) {
    const float y = line_y(v);
    fill_line(dl, px, y, pw, 1, with_alpha(kWhite, 0.07f * f));
    draw_text_right(dl, 2, 11.5f, 0, px - 12, y + 4, progress_gridline_label(v), with_alpha(kTextSecondary, f));
  }
  fill_line(dl, px, std::round(pb), pw, 1, with_alpha(kWhite, 0.12f * f));

  // The points, and the mean.
  std::vector<std::array<float, 2>> pts(n);
  float sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float score = static_cast<float>(in.series[i]->score);
    sum += score;
    pts[i] = {n == 1 ? ix + iw / 2 : ix + iw * static_cast<float>(i) / static_cast<float>(n - 1), value_y(score)};
  }
  const float mean = sum / static_cast<float>(n);
  const float rx = ix + iw * clamp01(r) + 1;

  // The average: a dashed line across the plot and its pill at the right end.
  const float ym = line_y(mean);
  for (float x = px; x < pr; x += 11) fill_line(dl, x, ym, std::fmin(6.0f, pr - x), 1, with_alpha(kWhite, 0.28f * f));
  const std::string avg = "avg " + format_int_grouped(whole(mean));
  const float avg_w = measure_text(dl, 2, 11.5f, 0, avg);
  fill_rounded_rect(dl, Rect{pr - avg_w - 14, ym - 10, avg_w + 14, 20}, 6, with_alpha(kCardFill, f));
  draw_text(dl, 2, 11.5f, 0, pr - 7 - avg_w, ym + 4, avg, with_alpha(kTextMuted, f));

  // The area and the line, cut at the reveal edge.
  if (n >= 2) {
    area_fill(dl, pts, pb, rx, f);
    for (std::size_t i = 0; i + 1 < n && rx > pts[i][0]; ++i) {
      const float dx = pts[i + 1][0] - pts[i][0], dy = pts[i + 1][1] - pts[i][1];
      const float t = dx > 0 ? std::fmin((rx - pts[i][0]) / dx, 1.0f) : 1.0f;
      const float x1 = pts[i][0] + t * dx, y1 = pts[i][1] + t * dy;
      draw_line(dl, pts[i][0], pts[i][1], x1, y1, 8, with_alpha(kAccent, clamp01(0.12f * f)));
      draw_line(dl, pts[i][0], pts[i][1], x1, y1, 2.5f, with_alpha(kAccent, f));
    }
  }

  // Run by run: its number and tick, then its guide, dot and label.
  const std::uint64_t first = first_shown_run_number(in.total, n);
  const std::size_t label_step = run_label_step(n);
  draw_text_right(dl, 2, 11.5f, 0, px - 12, pb + 24, "run", with_alpha(kTextSecondary, f));
  const float band = n == 1 ? iw : iw / static_cast<float>(n - 1);
  const float mx = dl.mouse[0], my = dl.mouse[1];
  // A number beside the newest run's that would run into it is left out (only the newest's shows).
  const float last_w = measure_text(dl, 2, 11.5f, 0, std::to_string(first + n - 1));
  for (std::size_t i = 0; i < n; ++i) {
    const RunRecord& run = *in.series[i];
    const float xi = pts[i][0], yi = pts[i][1];
    const bool last = i + 1 == n;
    const bool hovered = std::fabs(mx - xi) <= band / 2 && my >= py && my <= pb + 30;
    const bool best = run.score == in.best;
    if (i % label_step == 0 || last) {
      const std::string number = std::to_string(first + i);
      const float gap = pts[n - 1][0] - xi;
      const bool crowded = !last && gap < (measure_text(dl, 2, 11.5f, 0, number) + last_w) / 2 + 8;
      if (!crowded) {
        draw_text_centred(dl, 2, 11.5f, 0, xi, pb + 24, number, with_alpha(hovered || last ? kTextPrimary : kTextSecondary, f));
        fill_line(dl, xi - 0.5f, pb, 1, 5, with_alpha(kWhite, 0.12f * f));
      }
    }
    if (xi > rx) continue;
    if (hovered) fill_line(dl, xi - 0.5f, py, 1, ph, with_alpha(kWhite, 0.12f * f));
    // Labels keep 40 px inside the inner rectangle; on a plot narrower than that they stay on the run.
    const float cx = iw >= 80 ? std::clamp(xi, ix + 40, ix + iw - 40) : xi;
    if (hovered || best || last) {
      const Color c = best ? kAccent : kTextPrimary;
      push_disc(dl, xi, yi, 12, with_alpha(c, std::fmin(1.0f, std::fmax(0.0f, 0.35f * f))), 10);
      fill_circle(dl, xi, yi, 5.5f, with_alpha(c, f));
      std::string label;
      if (hovered) label = format_int_grouped(run.score) + " · " + accuracy_text(run.accuracy);
      else if (best) label = "Best " + format_int_grouped(in.best);
      else label = format_int_grouped(run.score);
      draw_text_centred(dl, 1, 13.5f, -0.01f, cx, yi - 16, label, with_alpha(c, f));
    } else {
      fill_circle(dl, xi, yi, 3.5f, with_alpha(kAccent, f));
      fill_circle(dl, xi, yi, 1.8f, with_alpha(kBackground, f));
      if (n <= 8) {
        const bool above = i == 0 || yi <= pts[i - 1][1];
        draw_text_centred(dl, 0, 12.5f, -0.005f, cx, above ? yi - 14 : yi + 24, format_int_grouped(run.score),
                          with_alpha(kTextMuted, f));
      }
    }
  }
}

}  // namespace kavix
