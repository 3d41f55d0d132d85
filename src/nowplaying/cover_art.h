#pragma once
// The cover-art hand-off between the now-playing worker and the frame tick: the worker leaves a
// 256 × 256 RGBA picture, the frame tick takes it (at most once per frame) and writes it into the
// top-left corner of the renderer's image atlas.
#include <cstdint>
#include <optional>
#include <vector>

namespace kavix {

inline constexpr std::size_t kCoverArtSide = 256;
inline constexpr std::size_t kCoverArtBytes = kCoverArtSide * kCoverArtSide * 4;

// Any thread: replaces the waiting picture.
void leave_cover_art(std::vector<std::uint8_t> rgba);
// Main thread: takes the waiting picture, leaving none.
std::optional<std::vector<std::uint8_t>> take_cover_art();

}  // namespace kavix
