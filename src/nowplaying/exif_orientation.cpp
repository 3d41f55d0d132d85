/*
 * Finds the orientation in an Exif TIFF block by reading the byte-order mark, the header's magic
 * number and the offset of IFD0, then walking that directory's 12-byte entries for the Orientation
 * tag. Every read goes through a bounds-checked reader, and any failure, an out-of-range value or
 * a missing tag gives 1.
 */
#include "nowplaying/exif_orientation.h"

#include <cstddef>

namespace kavix {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntryBytes = 12;

// Reads the block's 16- and 32-bit numbers in its byte order; every read is bounds-checked.
struct TiffReader {
  std::span<const std::uint8_t> bytes;
  bool big_endian = false;

  bool u16(std::size_t at, std::uint16_t& out) const {
    // Written as a subtraction, not at + 2, so a huge offset cannot overflow past the check.
    if (at > bytes.size() || bytes.size() - at < 2) return false;
    out = big_endian ? static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1])
                     : static_cast<std::uint16_t>(bytes[at + 1] << 8 | bytes[at]);
    return true;
  }
  bool u32(std::size_t at, std::uint32_t& out) const {
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    if (!u16(at, a) || !u16(at + 2, b)) return false;
    // The low half comes first in little-endian order, so the two 16-bit halves are swapped there.
    out = big_endian ? (std::uint32_t{a} << 16 | b) : (std::uint32_t{b} << 16 | a);
    return true;
  }
};

}  // namespace

std::uint8_t exif_orientation(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 8) return 1;
  TiffReader r{tiff};
  if (tiff[0] == 'M' && tiff[1] == 'M') r.big_endian = true;
  else if (tiff[0] != 'I' || tiff[1] != 'I') return 1;
  std::uint16_t magic = 0;
  std::uint32_t ifd = 0;
  std::uint16_t count = 0;
  if (!r.u16(2, magic) || magic != 42 || !r.u32(4, ifd) || !r.u16(ifd, count)) return 1;
  for (std::size_t i = 0; i < count; ++i) {
    // Each entry follows the directory's two-byte count; with IFD0 at 8, entry 1 starts at 8 + 2 +
    // 12 = 22.
    const std::size_t entry = ifd + 2 + i * kEntryBytes;
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t values = 0;
    std::uint16_t value = 0;
    // The value is read as the first two bytes of the entry's value field, where a single SHORT is
    // stored.
    if (!r.u16(entry, tag) || !r.u16(entry + 2, type) || !r.u32(entry + 4, values) || !r.u16(entry + 8, value))
      return 1;
    if (tag != kOrientationTag) continue;
    // A malformed Orientation entry ends the search with 1 instead of looking further.
    if (type != kShortType || values < 1 || value < 1 || value > 8) return 1;
    return static_cast<std::uint8_t>(value);
  }
  return 1;
}

}  // namespace kavix
