/*
 * Turns merged input events into samples aged against the frame instant, and resets a frame input
 * for reuse; both keep the caller's vector storage, so steady frames avoid allocating.
 */
#include "input/frame_input.h"

namespace kavix {

std::vector<InputSample> events_to_samples(const std::vector<InputEvent>& sorted, Instant frame_instant) {
  std::vector<InputSample> out;
  events_to_samples(sorted, frame_instant, out);
  return out;
}

void events_to_samples(const std::vector<InputEvent>& sorted, Instant frame_instant, std::vector<InputSample>& out) {
  out.clear();
  out.reserve(sorted.size());
  for (const InputEvent& e : sorted) {
    InputSample s;
    s.kind = e.kind;
    // An event stamped at or after the frame instant keeps age 0. Whole seconds and the nanosecond
    // remainder are converted separately, so a large nanosecond count never goes to float in one
    // piece; 2.25 s becomes 2 + 250000000/1e9.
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
}

void reset_frame_input(FrameInput& in) {
  // The four lists are moved out before the whole-struct reset and moved back after clearing, so
  // their capacity survives.
  std::vector<MenuKey> menu_keys = std::move(in.menu_keys);
  std::string typed_text = std::move(in.typed_text);
  std::vector<InputSample> samples = std::move(in.samples);
  std::vector<std::string> pressed_keys = std::move(in.pressed_keys);
  in = FrameInput{};
  menu_keys.clear();
  typed_text.clear();
  samples.clear();
  pressed_keys.clear();
  in.menu_keys = std::move(menu_keys);
  in.typed_text = std::move(typed_text);
  in.samples = std::move(samples);
  in.pressed_keys = std::move(pressed_keys);
}

}  // namespace kavix
