#pragma once
// Decoding a BMP image with SDL2's reader, the one the system keeps patched (this layer is where
// the program may call SDL). The image's size is read from its header first, and an image over
// the caller's limits is refused before SDL allocates anything.
//
// Pure apart from SDL's error text; any thread (SDL's surface functions keep no shared state
// beyond a locked format cache).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kavix {

struct BmpPixels {
  std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, rows top to bottom
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The pixels of the BMP in bytes; none when it is no BMP SDL reads, is empty, or is wider or
// taller than max_side or larger than max_pixels in all.
std::optional<BmpPixels> decode_bmp(std::span<const std::uint8_t> bytes, std::uint32_t max_side,
                                    std::uint64_t max_pixels);

}  // namespace kavix
