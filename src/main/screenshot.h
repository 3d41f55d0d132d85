#pragma once
// Screenshot output: frames read back from the renderer become 24-bit BMP files.
#include <cstdint>
#include <string>
#include <vector>

namespace kavix {

// A bottom-up 24-bit BMP of width × height RGBA pixels (top row first, at least w × h × 4 bytes).
std::vector<std::uint8_t> encode_bmp24(std::uint32_t width, std::uint32_t height, const std::uint8_t* rgba);

// The capture time: KAVIX_SHOT_AT as a decimal number of seconds; anything else is 3.
float parse_shot_at(const char* value);

// The screenshot window's size: KAVIX_SHOT_SIZE as "<width>x<height>" in pixels, each 64..8192;
// anything else is 1920 x 1080.
struct ShotSize {
  int width = 1920;
  int height = 1080;
};
ShotSize parse_shot_size(const char* value);

}  // namespace kavix
