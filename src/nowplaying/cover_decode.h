#pragma once
// Turning the bytes of a cover image into RGBA pixels with the decoders the system keeps
// patched: JPEG through libjpeg-turbo, PNG through libpng, BMP through SDL2 (platform/bmp_image.h).
// The format is told by the first bytes, not by any name.
//
// The image's size is read from its header before anything is decoded: an image wider or taller
// than 8192 pixels, or larger than 4096 × 4096 in all, is refused, so the pixels of a decode never
// need more than 64 MiB. A progressive JPEG of more than 500 scans is refused as well (each scan
// is a pass over the whole image). A JPEG's Exif orientation is read, not applied.
//
// It does not fetch anything, scale, or manage colour. Pure; any thread; nothing is printed.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kavix {

inline constexpr std::uint32_t kMaxCoverImageSide = 8192;
inline constexpr std::uint64_t kMaxCoverImagePixels = 4096ull * 4096ull;
inline constexpr int kMaxJpegScans = 500;

struct CoverImage {
  std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, rows top to bottom, as stored
  std::uint32_t width = 0;         // 1..kMaxCoverImageSide
  std::uint32_t height = 0;        // 1..kMaxCoverImageSide
  std::uint8_t orientation = 1;    // Exif orientation 1..8 (nowplaying/exif_orientation.h); 1 but for JPEG
};

// The image in bytes; none when it is no JPEG, PNG or BMP the decoders read, or is over the limits.
std::optional<CoverImage> decode_cover_image(std::span<const std::uint8_t> bytes);

}  // namespace kavix
