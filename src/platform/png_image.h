#pragma once
// Decoding a PNG held in memory into 8-bit RGBA pixels, through libpng.
//
// This module does not read files, scale, or decode pictures from outside the program: it serves
// the images the executable carries (the window's icon).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kavix {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width × height × 4, top row first, straight alpha
};

// None when the bytes are no PNG, or one larger than max_side on either side. Any thread.
std::optional<RgbaImage> decode_png(std::span<const std::uint8_t> bytes, int max_side);

}  // namespace kavix
