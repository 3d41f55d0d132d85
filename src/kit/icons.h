#pragma once
// The kit's twelve vector icons, about 17 × 17 logical px, centred on a point and drawn in one
// colour from plain commands (lines, discs, outlined rounded rectangles and arcs). There are no
// bitmaps, no icon font, no size or opacity argument (opacity goes in the colour's alpha) and
// nothing is cached: each call pushes the icon's commands afresh, their geometry independent of
// the colour and the clip. Main thread only.
#include <cstdint>

#include "vantleui-render/draw_list.h"

namespace kavix {

enum class Icon : std::uint8_t {
  Play = 0,         // filled right-pointing triangle
  Drills = 1,       // 2 × 2 grid of outlined rounded squares
  Progress = 2,     // rising chart line ending in a dot
  Leaderboard = 3,  // three outlined podium bars, the middle tallest
  Signature = 4,    // fingerprint: three nested arcs and a stem
  Settings = 5,     // two slider tracks with knobs
  Quit = 6,         // power symbol
  Search = 7,       // magnifying glass
  Star = 8,         // five-pointed star outline
  StarFilled = 9,   // the same star, filled (callers pass Star + 1 for a starred drill)
  Random = 10,      // two crossing paths with arrowheads (shuffle)
  Streak = 11,      // flame
};
inline constexpr std::uint8_t kIconCount = 12;

// Draws the icon centred on (x, y); every command carries colour unchanged and the clip in force.
void draw_icon(DrawList& dl, Icon icon, float x, float y, const Color& color);

}  // namespace kavix
