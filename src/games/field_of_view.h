#pragma once
// Fields of view: the horizontal field of view a drill is drawn with, and the conversion of a
// field of view between games that state it differently (horizontal at 16:9 or 4:3, or vertical).
// Degrees throughout; the trigonometry runs in radians on 32-bit floats.
#include <cstddef>

#include "games/game_table.h"

namespace kavix {

struct FovConversion {
  float fov = 0.0f;      // degrees, in the target game's terms and range
  bool changed = false;  // the target game's range moved it by more than half a degree
};

// The vertical half-angle, in radians, of a field of view stated with a basis.
float vertical_half_angle(float fov_degrees, FovBasis basis);

// A field of view in a game's terms clamped into that game's range.
float clamp_game_fov(std::size_t game, float fov_degrees);

// The horizontal field of view, degrees, of the game's view (game_fov in its terms, brought into
// its range) in an area of the given aspect (width / height), clamped to 30..150.
float matched_screen_fov(std::size_t game, float game_fov, float aspect);

// The same view as fov_degrees (stated with basis) in the terms of the target game.
FovConversion convert_game_fov(std::size_t game, float fov_degrees, FovBasis basis);

}  // namespace kavix
