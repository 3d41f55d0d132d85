/*
 * Looks up rows of the fixed game table and converts sensitivities between games through their
 * degrees per count. cm_per_360 turns a sensitivity and dpi into inches per turn and then into cm.
 */
#include "games/game_table.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/number_text.h"

namespace kavix {

// An index past the end reads the last row rather than reading out of bounds.
const Game& game_row(std::size_t index) { return kGames[std::min(index, kGameCount - 1)]; }

std::string_view fov_basis_label(FovBasis basis) {
  switch (basis) {
    case FovBasis::Horizontal16x9: return "Horizontal 16:9";
    case FovBasis::Horizontal4x3: return "Horizontal 4:3";
    case FovBasis::Vertical: return "Vertical";
  }
  return "Vertical";
}

float cm_per_360(float sens, float degrees_per_count, float dpi) {
  // Example: sens 1 at 0.022 and 800 dpi turns 17.6° per inch, so 360 / 17.6 = 20.45 in, or 51.95
  // cm. The floor keeps a zero sens or dpi from dividing by zero.
  return 360.0f / std::fmax(sens * degrees_per_count * dpi, 0.000001f) * 2.54f;
}

float radians_per_count(float sens, float degrees_per_count) {
  return sens * degrees_per_count * (std::numbers::pi_v<float> / 180.0f);
}

float same_turn_sens(float sens, std::size_t from, std::size_t to) {
  // Example: 0.35 at 0.07 into a game at 0.022 gives 0.35 × 0.07 / 0.022 = 1.1136, which rounds to
  // 1.114.
  const float raw = sens * game_row(from).degrees_per_count / game_row(to).degrees_per_count;
  const float rounded = std::round(raw * 1000.0f) / 1000.0f;
  if (!(rounded >= kMinSens)) return kMinSens;  // NaN too
  return std::fmin(rounded, kMaxSens);
}

void append_sens_text(std::string& out, float sens) {
  if (sens < 10.0f)
    append_fixed<3>(out, sens);
  else
    append_fixed<2>(out, sens);
}

}  // namespace kavix
