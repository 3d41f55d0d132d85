#pragma once
// The two value types every kit call takes: a rectangle in logical pixels (origin top left,
// y down) and a straight (not premultiplied) RGBA colour in 0..1.

namespace kavix {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};

}  // namespace kavix
