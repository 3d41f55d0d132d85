#pragma once
// Key bindings: nine actions, each with a primary and an optional secondary key name.
//
// Keys are named by their physical key-code names ("KeyA", "ArrowLeft", "Space", "ControlLeft",
// "F11") and mouse buttons by "Mouse1".."Mouse5" (left, right, middle, back, forward). This
// module holds the record, its defaults, its one-line text form (the settings' binds= value),
// the key-to-action lookup, the rebinding rule that keeps one key on one slot, and the short
// labels keys are shown with. Main thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavix {

enum class BindAction : std::uint8_t {
  Shoot = 0,
  Left = 1,
  Right = 2,
  Jump = 3,
  Crouch = 4,
  Restart = 5,
  Leave = 6,
  Play = 7,
  Fullscreen = 8,
  None = 9,
};
inline constexpr int kBindActionCount = 9;

struct KeySlot {
  std::optional<std::string> primary;
  std::optional<std::string> secondary;
  bool operator==(const KeySlot&) const = default;
};

struct Keybinds {
  std::array<KeySlot, kBindActionCount> slots;  // in BindAction order
  bool operator==(const Keybinds&) const = default;
};

std::string_view bind_action_name(BindAction a);   // "shoot", "left", ...
std::string_view bind_action_label(BindAction a);  // "Shoot", "Strafe left", ...

Keybinds default_keybinds();
Keybinds parse_keybinds(std::string_view text);
std::string format_keybinds(const Keybinds& binds);
// The entries of the given actions, joined by ';' (format_keybinds writes all nine in order).
std::string format_bind_entries(const Keybinds& binds, const BindAction* actions, int count);
BindAction action_for_key(const Keybinds& binds, std::string_view name);
void rebind_key(Keybinds& binds, BindAction action, bool secondary, const std::string& key);
std::string key_label(std::string_view name);

}  // namespace kavix
