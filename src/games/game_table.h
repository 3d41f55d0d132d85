#pragma once
// The six games whose sensitivity and field-of-view terms the player can use, and the
// sensitivity arithmetic built on them: cm of mouse travel per full turn and radians per count.
//
// The table is fixed; the `game` setting indexes it. Field-of-view conversions live in
// games/field_of_view.h. All arithmetic is on 32-bit floats.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kavix {

// How a game states its field of view.
enum class FovBasis : unsigned char {
  Horizontal16x9 = 0,  // horizontal, as measured on a 16:9 screen
  Horizontal4x3 = 1,   // horizontal, as measured on a 4:3 screen
  Vertical = 2,
};

struct Game {
  std::string_view name;
  float degrees_per_count;  // degrees turned per mouse count at sensitivity 1
  float fov_min;            // degrees, in the game's own terms
  float fov_max;            // degrees; equal to fov_min for a fixed field of view
  float fov_default;        // degrees
  FovBasis basis;
};

inline constexpr std::size_t kGameCount = 6;

inline constexpr std::array<Game, kGameCount> kGames = {{
    {"Valorant", 0.07f, 103.0f, 103.0f, 103.0f, FovBasis::Horizontal16x9},
    {"CS2", 0.022f, 90.0f, 90.0f, 90.0f, FovBasis::Horizontal4x3},
    {"Apex Legends", 0.022f, 70.0f, 110.0f, 90.0f, FovBasis::Horizontal4x3},
    {"Overwatch 2", 0.0066f, 80.0f, 103.0f, 103.0f, FovBasis::Horizontal16x9},
    {"Call of Duty", 0.0066f, 60.0f, 120.0f, 80.0f, FovBasis::Horizontal16x9},
    {"TF2 / Source", 0.022f, 75.0f, 90.0f, 90.0f, FovBasis::Horizontal4x3},
}};

// The row of a game index; an index past the table takes the last row.
const Game& game_row(std::size_t index);

// "Horizontal 16:9", "Horizontal 4:3", "Vertical".
std::string_view fov_basis_label(FovBasis basis);

// cm/360: 360 / max(sens x degrees per count x dpi, 0.000001) x 2.54.
float cm_per_360(float sens, float degrees_per_count, float dpi);

// Radians the view turns left or right per mouse count (up and down multiplies this by ymul).
float radians_per_count(float sens, float degrees_per_count);

// The lowest and highest sensitivity the settings hold (0 < sens < 100, in steps of 0.001).
inline constexpr float kMinSens = 0.001f;
inline constexpr float kMaxSens = 99.999f;

// The sensitivity in game `to` with the same cm/360 as sens in game `from`, to the nearest 0.001
// and kept within kMinSens..kMaxSens: a conversion never leaves the range the settings allow.
float same_turn_sens(float sens, std::size_t from, std::size_t to);

// A sensitivity as the player reads it: two decimals from 10 on ("12.50"), else three ("0.350").
void append_sens_text(std::string& out, float sens);

}  // namespace kavix
