/*
 * Every result is recomputed from the run queries on each call: the count comes from
 * skill_rank_means, the note picks its sentence from that count, and the headline maps
 * overall_rank through tier_of_level into kRankTiers for a name and colour.
 */
#include "menu/overall_rank.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "kit/text.h"
#include "signature/rank_tier.h"
#include "store/run_queries.h"
#include "store/settings.h"

namespace kavix {
namespace {


// Unpacks 0xRRGGBB into an opaque colour and ignores the top byte; 0x33CC66 gives 0.2, 0.8, 0.4.
Color color_of_hex(std::uint32_t rgb) {
  return Color{static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
               static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
}

}  // namespace

std::size_t ranked_skill_count(const Settings& settings) { return skill_rank_means(settings).size(); }

std::string overall_rank_note(const Settings& settings) {
  const std::size_t k = ranked_skill_count(settings);
  // Only a count equal to the size of kRankedSkills gives the final sentence.
  if (k == kRankedSkills.size()) return "The average of all six skill ranks.";
  if (k > 0) {
    return "Based on " + std::to_string(k) + " of 6 skills. It's provisional until all six are ranked.";
  }
  // No skill ranks yet: every skill has at most two rated runs, so the counts stop at three.
  std::size_t most = 0;
  // Up to three recent ratings per skill are fetched, and the largest count across skills picks
  // the sentence: 0, 1, or otherwise 2.
  for (const std::string_view skill : kRankedSkills) most = std::max(most, recent_skill_ratings(settings, skill, 3).size());
  if (most == 0) return "Play any drill. Three runs in a skill rank that skill.";
  if (most == 1) return "2 more runs in a skill rank it.";
  return "One more run in a skill ranks it.";
}

OverallRankHeadline overall_rank_headline(const Settings& settings) {
  const std::optional<float> rank = overall_rank(settings);
  if (!rank) return {"Unranked", kTextPrimary};
  const RankTier& tier = kRankTiers[tier_of_level(*rank)];
  return {tier.name, color_of_hex(tier.color)};
}

void draw_overall_rank_headline(DrawList& dl, const Settings& settings, float card_x, float card_y, float alpha) {
  const OverallRankHeadline head = overall_rank_headline(settings);
  draw_text(dl, 1, 40.0f, -0.04f, card_x + 27.0f, card_y + 104.0f, head.text, with_alpha(head.color, clamp01(alpha)));
}

}  // namespace kavix
