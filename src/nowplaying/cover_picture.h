#pragma once
// Turning the bytes of a cover image (JPEG, PNG or BMP; nowplaying/cover_decode.h, with its size
// limits) into the square RGBA picture the now-playing card shows: the picture turned the way its
// Exif orientation says, the shorter side scaled to the picture's side, the centre square kept.
//
// The centre square is cut out of the source first and only that part is resampled (an
// area-weighted filter, like a box filter when shrinking), so a long thin image costs no more
// than a square one. The orientation is applied to the square alone: the square is cut where the
// upright picture's centre lies in the stored pixels, resampled, then turned.
//
// It does not fetch anything or manage colour. Pure; any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "nowplaying/cover_decode.h"

namespace kavix {

// Where the square of `side` pixels lies in the image scaled so its shorter side is `side`:
// the scaled size and the square's top-left corner in scaled pixels.
struct CoverCrop {
  std::uint64_t scaled_width = 0;   // pixels, >= side
  std::uint64_t scaled_height = 0;  // pixels, >= side
  std::uint64_t x = 0;              // (scaled_width - side) / 2
  std::uint64_t y = 0;              // (scaled_height - side) / 2
};

// width and height above 0.
CoverCrop cover_crop(std::uint32_t width, std::uint32_t height, std::uint32_t side);

// side × side RGBA pixels (side 1..256), rows top to bottom, upright; none when the bytes are no
// image it reads, or the image is empty or over the limits.
std::optional<std::vector<std::uint8_t>> decode_cover(std::span<const std::uint8_t> bytes, std::uint32_t side);

}  // namespace kavix
