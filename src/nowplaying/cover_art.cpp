// The waiting picture lives in NowPlayingShared, under its one mutex, beside the accent and the
// generation the worker stores with it.
#include "nowplaying/cover_art.h"

#include "nowplaying/now_playing_shared.h"

namespace kavix {

void leave_cover_art(std::vector<std::uint8_t> rgba) {
  NowPlayingShared& shared = now_playing_shared();
  std::lock_guard lock(shared.lock);
  shared.art = std::move(rgba);
}

std::optional<std::vector<std::uint8_t>> take_cover_art() {
  NowPlayingShared& shared = now_playing_shared();
  std::lock_guard lock(shared.lock);
  std::optional<std::vector<std::uint8_t>> out;
  out.swap(shared.art);
  return out;
}

}  // namespace kavix
