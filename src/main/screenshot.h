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

}  // namespace kavix
