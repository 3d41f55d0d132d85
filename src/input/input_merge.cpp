#include "input/input_merge.h"

#include <algorithm>
#include <array>

namespace kavix {

namespace {

constexpr std::array<std::string_view, 6> kButtonNames = {"", "Mouse1", "Mouse2", "Mouse3", "Mouse4", "Mouse5"};

bool earlier(const InputEvent& a, const InputEvent& b) { return a.instant < b.instant; }

// Answers "is raw button n bound to shoot" once per button per frame.
class ShootButtons {
 public:
  explicit ShootButtons(const Keybinds& binds) : binds_(binds) {}
  bool shoots(std::uint8_t button) {
    if (button == 0 || button >= kButtonNames.size()) return false;
    if (known_[button] == 0) known_[button] = action_for_key(binds_, kButtonNames[button]) == BindAction::Shoot ? 1 : 2;
    return known_[button] == 1;
  }

 private:
  const Keybinds& binds_;
  std::array<std::uint8_t, kButtonNames.size()> known_{};  // 0 not asked, 1 shoots, 2 does not
};

// The run input a raw event stands for this frame, if any.
bool raw_to_input(const DerovuvuEvent& raw, const RawInputGate& gate, ShootButtons& shoot, InputEvent& out) {
  if (!gate.recording) return false;
  if (raw.kind == DerovuvuKind::Motion) {
    out = {.kind = InputKind::Motion, .dx = static_cast<double>(raw.dx), .dy = static_cast<double>(raw.dy),
           .instant = raw.instant};
    return true;
  }
  if (!gate.run_in_progress || !shoot.shoots(raw.button)) return false;
  out = {.kind = InputKind::Shot, .dx = 0, .dy = 0, .instant = raw.instant};
  return true;
}

}  // namespace

void gather_window_motion(std::vector<InputEvent>& events, double dx, double dy, Instant now,
                          const WindowInputGate& gate) {
  if (!gate.run_exists || gate.raw_live) return;
  events.push_back({.kind = InputKind::Motion, .dx = dx, .dy = dy, .instant = now});
}

void gather_window_press(std::vector<InputEvent>& events, std::string_view name, PressSource source,
                         Instant now, const WindowInputGate& gate, const Keybinds& binds) {
  if (!gate.run_in_progress) return;
  if (source == PressSource::MouseButton && gate.raw_live) return;
  if (action_for_key(binds, name) != BindAction::Shoot) return;
  events.push_back({.kind = InputKind::Shot, .dx = 0, .dy = 0, .instant = now});
}

void merge_input_events(std::span<const InputEvent> window_events, std::span<const DerovuvuEvent> raw,
                        const RawInputGate& gate, const Keybinds& binds, std::vector<InputEvent>& out) {
  out.clear();
  out.reserve(window_events.size() + raw.size());
  ShootButtons shoot(binds);
  InputEvent converted;

  const bool raw_in_order = std::is_sorted(raw.begin(), raw.end(),
                                           [](const DerovuvuEvent& a, const DerovuvuEvent& b) { return a.instant < b.instant; });
  if (!raw_in_order || !std::is_sorted(window_events.begin(), window_events.end(), earlier)) {
    // Not as gathered (a clock that stepped back, or a caller's own list): sort the gathering
    // order stably, which costs a scratch buffer.
    out.assign(window_events.begin(), window_events.end());
    for (const DerovuvuEvent& r : raw)
      if (raw_to_input(r, gate, shoot, converted)) out.push_back(converted);
    std::stable_sort(out.begin(), out.end(), earlier);
    return;
  }

  // Both runs are in order: one pass merges them, a window event first on a tie.
  auto next_window = window_events.begin();
  for (const DerovuvuEvent& r : raw) {
    if (!raw_to_input(r, gate, shoot, converted)) continue;
    while (next_window != window_events.end() && !(converted.instant < next_window->instant))
      out.push_back(*next_window++);
    out.push_back(converted);
  }
  out.insert(out.end(), next_window, window_events.end());
}

}  // namespace kavix
