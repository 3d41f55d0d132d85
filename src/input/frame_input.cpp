#include "input/frame_input.h"

namespace kavix {

std::vector<InputSample> events_to_samples(const std::vector<InputEvent>& sorted, Instant frame_instant) {
  std::vector<InputSample> out;
  out.reserve(sorted.size());
  for (const InputEvent& e : sorted) {
    InputSample s;
    s.kind = e.kind;
    if (e.instant < frame_instant) {
      const auto d = frame_instant - e.instant;
      const auto whole = std::chrono::duration_cast<std::chrono::seconds>(d);
      const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(d - whole);
      s.age = static_cast<float>(whole.count()) + static_cast<float>(nanos.count()) / 1e9f;
    }
    if (e.kind == InputKind::Motion) {
      s.dx = e.dx;
      s.dy = e.dy;
    }
    out.push_back(s);
  }
  return out;
}

}  // namespace kavix
