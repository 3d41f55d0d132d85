/*
 * Gives skills a fixed order and colour from one six-row table. skill_index scans the table
 * comparing names with ASCII case ignored, and skill_color reuses that index, so a name's order
 * and colour come from the same row.
 */
#include "kit/skill_style.h"

#include <array>

#include "base/ascii_case.h"
#include "kit/colors.h"

namespace kavix {
namespace {

struct SkillRow {
  std::string_view name;  // lower case
  Color color;
};

constexpr std::array<SkillRow, 6> kSkills = {{
    {"clicking", kAccent},
    {"tracking", {106 / 255.0f, 168 / 255.0f, 1.0f, 1.0f}},
    {"switching", {149 / 255.0f, 181 / 255.0f, 229 / 255.0f, 1.0f}},
    {"reaction", {1.0f, 179 / 255.0f, 71 / 255.0f, 1.0f}},
    {"precision", {62 / 255.0f, 224 / 255.0f, 160 / 255.0f, 1.0f}},
    {"movement", {181 / 255.0f, 107 / 255.0f, 1.0f, 1.0f}},
}};

}  // namespace

std::uint32_t skill_index(std::string_view name) {
  for (std::uint32_t i = 0; i < kSkills.size(); ++i)
    if (equal_ignoring_ascii_case(name, kSkills[i].name)) return i;
  // Unknown and empty names get 99, which sorts after 0..5.
  return kOtherSkillIndex;
}

Color skill_color(std::string_view name) {
  const std::uint32_t i = skill_index(name);
  // Any index past the table, 99 included, falls back to the muted grey.
  return i < kSkills.size() ? kSkills[i].color : kTextMuted;
}

}  // namespace kavix
