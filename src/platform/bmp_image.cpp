/*
 * Decodes an in-memory BMP into a tightly packed RGBA buffer. header_size reads the stated
 * dimensions straight from the raw bytes, and within checks them against the caller's bounds
 * before SDL is involved. SDL then loads the image from a memory stream and converts it to RGBA32.
 * The converted surface is checked against the same bounds again before its rows are copied out.
 */
#include "platform/bmp_image.h"

#include <SDL.h>

#include <climits>
#include <cstring>

namespace kavix {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;  // the old OS/2 header: 16-bit sizes

std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint32_t le16(const std::uint8_t* p) { return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8; }

// Width and height as the header states them (a negative height, top-down rows, counts by its
// size); none when the header is too short to say.
std::optional<std::pair<std::uint64_t, std::uint64_t>> header_size(std::span<const std::uint8_t> b) {
  // At least 18 bytes are needed: the 14-byte file header plus the 4-byte size field of the info
  // header that follows it.
  if (b.size() < kFileHeaderBytes + 4 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  const std::uint32_t info = le32(&b[kFileHeaderBytes]);
  if (info == kCoreHeaderBytes) {
    if (b.size() < kFileHeaderBytes + 8) return std::nullopt;
    // The 12-byte core header keeps 16-bit width and height at offsets 18 and 20, so 22 bytes are
    // enough here.
    return std::pair<std::uint64_t, std::uint64_t>{le16(&b[18]), le16(&b[20])};
  }
  // Larger headers keep a signed 32-bit width at 18 and height at 22, so 26 bytes are needed.
  if (info < 16 || b.size() < kFileHeaderBytes + 12) return std::nullopt;
  const auto w = static_cast<std::int32_t>(le32(&b[18]));
  const auto h = static_cast<std::int32_t>(le32(&b[22]));
  const auto magnitude = [](std::int32_t v) {
    // Negating through int64 keeps the extreme value in range: -2147483648 becomes 2147483648
    // instead of overflowing an int32.
    return static_cast<std::uint64_t>(v < 0 ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v));
  };
  return std::pair<std::uint64_t, std::uint64_t>{magnitude(w), magnitude(h)};
}

bool within(std::uint64_t w, std::uint64_t h, std::uint32_t max_side, std::uint64_t max_pixels) {
  // Both sides are at most max_side, a 32-bit value, so w * h stays below 2^64 and cannot wrap.
  return w > 0 && h > 0 && w <= max_side && h <= max_side && w * h <= max_pixels;
}

}  // namespace

std::optional<BmpPixels> decode_bmp(std::span<const std::uint8_t> bytes, std::uint32_t max_side,
                                    std::uint64_t max_pixels) {
  const auto size = header_size(bytes);
  // SDL_RWFromConstMem takes its size as an int, so larger inputs are refused before the cast
  // below.
  if (!size || !within(size->first, size->second, max_side, max_pixels) || bytes.size() > INT_MAX) return std::nullopt;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) return std::nullopt;
  // Passing 1 lets SDL close the memory stream itself, so rw is not freed here.
  SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
  if (loaded == nullptr) return std::nullopt;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return std::nullopt;
  std::optional<BmpPixels> out;
  const auto w = static_cast<std::uint64_t>(rgba->w);
  const auto h = static_cast<std::uint64_t>(rgba->h);
  // The limits are checked again on the surface SDL actually produced, so the copy is bounded by
  // that surface. The pixels are read only while the surface is locked.
  if (rgba->w > 0 && rgba->h > 0 && within(w, h, max_side, max_pixels) && SDL_LockSurface(rgba) == 0) {
    out.emplace();
    out->width = static_cast<std::uint32_t>(w);
    out->height = static_cast<std::uint32_t>(h);
    out->rgba.resize(w * h * 4);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    // Each row is copied from offset y * pitch, taking w * 4 bytes, so any row padding beyond the
    // pixels is dropped.
    for (std::uint64_t y = 0; y < h; ++y)
      std::memcpy(&out->rgba[y * w * 4], src + y * static_cast<std::uint64_t>(rgba->pitch), w * 4);
    SDL_UnlockSurface(rgba);
  }
  // The surface is freed on every path. out stays empty when a check or the lock failed.
  SDL_FreeSurface(rgba);
  return out;
}

}  // namespace kavix
