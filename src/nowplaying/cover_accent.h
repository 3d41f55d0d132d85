#pragma once
// The accent colour of a cover: a mean of every seventh pixel weighted toward saturated, bright
// pixels, made more saturated (× 1.35 away from the grey) and brought to a brightness of 0.85 in
// its strongest channel (the gain stops at 3, so dark covers stay darker).
//
// Pure; any thread. Alpha is ignored.
#include <array>
#include <cstdint>
#include <span>

namespace kavix {

// Red, green, blue in 0..1, from RGBA bytes (pixels 0, 7, 14, … of the buffer).
std::array<float, 3> accent_from_art(std::span<const std::uint8_t> rgba);

}  // namespace kavix
