#pragma once
// How a skill is ordered and coloured wherever a skill or a drill is shown. The six skills, in
// order: Clicking, Tracking, Switching, Reaction, Precision, Movement; drills may name others,
// which sort after these and show in the muted grey. Pure.
#include <cstdint>
#include <string_view>

#include "vantleui-render/geometry.h"

namespace kavix {

inline constexpr std::uint32_t kOtherSkillIndex = 99;

// 0..5 for the six skills (ASCII case ignored), else 99.
std::uint32_t skill_index(std::string_view name);
// The skill's accent colour by its name with ASCII letters lower-cased; the muted grey for any
// other name, the empty one included.
Color skill_color(std::string_view name);

}  // namespace kavix
