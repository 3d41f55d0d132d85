/*
 * Turns RGBA pixel buffers into uncompressed 24-bit BMP bytes, and reads the screenshot time and
 * size settings, falling back to defaults on any text that does not parse or fit.
 */
#include "main/screenshot.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/numbers.h"

namespace kavix {
namespace {

// BMP header fields are little-endian: the low byte goes first.
void put_u16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put_u32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> encode_bmp24(std::uint32_t width, std::uint32_t height, const std::uint8_t* rgba) {
  // Each BMP row is padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
  const std::uint32_t row = (width * 3 + 3) / 4 * 4;
  const std::uint32_t data = row * height;
  // The 14-byte file header and the 40-byte info header come first; the zero fill leaves
  // compression, palette counts and row padding at 0.
  std::vector<std::uint8_t> out(54 + static_cast<std::size_t>(data), 0);
  std::uint8_t* h = out.data();
  h[0] = 'B';
  h[1] = 'M';
  put_u32(h + 2, 54 + data);
  put_u32(h + 10, 54);
  put_u32(h + 14, 40);
  put_u32(h + 18, width);
  put_u32(h + 22, height);
  put_u16(h + 26, 1);
  put_u16(h + 28, 24);
  put_u32(h + 34, data);
  // These fill the horizontal and vertical resolution fields of the info header.
  put_u32(h + 38, 2835);
  put_u32(h + 42, 2835);
  for (std::uint32_t y = 0; y < height; ++y) {
    // BMP stores the bottom row first, so output row 0 reads the last source row.
    const std::uint8_t* src = rgba + static_cast<std::size_t>(height - 1 - y) * width * 4;
    std::uint8_t* dst = out.data() + 54 + static_cast<std::size_t>(y) * row;
    for (std::uint32_t x = 0; x < width; ++x) {
      // Pixels are written blue, green, red; alpha is dropped.
      dst[x * 3 + 0] = src[x * 4 + 2];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 0];
    }
  }
  return out;
}

float parse_shot_at(const char* value) {
  if (value == nullptr) return 3.0f;
  const auto v = parse_f32(value);
  if (!v || !std::isfinite(*v)) return 3.0f;
  return *v;
}

ShotSize parse_shot_size(const char* value) {
  if (value == nullptr) return {};
  const std::string_view text(value);
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return {};
  const auto w = parse_u32(text.substr(0, x));
  const auto h = parse_u32(text.substr(x + 1));
  const auto fits = [](std::optional<std::uint32_t> v) { return v && *v >= 64 && *v <= 8192; };
  // Either side unparsable or outside 64..8192 gives both defaults, never a mix: "100x20" yields
  // 1920 x 1080.
  if (!fits(w) || !fits(h)) return {};
  return {static_cast<int>(*w), static_cast<int>(*h)};
}

}  // namespace kavix
