// Results statistics.
//
// Index: history | kills and areas | time | figures and texts.
#include "results/results_stats.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "drill/replay_analyses.h"
#include "store/run_queries.h"

namespace kavix {
namespace {

// Compares the aim with the target's centre in the yaw–pitch plane; a distance equal to the radius
// counts as on.
bool on_target(const ReplayFrame& f, const ReplayTarget& t) {
  return std::hypot(f.yaw - t.yaw, f.pitch - t.pitch) <= t.radius;
}

// part splits an extent into thirds, 0..2. A value below lo gives 0, the top edge is capped at
// 2.999 so it lands in 2, and an extent under 0.0001 gives the middle. Rows are flipped so cell 0
// is top left and cell 8 is bottom right, with larger y at the top. Example: the point (min_x,
// max_y) falls in cell 0.
std::size_t cell_of(float x, float y, float min_x, float min_y, float width, float height) {
  const auto part = [](float v, float lo, float extent) -> std::size_t {
    if (extent < 0.0001f) return 1;
    const float f = std::fmin((v - lo) / extent * 3.0f, 2.999f);
    return f > 0 ? static_cast<std::size_t>(f) : 0;
  };
  const std::size_t column = part(x, min_x, width);
  const std::size_t row_from_bottom = part(y, min_y, height);
  return column + 3 * (2 - row_from_bottom);
}

// These are indexed by the row and column of a cell index.
constexpr const char* kRowWords[] = {"top", "middle", "bottom"};
constexpr const char* kColumnWords[] = {"left", "center", "right"};

}  // namespace

// ---------------------------------------------------------------- [SECTION] history

std::optional<HistoryComparison> compare_with_history(const Drill& d, const Settings& settings) {
  const std::span<const std::uint32_t> mine = drill_run_positions(settings, d.def.name);
  // The newest stored run is this one, unless it is still joining the history.
  const std::size_t n = d.joining_history || mine.empty() ? mine.size() : mine.size() - 1;
  if (n == 0) return std::nullopt;
  const auto run = [&](std::size_t i) -> const RunRecord& { return settings.runs[mine[i]]; };
  HistoryComparison c;
  c.earlier = n;
  // Seeding the maxima and minima with the first run avoids sentinel values.
  c.best_score = run(0).score;
  c.most_hits = run(0).hits;
  c.fewest_misses = run(0).misses;
  float score_sum = 0, accuracy_sum = 0, hits_sum = 0, misses_sum = 0;
  std::size_t accuracies = 0, beaten = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const RunRecord& r = run(i);
    score_sum += static_cast<float>(r.score);
    // Non-finite accuracies are left out of the mean accuracy, and its count is kept separately.
    if (std::isfinite(r.accuracy)) {
      accuracy_sum += r.accuracy;
      ++accuracies;
    }
    hits_sum += static_cast<float>(r.hits);
    misses_sum += static_cast<float>(r.misses);
    c.best_score = std::max(c.best_score, r.score);
    c.most_hits = std::max(c.most_hits, r.hits);
    c.fewest_misses = std::min(c.fewest_misses, r.misses);
    c.best_accuracy = std::fmax(c.best_accuracy, r.accuracy);  // fmax skips a NaN
    // Only earlier runs with a strictly lower score count as beaten; ties don't. Example: beating
    // 3 of 4 earlier runs gives a share of 0.75.
    if (r.score < d.score) ++beaten;
  }
  const float nf = static_cast<float>(n);
  c.mean_score = score_sum / nf;
  c.mean_accuracy = accuracies > 0 ? accuracy_sum / static_cast<float>(accuracies) : 0.0f;
  c.mean_hits = hits_sum / nf;
  c.mean_misses = misses_sum / nf;
  c.share_beaten = static_cast<float>(beaten) / nf;
  return c;
}

void keep_history_comparison(Drill& d, const Settings& settings) {
  // The comparison is computed once and kept. history_comparison_of uses the kept value if
  // present; otherwise it computes a fresh one without storing it.
  if (!d.history_comparison) d.history_comparison = compare_with_history(d, settings);
}

std::optional<HistoryComparison> history_comparison_of(const Drill& d, const Settings& settings) {
  return d.history_comparison ? *d.history_comparison : compare_with_history(d, settings);
}

// ---------------------------------------------------------------- [SECTION] kills and areas

std::vector<const ClickRecord*> kill_shots(const std::vector<ClickRecord>& clicks) {
  // These are pointers into clicks and stay valid only while that vector is unchanged.
  std::vector<const ClickRecord*> out;
  for (const ClickRecord& c : clicks)
    if (c.hit != 0) out.push_back(&c);
  return out;
}

std::vector<KillTime> kill_times(const Drill& d) {
  const std::vector<const ClickRecord*> kills = kill_shots(d.clicks);
  std::vector<KillTime> out;
  out.reserve(kills.size());
  // React drills with exactly one reaction time per kill use those times, converted to ms.
  // Otherwise each kill time is the gap since the previous kill, the first measured from 0.
  // Example: kills at 1.2 s and 2.0 s give 1200 ms and 800 ms.
  if (d.def.mode == Mode::React && d.reaction_times.size() == kills.size()) {
    for (std::size_t i = 0; i < kills.size(); ++i)
      out.push_back({kills[i]->time, d.reaction_times[i] * 1000.0f, kills[i]->target_yaw, kills[i]->target_pitch});
    return out;
  }
  float previous = 0;
  for (const ClickRecord* k : kills) {
    out.push_back({k->time, (k->time - previous) * 1000.0f, k->target_yaw, k->target_pitch});
    previous = k->time;
  }
  return out;
}

KillTimeSummary kill_time_summary(const std::vector<KillTime>& kills) {
  KillTimeSummary s;
  if (kills.empty()) return s;
  float sum = 0;
  for (const KillTime& k : kills) {
    sum += k.ms;
    s.fastest = std::fmin(s.fastest, k.ms);
  }
  const float n = static_cast<float>(kills.size());
  s.mean = sum / n;
  float squares = 0;
  for (const KillTime& k : kills) squares += (k.ms - s.mean) * (k.ms - s.mean);
  // This is the population spread, dividing by n. Example: 800 and 1200 ms give a mean of 1000 and
  // a spread of 200.
  s.spread = std::sqrt(squares / n);
  return s;
}

// The bounding box comes from every tracked-target position in track drills, or from every click's
// target in other drills, hits and misses alike. The 3 × 3 grid is laid over that box.
std::array<AreaCell, 9> area_grid(const Drill& d) {
  std::array<AreaCell, 9> cells{};
  const bool track = d.def.mode == Mode::Track;
  struct Point {
    float x, y;
  };
  std::vector<Point> points;
  if (track) {
    for (const ReplayFrame& f : d.replay_frames)
      if (const std::optional<ReplayTarget> t = tracked_target(f, d.replay_targets)) points.push_back({t->yaw, t->pitch});
  } else {
    for (const ClickRecord& c : d.clicks) points.push_back({c.target_yaw, c.target_pitch});
  }
  if (points.empty()) return cells;
  float min_x = points[0].x, max_x = points[0].x, min_y = points[0].y, max_y = points[0].y;
  for (const Point& p : points) {
    min_x = std::fmin(min_x, p.x);
    max_x = std::fmax(max_x, p.x);
    min_y = std::fmin(min_y, p.y);
    max_y = std::fmax(max_y, p.y);
  }
  const float width = max_x - min_x, height = max_y - min_y;
  auto cell = [&](float x, float y) -> AreaCell& { return cells[cell_of(x, y, min_x, min_y, width, height)]; };
  if (track) {
    for (const ReplayFrame& f : d.replay_frames) {
      const std::optional<ReplayTarget> t = tracked_target(f, d.replay_targets);
      if (!t) continue;
      AreaCell& c = cell(t->yaw, t->pitch);
      c.samples += 1;
      if (on_target(f, *t)) c.on_target += 1;
    }
  } else {
    for (const ClickRecord& r : d.clicks)
      if (r.hit == 0) cell(r.target_yaw, r.target_pitch).misses += 1;
    // kill_times carries each kill's target_yaw and target_pitch, so kills land in the same grid
    // as the misses.
    for (const KillTime& k : kill_times(d)) {
      AreaCell& c = cell(k.x, k.y);
      c.kills += 1;
      c.kill_ms_sum += k.ms;
    }
  }
  return cells;
}

// Cells without data are skipped, and nullopt means every cell was empty. Track drills pick the
// lowest on-target share; other drills pick the slowest mean kill time. Because of <= and >=, ties
// go to the later cell.
std::optional<WeakSpot> weakest_spot(const std::array<AreaCell, 9>& cells, Mode mode) {
  std::optional<WeakSpot> worst;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const AreaCell& c = cells[i];
    if (mode == Mode::Track) {
      if (c.samples == 0) continue;
      const float v = static_cast<float>(c.on_target) / static_cast<float>(c.samples);
      if (!worst || v <= worst->value) worst = WeakSpot{i, v};
    } else {
      if (c.kills == 0) continue;
      const float v = c.kill_ms_sum / static_cast<float>(c.kills);
      if (!worst || v >= worst->value) worst = WeakSpot{i, v};
    }
  }
  return worst;
}

// The index is clamped to 8, and row 0 is the top. Example: cell 1 gives "at the top", cell 3 "on
// the left", cell 2 "top right".
std::string area_phrase(std::size_t cell) {
  cell = std::min<std::size_t>(cell, 8);
  const std::size_t row = cell / 3, column = cell % 3;
  if (cell == 4) return "in the center";
  if (column == 1) return std::string("at the ") + kRowWords[row];
  if (row == 1) return std::string("on the ") + kColumnWords[column];
  return std::string(kRowWords[row]) + " " + kColumnWords[column];
}

std::string spot_name(std::size_t cell) {
  cell = std::min<std::size_t>(cell, 8);
  const std::size_t row = cell / 3, column = cell % 3;
  if (cell == 4) return "center";
  if (column == 1) return kRowWords[row];
  if (row == 1) return kColumnWords[column];
  return std::string(kRowWords[row]) + " " + kColumnWords[column];
}

// ---------------------------------------------------------------- [SECTION] time

float TimeSpan::span() const { return std::fmax(end, start + 1.0f) - start; }

// Uses frames if there are any, then clicks, then {0, 0}. TimeSpan::span stretches any span
// shorter than 1 s to 1 s.
TimeSpan run_time_span(const Drill& d) {
  if (!d.replay_frames.empty()) return {d.replay_frames.front().time, d.replay_frames.back().time};
  if (!d.clicks.empty()) return {d.clicks.front().time, d.clicks.back().time};
  return {0, 0};
}

std::vector<float> on_target_series(const Drill& d, std::size_t n) {
  std::vector<float> out(n, 0.0f);
  if (n == 0 || d.replay_frames.empty()) return out;
  const TimeSpan ts = run_time_span(d);
  const float span = ts.span();
  const float nf = static_cast<float>(n);
  std::vector<std::uint32_t> on(n, 0), samples(n, 0);
  for (const ReplayFrame& f : d.replay_frames) {
    const std::optional<ReplayTarget> t = tracked_target(f, d.replay_targets);
    if (!t) continue;
    // The bucket is the frame's share of the span times n, clamped into 0..n-1. Example: span 60
    // s, n = 6, and a frame 25 s in give 2.5, so bucket 2. Buckets with no samples stay 0.
    const float b = std::fmin(std::fmax((f.time - ts.start) / span * nf, 0.0f), nf - 1.0f);
    const std::size_t bucket = b > 0 ? static_cast<std::size_t>(b) : 0;
    samples[bucket] += 1;
    if (on_target(f, *t)) on[bucket] += 1;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (samples[i] != 0) out[i] = static_cast<float>(on[i]) / static_cast<float>(samples[i]);
  return out;
}

std::optional<TenSecondWindows> ten_second_windows(const Drill& d) {
  const TimeSpan ts = run_time_span(d);
  float span = ts.span();
  // Needs at least 15 s. The 0.01 slack lets the window that ends exactly at the span's end count.
  // Windows start at every whole second and overlap. Example: a 20 s span gives windows starting
  // at 0 through 10, 11 in all.
  if (!(span >= 15.0f)) return std::nullopt;
  span += 0.01f;
  const bool track = d.def.mode == Mode::Track;
  TenSecondWindows w;
  bool first = true;
  for (int s = 0; span >= static_cast<float>(s) + 10.0f; ++s) {
    const float from = ts.start + static_cast<float>(s), to = from + 10.0f;
    float value = 0;
    if (track) {
      std::uint32_t on = 0, samples = 0;
      for (const ReplayFrame& f : d.replay_frames) {
        if (f.time < from || f.time >= to) continue;
        const std::optional<ReplayTarget> t = tracked_target(f, d.replay_targets);
        if (!t) continue;
        ++samples;
        if (on_target(f, *t)) ++on;
      }
      value = samples > 0 ? static_cast<float>(on) / static_cast<float>(samples) : 0.0f;
    } else {
      for (const ClickRecord& c : d.clicks)
        if (c.hit != 0 && c.time >= from && c.time < to) value += 1;
    }
    const TenSecondWindow here{static_cast<float>(s), value};
    // Among equal values, best moves to the latest window, while worst keeps the earliest.
    if (first || value >= w.best.value) w.best = here;
    if (first || value < w.worst.value) w.worst = here;
    first = false;
  }
  return w;
}

// A stretch runs from its first on-target frame to the first frame that is off or has no tracked
// target. A stretch still open at the end runs to the last frame's time.
float longest_stretch_on(const Drill& d) {
  float longest = 0;
  std::optional<float> start;
  for (const ReplayFrame& f : d.replay_frames) {
    const std::optional<ReplayTarget> t = tracked_target(f, d.replay_targets);
    if (t && on_target(f, *t)) {
      if (!start) start = f.time;
    } else if (start) {
      longest = std::fmax(longest, f.time - *start);
      start.reset();
    }
  }
  if (start) longest = std::fmax(longest, d.replay_frames.back().time - *start);
  return longest;
}

std::uint32_t longest_hit_streak(const std::vector<ClickRecord>& clicks) {
  std::uint32_t best = 0, run = 0;
  for (const ClickRecord& c : clicks) {
    // A miss resets the run to 0.
    run = c.hit != 0 ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

// ---------------------------------------------------------------- [SECTION] figures and texts

float headline_accuracy(const Drill& d) {
  // Track drills divide on-target time by elapsed time capped at the drill length, and give 0
  // during the countdown. Other drills divide hits by hits plus misses, summed in 64 bits so the
  // sum cannot overflow.
  if (d.def.mode == Mode::Track) {
    if (d.phase == RunPhase::Countdown) return 0;
    const float m = std::fmin(d.clock, d.def.time);
    return m > 0 ? d.on_target_time / m : 0.0f;
  }
  const std::uint64_t shots = std::uint64_t{d.hits} + d.misses;
  return shots > 0 ? static_cast<float>(d.hits) / static_cast<float>(shots) : 0.0f;
}

std::optional<float> misses_went_past(const OffsetScatter& shots) {
  // The share is returned only when some point's flag is false.
  const bool any_miss = std::any_of(shots.points.begin(), shots.points.end(), [](const OffsetPoint& p) { return !p.flag; });
  return any_miss ? std::optional<float>(shots.share) : std::nullopt;
}

// A drill time of zero or less gives 0.
float per_second(const Drill& d, float value) { return d.def.time > 0 ? value / d.def.time : 0.0f; }

std::string fixed_text(float v, int decimals, bool plus) {
  // Non-finite values print as "--". With plus set, any text not starting with '-' gets a '+', so
  // 0 prints "+0.0" at one decimal.
  if (!std::isfinite(v)) return "--";
  char buf[64];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string out(buf, r.ptr);
  if (plus && out.front() != '-') out.insert(out.begin(), '+');
  return out;
}

// Rounds to three decimals, then strips trailing zeros and the point. Example: 1.5 gives "1.5" and
// 2 gives "2". A tiny negative such as -0.0001 becomes "-0" and is turned into "0". "--" has no
// point and is returned unchanged.
std::string trim_float_text(float v) {
  std::string s = fixed_text(v, 3);
  if (s.find('.') == std::string::npos) return s;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string polling_rate_label(float rate) {
  static constexpr int kRates[] = {125, 250, 500, 1000, 2000, 4000, 8000};
  for (const int c : kRates) {
    // A rate within 12% of a standard rate snaps to it, and rates of 1000 and up print as
    // thousands, such as "1,000". Example: 950 gives "1,000". 300 matches none and is rounded to
    // the nearest 10, giving "300".
    if (std::fabs(rate / static_cast<float>(c) - 1.0f) < 0.12f)
      return c < 1000 ? std::to_string(c) : std::to_string(c / 1000) + ",000";
  }
  return fixed_text(std::round(rate / 10.0f) * 10.0f, 0);
}

}  // namespace kavix
