#include "results/rank_changes.h"

#include <algorithm>
#include <vector>

#include "signature/rank_tier.h"
#include "store/run_queries.h"

namespace kavix {
namespace {

constexpr std::size_t kRecentRatings = 5;
constexpr std::size_t kRankMinRatings = 3;

const std::string kSkills[] = {kRankedSkills[0], kRankedSkills[1], kRankedSkills[2],
                               kRankedSkills[3], kRankedSkills[4], kRankedSkills[5]};

std::optional<float> mean_of(const std::vector<float>& values) {
  if (values.empty()) return std::nullopt;
  float sum = 0.0f;
  for (const float v : values) sum += v;
  return sum / static_cast<float>(values.size());
}

RankChange compare_ranks(float before, float after) {
  RankChangeKind kind = RankChangeKind::Same;
  if (tier_of_level(before) < tier_of_level(after)) kind = RankChangeKind::Up;
  else if (tier_of_level(after) < tier_of_level(before)) kind = RankChangeKind::Down;
  return RankChange{.kind = kind, .before = before, .after = after};
}

}  // namespace

RankBaseline rank_baseline(const Settings& settings, const std::string& skill) {
  RankBaseline b;
  const std::vector<float> ratings = recent_skill_ratings(settings.runs, skill, kRecentRatings);
  b.skill_count = ratings.size();
  if (ratings.size() >= kRankMinRatings) b.skill = mean_of(ratings);
  b.overall = mean_of(skill_rank_means(kSkills, settings));
  return b;
}

RankChanges rank_changes_after(const Settings& settings, const std::string& skill, const RankBaseline& before,
                               float level) {
  RankChanges c;
  const std::vector<float> after = recent_skill_ratings(settings.runs, skill, kRecentRatings);
  if (after.size() < kRankMinRatings) {
    const auto rated = std::count_if(settings.runs.begin(), settings.runs.end(),
                                     [&](const RunRecord& r) { return r.skill == skill && r.rating >= 0.0f; });
    c.skill = RankChange{.kind = RankChangeKind::Unplaced, .after = level,
                         .rated = std::min<std::uint64_t>(static_cast<std::uint64_t>(rated), 3), .needed = 3};
  } else if (!before.skill) {
    c.skill = RankChange{.kind = RankChangeKind::Placed, .after = *mean_of(after)};
  } else {
    c.skill = compare_ranks(*before.skill, *mean_of(after));
  }

  const std::optional<float> overall = mean_of(skill_rank_means(kSkills, settings));
  if (!overall) c.overall = RankChange{};
  else if (!before.overall) c.overall = RankChange{.kind = RankChangeKind::Placed, .after = *overall};
  else c.overall = compare_ranks(*before.overall, *overall);
  return c;
}

}  // namespace kavix
