#pragma once
// Fetching the cover a media player names (its MPRIS art address) and making it the card's
// square picture.
//
// Two kinds of address are read: file:// (a local file; only a regular file of at most 16 MiB,
// opened without waiting, so a pipe or device named by a player cannot stall or flood the worker)
// and https:// (a download of at most 16 MiB within the time-out, peer verified). Anything else,
// such as http:// or data:, gives no picture.
//
// Blocks the calling thread (the now-playing worker) for the read or download; keeps no state.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavix {

inline constexpr std::size_t kMaxCoverFileBytes = 16u << 20;
inline constexpr int kCoverTimeoutMs = 4'000;

// The bytes at the address, within the limits above; none when it cannot be read.
std::optional<std::string> read_cover_bytes(std::string_view art_url, int timeout_ms = kCoverTimeoutMs);

// side × side RGBA pixels of the cover at the address (cover_picture.h), or none.
std::optional<std::vector<std::uint8_t>> fetch_album_art(std::string_view art_url, std::uint32_t side,
                                                         int timeout_ms = kCoverTimeoutMs);

}  // namespace kavix
