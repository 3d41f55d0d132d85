#pragma once
// Questions the pages ask of the run history every frame they draw: a drill's runs and recent
// scores, a skill's recent ratings and rank means, runs per UTC day and the day streak.
//
// Main thread only; read-only but for the settings' run index (store/run_index.h), which each
// question brings up to date first: a question costs what its answer holds, never a walk over
// the history. Days are UTC days since 1970 (Unix seconds / 86,400); "today" comes from the
// system clock, day 0 for a clock set before 1970. The *_on variants take the day, for tests.
// Positions answered are indices into the settings' runs, valid until the history changes.
#include <cstddef>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/run_index.h"
#include "store/run_record.h"

namespace kavix {

struct Settings;

std::uint64_t today_utc_day();

// Scores of the newest n runs of the drill (exact name), newest first.
std::vector<float> recent_drill_scores(const Settings& settings, std::string_view drill, std::size_t n);
// Ratings (0 or more) of the newest n rated runs of the skill (exact text), newest first.
std::vector<float> recent_skill_ratings(const Settings& settings, std::string_view skill, std::size_t n);
// How many runs of the skill have a rating of 0 or more.
std::size_t rated_run_count(const Settings& settings, std::string_view skill);
// The positions of the drill's runs (exact name), oldest first.
std::span<const std::uint32_t> drill_run_positions(const Settings& settings, std::string_view drill);
// The positions of the drill's best runs, at most kBestRunsKept: score high to low, equal scores
// the later finish first.
std::span<const std::uint32_t> best_drill_run_positions(const Settings& settings, std::string_view drill);
// The drill's highest score; none before its first run.
std::optional<std::int64_t> best_drill_score(const Settings& settings, std::string_view drill);
// The positions of the runs with an aim feature, oldest first.
std::span<const std::uint32_t> featured_run_positions(const Settings& settings);

// The rank rule, the one place it is written: a skill's rank is the mean of its newest
// kRankRatings ratings once it has kRankMinRatings of them; the overall rank is the mean of the
// ranks of the ranked skills that have one.
inline constexpr std::size_t kRankRatings = 5;
inline constexpr std::size_t kRankMinRatings = 3;
// The six skills that rank, in their fixed order.
inline constexpr std::array<std::string_view, 6> kRankedSkills = {"Clicking", "Tracking",  "Switching",
                                                                  "Reaction", "Precision", "Movement"};

// The mean of the values; none for none.
std::optional<float> mean_of(std::span<const float> values);
// The skill's rank; none while it has fewer than kRankMinRatings ratings.
std::optional<float> skill_rank(const Settings& settings, std::string_view skill);
// For each ranked skill in order, its rank; skills without one are left out.
std::vector<float> skill_rank_means(const Settings& settings);
// The overall rank; none while no skill has a rank.
std::optional<float> overall_rank(const Settings& settings);

// n counters: counter n-1 counts today's runs, counter n-1-k those of k days earlier.
std::vector<std::uint32_t> runs_per_day(const Settings& settings, std::size_t n);
std::vector<std::uint32_t> runs_per_day_on(const Settings& settings, std::size_t n, std::uint64_t today);

// Consecutive days with a run, counted back from today when today has a run, else from
// yesterday; 0 when that day has none.
std::uint32_t play_streak_days(const Settings& settings);
std::uint32_t play_streak_days_on(const Settings& settings, std::uint64_t today);

}  // namespace kavix
