/*
 * Compares the player's skill and overall ranks before and after a run joins the history.
 * rank_baseline reads both ranks first; rank_changes_after reads them again and chooses a kind by
 * whether the skill has enough ratings, whether a rank existed before, and whether the rank tier
 * moved.
 */
#include "results/rank_changes.h"

#include <algorithm>
#include <vector>

#include "signature/rank_tier.h"
#include "store/run_queries.h"

namespace kavix {
namespace {

// Judged by tier, not by raw value: a rise within one tier is Same.
RankChange compare_ranks(float before, float after) {
  RankChangeKind kind = RankChangeKind::Same;
  if (tier_of_level(before) < tier_of_level(after)) kind = RankChangeKind::Up;
  else if (tier_of_level(after) < tier_of_level(before)) kind = RankChangeKind::Down;
  return RankChange{.kind = kind, .before = before, .after = after};
}

}  // namespace

RankBaseline rank_baseline(const Settings& settings, const std::string& skill) {
  RankBaseline b;
  const std::vector<float> ratings = recent_skill_ratings(settings, skill, kRankRatings);
  b.skill_count = ratings.size();
  if (ratings.size() >= kRankMinRatings) b.skill = mean_of(ratings);
  b.overall = overall_rank(settings);
  return b;
}

RankChanges rank_changes_after(const Settings& settings, const std::string& skill, const RankBaseline& before,
                               float level) {
  RankChanges c;
  const std::vector<float> after = recent_skill_ratings(settings, skill, kRankRatings);
  // Still short of kRankMinRatings: Unplaced, with the rated count capped at the minimum, e.g. 2
  // of 3.
  if (after.size() < kRankMinRatings) {
    const std::size_t rated = rated_run_count(settings, skill);
    c.skill = RankChange{.kind = RankChangeKind::Unplaced, .after = level,
                         .rated = std::min<std::uint64_t>(static_cast<std::uint64_t>(rated), kRankMinRatings),
                         .needed = kRankMinRatings};
  } else if (!before.skill) {
    // No skill rank before but one now: this run placed it.
    c.skill = RankChange{.kind = RankChangeKind::Placed, .after = *mean_of(after)};
  } else {
    c.skill = compare_ranks(*before.skill, *mean_of(after));
  }

  const std::optional<float> overall = overall_rank(settings);
  // No overall rank at all leaves a default-constructed change.
  if (!overall) c.overall = RankChange{};
  else if (!before.overall) c.overall = RankChange{.kind = RankChangeKind::Placed, .after = *overall};
  else c.overall = compare_ranks(*before.overall, *overall);
  return c;
}

}  // namespace kavix
