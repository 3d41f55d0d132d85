#pragma once
// The overall rank that sums the player up in one tier: the plain mean of the ranks of the six
// built-in skills that have one (a skill ranks with three or more rated runs; its rank is the mean
// of its newest five ratings), and the sentence that tells how many skills it rests on. The Play
// and Progress pages draw the headline and the note under it; the sidebar its badge.
//
// Recomputed from the run history every frame; nothing is stored. Main thread.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "store/run_queries.h"  // overall_rank: the rank rule
#include "vantleui-render/draw_list.h"

namespace kavix {

struct Settings;

// How many of the six skills have a rank, 0..6.
std::size_t ranked_skill_count(const Settings& settings);

// "The average of all six skill ranks.", the provisional note while one to five skills rank, or
// how many runs are left before any skill ranks.
std::string overall_rank_note(const Settings& settings);

// The headline: the overall tier's name in its colour, "Unranked" in the primary text colour.
struct OverallRankHeadline {
  std::string_view text;
  Color color;
};
OverallRankHeadline overall_rank_headline(const Settings& settings);

// Draws the headline on a rank card: font 1 at 40 px, tracking −0.04, left edge 27 px in from
// card_x, baseline 104 px below card_y, alpha (the card's entrance) clamped to 0..1.
void draw_overall_rank_headline(DrawList& dl, const Settings& settings, float card_x, float card_y, float alpha);

}  // namespace kavix
