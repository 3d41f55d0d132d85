#include "nowplaying/cover_art.h"

#include <mutex>

namespace kavix {
namespace {

struct CoverArtSlot {
  std::mutex lock;
  std::optional<std::vector<std::uint8_t>> pending;  // written by the worker, taken by the main thread
};

CoverArtSlot& slot() {
  static CoverArtSlot s;
  return s;
}

}  // namespace

void leave_cover_art(std::vector<std::uint8_t> rgba) {
  std::lock_guard<std::mutex> g(slot().lock);
  slot().pending = std::move(rgba);
}

std::optional<std::vector<std::uint8_t>> take_cover_art() {
  std::lock_guard<std::mutex> g(slot().lock);
  std::optional<std::vector<std::uint8_t>> out;
  out.swap(slot().pending);
  return out;
}

}  // namespace kavix
