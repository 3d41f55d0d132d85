#pragma once
// Stand-in until the intro drawing lands.
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "vantleui-render/draw_list.h"

namespace kavix {

struct IntroSummary {
  std::optional<std::string> tier_name;
  Color tier_color;
  std::size_t drill_count = 0;
  std::size_t run_count = 0;
  float cm360 = 0;
};

void draw_intro(DrawList& dl, float t, float w, float h, const IntroSummary& summary);

}  // namespace kavix
