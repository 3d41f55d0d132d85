#pragma once
// What a counted run did to the player's ranks: the skill's rank (the mean of its newest five
// ratings, once it has three) and the overall rank (the mean of the ranked skills), told as
// Unplaced, Placed, Up, Down or Same by their rank tiers.
//
// The end of a run takes the baseline before its record joins the history and the changes
// after. Pure reads of the history.
#include <cstddef>
#include <optional>
#include <string>

#include "drill/run_state.h"
#include "store/settings.h"

namespace kavix {

struct RankBaseline {
  std::optional<float> skill;    // the skill's rank, with 3 or more ratings
  std::size_t skill_count = 0;   // ratings the skill had (at most 5)
  std::optional<float> overall;  // the overall rank, with any ranked skill
};

RankBaseline rank_baseline(const Settings& settings, const std::string& skill);

struct RankChanges {
  RankChange skill;
  RankChange overall;
};

// The changes once the run (rated `level`) is in the history.
RankChanges rank_changes_after(const Settings& settings, const std::string& skill, const RankBaseline& before,
                               float level);

}  // namespace kavix
