#pragma once
// The text style shared by the font store and the widget kit: which font the next measure or
// layout uses, and how much extra space follows each glyph. One object, written in place by the
// kit before every text call and read by the font store during it (main thread only).
#include <cstdint>

namespace kavix {

struct TextStyle {
  std::uint32_t font = 0;  // font index 0..3; an index past the last font means the last font
  float tracking = 0;      // extra advance after each glyph, fraction of the text size (em)
};

}  // namespace kavix
