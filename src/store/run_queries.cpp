#include "store/run_queries.h"

#include <chrono>

#include "store/settings.h"

namespace kavix {
namespace {

constexpr std::uint64_t kSecondsPerDay = 86400;

std::uint64_t run_day(const RunRecord& r) { return r.when_unix / kSecondsPerDay; }

}  // namespace

std::uint64_t today_utc_day() {
  const auto secs =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return secs > 0 ? static_cast<std::uint64_t>(secs) / kSecondsPerDay : 0;
}

std::vector<float> recent_drill_scores(std::span<const RunRecord> runs, std::string_view drill,
                                       std::size_t n) {
  std::vector<float> out;
  for (auto it = runs.rbegin(); it != runs.rend() && out.size() < n; ++it)
    if (it->drill == drill) out.push_back(static_cast<float>(it->score));
  return out;
}

std::vector<float> recent_skill_ratings(std::span<const RunRecord> runs, std::string_view skill,
                                        std::size_t n) {
  std::vector<float> out;
  for (auto it = runs.rbegin(); it != runs.rend() && out.size() < n; ++it)
    if (it->rating >= 0.0f && it->skill == skill) out.push_back(it->rating);
  return out;
}

std::optional<float> mean_of(std::span<const float> values) {
  if (values.empty()) return std::nullopt;
  float sum = 0.0f;
  for (const float v : values) sum += v;
  return sum / static_cast<float>(values.size());
}

std::optional<float> skill_rank(std::span<const RunRecord> runs, std::string_view skill) {
  const std::vector<float> r = recent_skill_ratings(runs, skill, kRankRatings);
  if (r.size() < kRankMinRatings) return std::nullopt;
  return mean_of(r);
}

std::vector<float> skill_rank_means(const Settings& settings) {
  std::vector<float> out;
  for (const std::string_view skill : kRankedSkills)
    if (const auto rank = skill_rank(settings.runs, skill)) out.push_back(*rank);
  return out;
}

std::optional<float> overall_rank(const Settings& settings) { return mean_of(skill_rank_means(settings)); }

std::vector<std::uint32_t> runs_per_day(const Settings& settings, std::size_t n) {
  return runs_per_day_on(settings.runs, n, today_utc_day());
}

std::vector<std::uint32_t> runs_per_day_on(std::span<const RunRecord> runs, std::size_t n,
                                           std::uint64_t today) {
  std::vector<std::uint32_t> counts(n, 0);
  for (const RunRecord& r : runs) {
    const std::uint64_t day = run_day(r);
    if (day > today) continue;
    const std::uint64_t ago = today - day;
    if (ago < n) ++counts[n - 1 - ago];
  }
  return counts;
}

std::uint32_t play_streak_days(const Settings& settings) {
  return play_streak_days_on(settings.runs, today_utc_day());
}

std::uint32_t play_streak_days_on(std::span<const RunRecord> runs, std::uint64_t today) {
  // A streak can be no longer than the number of runs, so marking the days back from today in a
  // table of that size answers it in one pass, without sorting the history.
  std::vector<bool> played(runs.size() + 1, false);
  for (const RunRecord& r : runs) {
    const std::uint64_t day = run_day(r);
    if (day <= today && today - day < played.size()) played[today - day] = true;
  }
  std::size_t from = (played[0] || today == 0) ? 0 : 1;
  std::uint32_t streak = 0;
  while (from < played.size() && played[from] && from <= today) {
    ++streak;
    ++from;
  }
  return streak;
}

}  // namespace kavix
