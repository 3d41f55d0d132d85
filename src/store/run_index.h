#pragma once
// What the pages ask of the run history every frame, kept up to date as runs are added: for each
// drill the positions of its runs, its best runs and its best rating; for each skill the
// positions of its rated runs; the runs of each UTC day; the runs that carry aim features; and,
// over all runs and for each skill, every aim feature's values on its scale in order (what the
// signature's quantiles and medians are read from). Built
// once over a history (at load, by the worker that reads it) and then one run at a time, so a
// question costs what its answer holds instead of a walk over tens of thousands of runs.
//
// The index lives beside the history it describes (Settings::run_index_cache, never stored) and is
// brought up to date by whoever asks (run_index): runs appended since the last ask are added one
// by one; a history that is no longer the one indexed (replaced, cut short, its first or last
// indexed run changed) is indexed anew. A copy of the settings starts without an index and
// builds its own when asked.
//
// Main thread only for the settings' own index; a worker may build an index over settings of its
// own before handing them over. Positions are indices into Settings::runs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/aim_features.h"
#include "store/ordered_values.h"
#include "store/run_record.h"

namespace kavix {

struct Settings;

// The most best runs of a drill a page lists (the Leaderboard's own rows).
inline constexpr std::size_t kBestRunsKept = 12;

struct DrillRuns {
  std::vector<std::uint32_t> runs;    // positions of its runs, oldest first
  std::vector<std::uint32_t> best;    // its best runs, at most kBestRunsKept: score high to low, equal
                                      // scores the later finish first, then the earlier stored
  std::optional<float> best_rating;   // its highest rating of 0 or more
};

// The aim features of a set of runs: the runs that measured any (a value that is not NaN; an
// infinite one counts) and each feature's finite values on its scale (store/feature_range.h).
struct FeatureValues {
  std::uint32_t runs = 0;
  std::array<OrderedValues, kAimFeatureCount> values;
};

struct SkillRuns {
  std::vector<std::uint32_t> rated;   // positions of its runs rated 0 or more, oldest first
  FeatureValues features;             // its runs' aim features
};

// Hashes texts so that a map keyed by std::string is searched with a std::string_view.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

// The fields a run is told apart by when the index checks it still describes the history.
struct RunStamp {
  std::uint64_t when_unix = 0;
  std::int64_t score = 0;
  std::uint32_t hits = 0;
  std::uint32_t misses = 0;
  std::string drill;
};

struct RunIndex {
  std::size_t size = 0;                // the history's first `size` runs are in
  RunStamp first;                      // the first and the last of them
  RunStamp last;
  std::unordered_map<std::string, DrillRuns, TextHash, std::equal_to<>> drills;  // by exact drill name
  std::unordered_map<std::string, SkillRuns, TextHash, std::equal_to<>> skills;  // by exact skill text
  std::unordered_map<std::uint64_t, std::uint32_t> days;  // UTC day (Unix seconds / 86,400) -> runs finished then
  std::vector<std::uint32_t> featured;  // positions of the runs with an aim feature, oldest first
  FeatureValues features;               // every run's aim features
};

// Brings the index up to date with the history: the runs added since, or all of them anew.
void update_run_index(RunIndex& index, std::span<const RunRecord> runs);

// The settings' index, brought up to date first. Main thread.
const RunIndex& run_index(const Settings& settings);

// A drill's or a skill's entry; none when the history holds no such run.
const DrillRuns* find_drill_runs(const RunIndex& index, std::string_view drill);
const SkillRuns* find_skill_runs(const RunIndex& index, std::string_view skill);

// Where Settings keeps its index: a copy starts empty (the index describes one history object),
// a move takes it along.
class RunIndexCache {
 public:
  RunIndexCache();
  ~RunIndexCache();
  RunIndexCache(const RunIndexCache&);
  RunIndexCache& operator=(const RunIndexCache&);
  RunIndexCache(RunIndexCache&&) noexcept;
  RunIndexCache& operator=(RunIndexCache&&) noexcept;

  RunIndex& get() const;  // made on first use

 private:
  mutable std::unique_ptr<RunIndex> index_;
};

}  // namespace kavix
