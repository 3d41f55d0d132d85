// progress_chart - the Progress page's score chart.
//
// Drawing order, back to front: gridlines with their labels and the base line, the average line
// and its pill, the area and the line, then run by run its number and tick followed by its guide,
// dot and label.
#include "menu/pages/progress_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/grouped_numbers.h"
#include "base/number_text.h"
#include "base/numbers.h"
#include "kit/colors.h"
#include "kit/shapes.h"
#include "kit/text.h"

namespace kavix {
namespace {

constexpr std::size_t kMaxGridlines = 64;  // a bound for any scale; five or six are usual

float score_of(const RunRecord& r) { return static_cast<float>(r.score); }

float mean_score(std::span<const RunRecord> series) {
  float sum = 0;
  for (const RunRecord& r : series) sum += score_of(r);
  return sum / static_cast<float>(series.size());
}

std::string grouped_trunc(float v) { return format_int_grouped(saturate_cast<std::int64_t>(v)); }

void hline(DrawList& dl, float x, float y, float w, const Color& c) { fill_rounded_rect(dl, {x, y, w, 1}, 0, c); }

float text_centred_at(DrawList& dl, std::uint32_t font, float size, float tracking, float cx, float y,
                      std::string_view text, const Color& c) {
  const float w = measure_text(dl, font, size, tracking, text);
  draw_text(dl, font, size, tracking, cx - w / 2, y, text, c);
  return w;
}

// A segment from (x0, y0) to (x1, y1) as a rectangle turned about its middle.
void segment(DrawList& dl, float x0, float y0, float x1, float y1, float thickness, const Color& c) {
  const float dx = x1 - x0, dy = y1 - y0;
  const float len = std::fmax(std::sqrt(dx * dx + dy * dy), 0.01f);
  const float mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  const float r = thickness / 2;
  const float radii[4] = {r, r, r, r};
  push_rect(dl, {mx - len / 2, my - thickness / 2, len, thickness}, radii, c, 0, std::atan2(dy, dx));
}

}  // namespace

ProgressChartScale progress_chart_scale(std::span<const RunRecord> series) {
  float lowest = score_of(series.front()), highest = lowest;
  for (const RunRecord& r : series) {
    lowest = std::fmin(lowest, score_of(r));
    highest = std::fmax(highest, score_of(r));
  }
  const float margin = std::fmax(std::fmax((highest - lowest) * 0.25f, 0.02f * highest), 1.0f);
  ProgressChartScale s;
  s.lo = lowest - margin;
  s.hi = highest + margin;
  s.span = s.hi - s.lo;
  const float x = s.span / 5;
  const float u = std::pow(10.0f, std::floor(std::log10(x)));
  if (x <= u) s.step = u;
  else if (x <= 2 * u) s.step = 2 * u;
  else if (x <= 2.5f * u) s.step = 2.5f * u;
  else if (x <= 5 * u) s.step = 5 * u;
  else s.step = 10 * u;
  return s;
}

std::vector<float> progress_gridlines(const ProgressChartScale& s) {
  std::vector<float> out;
  if (!(s.step > 0) || !std::isfinite(s.lo) || !std::isfinite(s.hi)) return out;
  const float first = std::ceil(s.lo / s.step);
  for (std::size_t k = 0; k < kMaxGridlines; ++k) {
    const float v = (first + static_cast<float>(k)) * s.step;
    if (v > s.hi) break;
    out.push_back(v);
  }
  return out;
}

std::size_t progress_run_label_step(std::size_t n) {
  if (n < 13) return 1;
  if (n < 21) return 2;
  if (n < 51) return 5;
  return 10 * ((n + 99) / 100);
}

float progress_chart_y(const ProgressChartScale& s, float v, float py, float ph) {
  return py + (1 - (v - s.lo) / s.span) * ph;
}

void draw_progress_chart(DrawList& dl, AnimStore& anims, const ProgressChartInput& in) {
  const float f = clamp01(in.alpha);
  const float px = in.plot.x, py = in.plot.y, pw = in.plot.w, ph = in.plot.h;
  const float pr = px + pw, pb = py + ph;
  const std::size_t n = in.series.size();

  if (n == 0) {
    for (int k = 0; k <= 4; ++k) hline(dl, px, std::round(py + static_cast<float>(k) * ph / 4), pw, with_alpha(kWhite, 0.07f * f));
    // The middle gridline passes behind the sentence: a patch of the card keeps it off the words.
    const std::string line = "Play " + std::string(in.name) + " and your runs show up here.";
    const float w = measure_text(dl, 0, 17, -0.01f, line);
    fill_rounded_rect(dl, {px + pw / 2 - w / 2 - 16, py + ph / 2 - 14, w + 32, 28}, 0, with_alpha(kCardFill, f));
    text_centred_at(dl, 0, 17, -0.01f, px + pw / 2, py + ph / 2 + 6, line, with_alpha(kTextMuted, f));
    return;
  }

  const ProgressChartScale s = progress_chart_scale(in.series);
  auto line_y = [&](float v) { return std::round(progress_chart_y(s, v, py, ph)); };

  // Gridlines and the base line.
  for (const float v : progress_gridlines(s)) {
    const float y = line_y(v);
    hline(dl, px, y, pw, with_alpha(kWhite, 0.07f * f));
    draw_text_right(dl, 2, 11.5f, 0, px - 12, y + 4, format_int_grouped(saturate_cast<std::int64_t>(std::round(v))),
                    with_alpha(kTextSecondary, f));
  }
  hline(dl, px, std::round(pb), pw, with_alpha(kWhite, 0.12f * f));

  // Points and the drawing-in edge.
  const float ix = px + 16, iw = pw - 32;
  std::vector<std::array<float, 2>> pts(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float x = n == 1 ? ix + iw / 2 : ix + iw * static_cast<float>(i) / static_cast<float>(n - 1);
    pts[i] = {x, progress_chart_y(s, score_of(in.series[i]), py, ph)};
  }
  const float r = animate_from(anims, "barrun", 0, in.page_time > 0.15f ? 1.0f : 0.0f, in.dt, 45, 13);
  const float rx = ix + iw * clamp01(r) + 1;

  // Average.
  const float m = mean_score(in.series);
  const float ym = line_y(m);
  for (float x = px; x < pr; x += 11) hline(dl, x, ym, std::fmin(6.0f, pr - x), with_alpha(kWhite, 0.28f * f));
  const std::string avg = "avg " + grouped_trunc(m);
  const float tw = measure_text(dl, 2, 11.5f, 0, avg);
  fill_rounded_rect(dl, {pr - tw - 14, ym - 10, tw + 14, 20}, 6, with_alpha(kCardFill, f));
  draw_text(dl, 2, 11.5f, 0, pr - 7 - tw, ym + 4, avg, with_alpha(kTextMuted, f));

  // Area and line.
  if (n >= 2) {
    area_fill(dl, pts, pb, rx, f);
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (!(rx > pts[i][0])) break;
      const float t = std::fmin((rx - pts[i][0]) / (pts[i + 1][0] - pts[i][0]), 1.0f);
      const float x1 = pts[i][0] + t * (pts[i + 1][0] - pts[i][0]);
      const float y1 = pts[i][1] + t * (pts[i + 1][1] - pts[i][1]);
      segment(dl, pts[i][0], pts[i][1], x1, y1, 8, with_alpha(kAccent, clamp01(0.12f * f)));
      segment(dl, pts[i][0], pts[i][1], x1, y1, 2.5f, with_alpha(kAccent, f));
    }
  }

  // Run by run: number and tick, then guide, dot and label.
  const std::uint64_t first = (in.total > n ? in.total - n : 0) + 1;
  const std::size_t step = progress_run_label_step(n);
  draw_text_right(dl, 2, 11.5f, 0, px - 12, pb + 24, "run", with_alpha(kTextSecondary, f));
  const float band = n == 1 ? iw : iw / static_cast<float>(n - 1);
  const float mx = dl.mouse[0], my = dl.mouse[1];
  for (std::size_t i = 0; i < n; ++i) {
    const RunRecord& run = in.series[i];
    const float x = pts[i][0], y = pts[i][1];
    const bool last = i + 1 == n;
    const bool hovered = std::fabs(mx - x) <= band / 2 && my >= py && my <= pb + 30;
    if (i % step == 0 || last) {
      text_centred_at(dl, 2, 11.5f, 0, x, pb + 24, std::to_string(first + i),
                      with_alpha(hovered || last ? kTextPrimary : kTextSecondary, f));
      fill_rounded_rect(dl, {x, pb, 1, 5}, 0, with_alpha(kWhite, 0.12f * f));
    }
    if (x > rx) continue;
    if (hovered) fill_rounded_rect(dl, {x, py, 1, ph}, 0, with_alpha(kWhite, 0.12f * f));
    const float lx = std::clamp(x, ix + 40, std::fmax(ix + iw - 40, ix + 40));
    const bool is_best = run.score == in.best;
    if (hovered || is_best || last) {
      const Color c = is_best ? kAccent : kTextPrimary;
      push_disc(dl, x, y, 12, with_alpha(c, std::fmin(1.0f, std::fmax(0.0f, 0.35f * f))), 10);
      fill_circle(dl, x, y, 5.5f, with_alpha(c, f));
      std::string label;
      if (hovered) {
        label = format_int_grouped(run.score) + " \u00b7 " + format_fixed<1>(run.accuracy * 100) + "%";
      } else if (is_best) {
        label = "Best " + format_int_grouped(in.best);
      } else {
        label = format_int_grouped(run.score);
      }
      text_centred_at(dl, 1, 13.5f, -0.01f, lx, y - 16, label, with_alpha(c, f));
    } else {
      fill_circle(dl, x, y, 3.5f, with_alpha(kAccent, f));
      fill_circle(dl, x, y, 1.8f, with_alpha(kBackground, f));
      if (n <= 8) {
        const bool above = i == 0 || y <= pts[i - 1][1];
        text_centred_at(dl, 0, 12.5f, -0.005f, lx, above ? y - 14 : y + 24, format_int_grouped(run.score),
                        with_alpha(kTextMuted, f));
      }
    }
  }
}

}  // namespace kavix
