#pragma once
// What the drill cards of the Play and Drills pages show about a drill besides its definition:
// the player's numbers for it (best and last score, run count, best rating) gathered from the run
// history in one pass, the picture kind of its card, and the first sentence of its description.
//
// A stored run belongs to a drill when its drill name equals the drill's name byte for byte.
// The numbers come from the history's run index, which follows every run added, so a finished run
// shows at once and no frame walks the history. Main thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drill/drill_def.h"
#include "store/settings.h"

namespace kavix {

struct DrillStats {
  std::optional<std::int64_t> best;        // the highest score of its runs, rated or not
  std::optional<std::int64_t> last;        // the score of its newest stored run
  std::optional<float> best_rating;        // the highest rating that is 0 or more
  std::uint32_t runs = 0;                  // its stored runs
};

// The numbers of one drill.
DrillStats drill_stats(const Settings& settings, std::string_view name);
// The numbers of every named drill (index for index). Equal names share their numbers.
std::vector<DrillStats> drill_stats_all(const Settings& settings, std::span<const std::string_view> names);
std::vector<DrillStats> drill_stats_all(const Settings& settings, std::span<const DrillDef> drills);

// The card picture kind 0..5: the drill's `preview` when it is 0..5; else 5 for a strafing
// drill; a click drill 3 when its targets are small (size < 0.3) else 0; a tracking drill 5 when
// its targets strafe else 1; a react drill 4.
std::uint64_t drill_preview_kind(const DrillDef& def);

// The description up to its first "." or line break, white space trimmed; "" when that is empty.
std::string_view first_sentence(std::string_view desc);

}  // namespace kavix
