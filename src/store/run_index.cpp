/*
 * Keeps a RunIndex in step with the run history. When the history no longer matches the stored
 * stamps, the index is rebuilt from nothing; otherwise only the new runs are appended.
 * update_run_index first adds the new runs' aim feature values. It then files each new run by
 * drill, skill, UTC day and feature presence, and last records the size and the first and last
 * stamps that later checks compare against.
 */
#include "store/run_index.h"

#include <algorithm>
#include <cmath>

#include "store/feature_range.h"
#include "store/settings.h"

namespace kavix {
namespace {

constexpr std::uint64_t kSecondsPerDay = 86400;

RunStamp stamp_of(const RunRecord& r) {
  return RunStamp{.when_unix = r.when_unix, .score = r.score, .hits = r.hits, .misses = r.misses, .drill = r.drill};
}

bool same_run(const RunStamp& s, const RunRecord& r) {
  return s.when_unix == r.when_unix && s.score == r.score && s.hits == r.hits && s.misses == r.misses &&
         s.drill == r.drill;
}

// Whether the first `index.size` runs are still the ones indexed: the history only ever grows at
// its end, so its ends tell a replaced or edited history apart.
bool still_describes(const RunIndex& index, std::span<const RunRecord> runs) {
  // A zero size is a fresh or reset index, which matches any history.
  if (index.size == 0) return true;
  if (runs.size() < index.size) return false;
  // The last stamp is checked at position size-1, not at the current back, so appended runs keep
  // the match.
  return same_run(index.first, runs.front()) && same_run(index.last, runs[index.size - 1]);
}

// a ranks before b among a drill's best runs.
bool ranks_before(std::span<const RunRecord> runs, std::uint32_t a, std::uint32_t b) {
  if (runs[a].score != runs[b].score) return runs[a].score > runs[b].score;
  if (runs[a].when_unix != runs[b].when_unix) return runs[a].when_unix > runs[b].when_unix;
  // The position tie-break makes the order strict, so no two distinct runs compare equal.
  return a < b;
}

void add_best(std::vector<std::uint32_t>& best, std::span<const RunRecord> runs, std::uint32_t at) {
  const auto place = std::upper_bound(best.begin(), best.end(), at,
                                      [&](std::uint32_t a, std::uint32_t b) { return ranks_before(runs, a, b); });
  // A run that would rank below every kept run of a full list is dropped without inserting.
  if (place == best.end() && best.size() >= kBestRunsKept) return;
  best.insert(place, at);
  // Inserting into a full list pushes the lowest-ranked run off the end.
  if (best.size() > kBestRunsKept) best.pop_back();
}

template <class Map>
auto& entry(Map& map, const std::string& key) {
  // The lookup goes by string_view through TextHash and equal_to<>; a key string is built only
  // when the entry is missing.
  auto it = map.find(std::string_view(key));
  if (it == map.end()) it = map.emplace(key, typename Map::mapped_type{}).first;
  return it->second;
}

void add_run(RunIndex& index, std::span<const RunRecord> runs, std::uint32_t at) {
  const RunRecord& r = runs[at];
  DrillRuns& d = entry(index.drills, r.drill);
  d.runs.push_back(at);
  add_best(d.best, runs, at);
  // A NaN rating fails this test too, so only ratings of 0 or more reach best_rating and the
  // skill's rated list.
  if (r.rating >= 0.0f) {
    d.best_rating = d.best_rating ? std::fmax(*d.best_rating, r.rating) : r.rating;
    entry(index.skills, r.skill).rated.push_back(at);
  }
  // For example, when_unix 172800 falls on day 2.
  ++index.days[r.when_unix / kSecondsPerDay];
  // featured uses has_finite_feature, while the feature counts in add_features use
  // has_any_feature.
  if (has_finite_feature(r.features)) index.featured.push_back(at);
}

// The aim features of the runs from `from` on, over all runs and by skill. A few runs go in value by
// value. Many (a history read anew) are gathered by skill first, each skill's lists ordered once,
// and the whole history's lists merged from its skills' (every counted run is in its skill's).
void add_features(RunIndex& index, std::span<const RunRecord> runs, std::size_t from) {
  const auto each_value = [](const AimFeatures& a, auto add) {
    for (std::size_t k = 0; k < kAimFeatureCount; ++k) {
      const float v = a.*kAimFeatureMembers[k];
      if (std::isfinite(v)) add(k, scaled_feature_value(kFeatureRanges[k], v));
    }
  };
  // Below kOrderedBlock new runs, each value goes straight into both ordered lists; at or above
  // it, values are gathered and ordered once per list.
  if (runs.size() - from < kOrderedBlock) {
    for (std::size_t i = from; i < runs.size(); ++i) {
      const RunRecord& r = runs[i];
      if (!has_any_feature(r.features)) continue;
      FeatureValues& skill = entry(index.skills, r.skill).features;
      ++index.features.runs;
      ++skill.runs;
      each_value(r.features, [&](std::size_t k, float v) {
        index.features.values[k].insert(v);
        skill.values[k].insert(v);
      });
    }
    return;
  }
  struct Gathered {
    FeatureValues* skill;
    std::array<std::vector<float>, kAimFeatureCount> values;
  };
  std::vector<Gathered> gathered;  // a handful of skills
  for (std::size_t i = from; i < runs.size(); ++i) {
    const RunRecord& r = runs[i];
    if (!has_any_feature(r.features)) continue;
    FeatureValues* skill = &entry(index.skills, r.skill).features;
    ++index.features.runs;
    ++skill->runs;
    auto g = std::find_if(gathered.begin(), gathered.end(), [&](const Gathered& x) { return x.skill == skill; });
    if (g == gathered.end()) g = gathered.insert(g, Gathered{skill, {}});
    each_value(r.features, [&](std::size_t k, float v) { g->values[k].push_back(v); });
  }
  // Each skill's gathered values are moved into its ordered lists with one call per feature.
  for (Gathered& g : gathered)
    for (std::size_t k = 0; k < kAimFeatureCount; ++k) g.skill->values[k].insert_many(std::move(g.values[k]));
  std::vector<const OrderedValues*> parts;
  for (std::size_t k = 0; k < kAimFeatureCount; ++k) {
    parts.clear();
    for (const auto& [text, skill] : index.skills) parts.push_back(&skill.features.values[k]);
    // The overall list is rebuilt as the union of every skill's list, which already holds earlier
    // runs' values as well as the new ones.
    index.features.values[k].assign_union(parts);
  }
}

}  // namespace

void update_run_index(RunIndex& index, std::span<const RunRecord> runs) {
  // Nothing to do when no run was added and the stamps still match.
  if (index.size == runs.size() && still_describes(index, runs)) return;
  // A mismatch resets the index, so size is 0 and every run is added again below.
  if (!still_describes(index, runs)) index = RunIndex{};
  // Features go in before size advances, because add_features and the add_run loop both start from
  // the old size.
  add_features(index, runs, index.size);
  for (std::size_t i = index.size; i < runs.size(); ++i) add_run(index, runs, static_cast<std::uint32_t>(i));
  index.size = runs.size();
  if (!runs.empty()) {
    index.first = stamp_of(runs.front());
    index.last = stamp_of(runs.back());
  }
}

const RunIndex& run_index(const Settings& settings) {
  RunIndex& index = settings.run_index_cache.get();
  update_run_index(index, settings.runs);
  return index;
}

const DrillRuns* find_drill_runs(const RunIndex& index, std::string_view drill) {
  const auto it = index.drills.find(drill);
  return it == index.drills.end() ? nullptr : &it->second;
}

const SkillRuns* find_skill_runs(const RunIndex& index, std::string_view skill) {
  const auto it = index.skills.find(skill);
  return it == index.skills.end() ? nullptr : &it->second;
}

RunIndexCache::RunIndexCache() = default;
RunIndexCache::~RunIndexCache() = default;
RunIndexCache::RunIndexCache(const RunIndexCache&) {}
RunIndexCache& RunIndexCache::operator=(const RunIndexCache&) {
  // Copy assignment drops the index held here rather than taking the source's, so the next get
  // builds one for the new history.
  index_.reset();
  return *this;
}
RunIndexCache::RunIndexCache(RunIndexCache&&) noexcept = default;
RunIndexCache& RunIndexCache::operator=(RunIndexCache&&) noexcept = default;

RunIndex& RunIndexCache::get() const {
  // get is const yet creates the index on first call through the mutable pointer, which lets
  // run_index work from const Settings.
  if (!index_) index_ = std::make_unique<RunIndex>();
  return *index_;
}

}  // namespace kavix
