/*
 * Answers history questions for the pages by reading positions from the settings' run index and
 * looking up the runs those positions name; run_index refreshes the index on each call. Recent
 * values walk a position list from its newest end. Ranks average recent skill ratings. Daily
 * counts and streaks read the per-day counters keyed by UTC day.
 */
#include "store/run_queries.h"

#include <chrono>

#include "store/settings.h"

namespace kavix {
namespace {

constexpr std::uint64_t kSecondsPerDay = 86400;

// The newest n of a list of positions, newest first, each turned into a value.
template <class F>
std::vector<float> newest_values(std::span<const std::uint32_t> positions, std::size_t n, F value) {
  std::vector<float> out;
  out.reserve(std::min(n, positions.size()));
  // Walks from the newest end and stops at n, so positions {4, 9, 15} with n = 2 give the values
  // of 15 then 9; n = 0 gives an empty list.
  for (auto it = positions.rbegin(); it != positions.rend() && out.size() < n; ++it) out.push_back(value(*it));
  return out;
}

std::span<const std::uint32_t> rated_positions(const Settings& settings, std::string_view skill) {
  const SkillRuns* s = find_skill_runs(run_index(settings), skill);
  // An unknown skill gives an empty span, so callers need no null check.
  return s ? std::span<const std::uint32_t>(s->rated) : std::span<const std::uint32_t>();
}

std::uint32_t runs_on_day(const RunIndex& index, std::uint64_t day) {
  const auto it = index.days.find(day);
  // A day is stored only once a run falls on it, so an absent day counts 0.
  return it == index.days.end() ? 0 : it->second;
}

}  // namespace

std::uint64_t today_utc_day() {
  const auto secs =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return secs > 0 ? static_cast<std::uint64_t>(secs) / kSecondsPerDay : 0;
}

std::vector<float> recent_drill_scores(const Settings& settings, std::string_view drill, std::size_t n) {
  return newest_values(drill_run_positions(settings, drill), n,
                       [&](std::uint32_t at) { return static_cast<float>(settings.runs[at].score); });
}

std::vector<float> recent_skill_ratings(const Settings& settings, std::string_view skill, std::size_t n) {
  return newest_values(rated_positions(settings, skill), n, [&](std::uint32_t at) { return settings.runs[at].rating; });
}

std::size_t rated_run_count(const Settings& settings, std::string_view skill) {
  return rated_positions(settings, skill).size();
}

std::span<const std::uint32_t> drill_run_positions(const Settings& settings, std::string_view drill) {
  const DrillRuns* d = find_drill_runs(run_index(settings), drill);
  return d ? std::span<const std::uint32_t>(d->runs) : std::span<const std::uint32_t>();
}

std::span<const std::uint32_t> best_drill_run_positions(const Settings& settings, std::string_view drill) {
  const DrillRuns* d = find_drill_runs(run_index(settings), drill);
  return d ? std::span<const std::uint32_t>(d->best) : std::span<const std::uint32_t>();
}

std::optional<std::int64_t> best_drill_score(const Settings& settings, std::string_view drill) {
  const std::span<const std::uint32_t> best = best_drill_run_positions(settings, drill);
  if (best.empty()) return std::nullopt;
  // The front of the best list holds the top score, so the drill's runs need no scan.
  return settings.runs[best.front()].score;
}

std::span<const std::uint32_t> featured_run_positions(const Settings& settings) {
  return run_index(settings).featured;
}

std::optional<float> mean_of(std::span<const float> values) {
  if (values.empty()) return std::nullopt;
  float sum = 0.0f;
  for (const float v : values) sum += v;
  return sum / static_cast<float>(values.size());
}

std::optional<float> skill_rank(const Settings& settings, std::string_view skill) {
  const std::vector<float> r = recent_skill_ratings(settings, skill, kRankRatings);
  // With kRankRatings 5 and kRankMinRatings 3, newest ratings 4, 3 and 2 give rank 3, while two
  // ratings give none.
  if (r.size() < kRankMinRatings) return std::nullopt;
  return mean_of(r);
}

std::vector<float> skill_rank_means(const Settings& settings) {
  std::vector<float> out;
  for (const std::string_view skill : kRankedSkills)
    if (const auto rank = skill_rank(settings, skill)) out.push_back(*rank);
  return out;
}

std::optional<float> overall_rank(const Settings& settings) { return mean_of(skill_rank_means(settings)); }

std::vector<std::uint32_t> runs_per_day(const Settings& settings, std::size_t n) {
  return runs_per_day_on(settings, n, today_utc_day());
}

std::vector<std::uint32_t> runs_per_day_on(const Settings& settings, std::size_t n, std::uint64_t today) {
  const RunIndex& index = run_index(settings);
  std::vector<std::uint32_t> counts(n, 0);
  // The ago <= today bound keeps today - ago from wrapping; with today 1 and n 3, counters 2 and 1
  // get days 1 and 0 and counter 0 stays zero.
  for (std::size_t ago = 0; ago < n && ago <= today; ++ago) counts[n - 1 - ago] = runs_on_day(index, today - ago);
  return counts;
}

std::uint32_t play_streak_days(const Settings& settings) { return play_streak_days_on(settings, today_utc_day()); }

std::uint32_t play_streak_days_on(const Settings& settings, std::uint64_t today) {
  const RunIndex& index = run_index(settings);
  // A streak stays alive until a day passes without a run: it counts from today when today has
  // one (or today is day 0), else from yesterday.
  std::uint64_t day = runs_on_day(index, today) > 0 || today == 0 ? today : today - 1;
  std::uint32_t streak = 0;
  while (runs_on_day(index, day) > 0) {
    ++streak;
    // Stopping at day 0 keeps the unsigned day from wrapping; with runs on days 8 and 9 and none
    // on day 10, today 10 starts at day 9 and counts 2.
    if (day == 0) break;
    --day;
  }
  return streak;
}

}  // namespace kavix
