/*
 * Builds every keybinding operation on one table of nine actions with their text names, labels and
 * default keys: defaults, parsing and writing of "name:primary:secondary" entries joined by ';',
 * key-to-action lookup, rebinding and display labels. Parsing starts from the defaults, so actions
 * with missing or malformed entries keep their default keys. Every function indexes the table by
 * BindAction value, so its order must match the enum.
 */
#include "input/keybinds.h"

#include <array>
#include <vector>

#include "base/ascii_case.h"
#include "base/text_values.h"

namespace kavix {
namespace {

struct ActionInfo {
  std::string_view name;
  std::string_view label;
  const char* primary;
  const char* secondary;
};

constexpr ActionInfo kActions[kBindActionCount] = {
    {"shoot", "Shoot", "Mouse1", nullptr},
    {"left", "Strafe left", "KeyA", "ArrowLeft"},
    {"right", "Strafe right", "KeyD", "ArrowRight"},
    {"jump", "Jump", "Space", nullptr},
    {"crouch", "Crouch", "ControlLeft", "KeyC"},
    {"restart", "Restart run", "KeyR", nullptr},
    {"leave", "Leave a drill", "Escape", nullptr},
    {"play", "Play / next drill", "Enter", nullptr},
    {"fullscreen", "Fullscreen", "F11", nullptr},
};

// A name longer than 31 bytes counts as no key, the same as an empty one.
bool acceptable_key(std::string_view k) { return !k.empty() && k.size() <= 31; }

}  // namespace

std::string_view bind_action_name(BindAction a) {
  const auto i = static_cast<int>(a);
  // BindAction::None, or any larger value, falls outside the table and gives an empty view.
  return i < kBindActionCount ? kActions[i].name : std::string_view{};
}

std::string_view bind_action_label(BindAction a) {
  const auto i = static_cast<int>(a);
  return i < kBindActionCount ? kActions[i].label : std::string_view{};
}

Keybinds default_keybinds() {
  Keybinds b;
  for (int i = 0; i < kBindActionCount; ++i) {
    b.slots[i].primary = kActions[i].primary;
    if (kActions[i].secondary) b.slots[i].secondary = kActions[i].secondary;
  }
  return b;
}

Keybinds parse_keybinds(std::string_view text) {
  Keybinds b = default_keybinds();
  // Each ';' piece must split into exactly three ':' parts. n keeps counting past three, so
  // "jump:Space" and "jump:Space:KeyX:Y" both change nothing. Unknown names are skipped, and a
  // later entry for the same action overwrites an earlier one.
  for_each_part(text, ';', [&](std::string_view piece) {
    std::array<std::string_view, 3> parts;
    std::size_t n = 0;
    for_each_part(piece, ':', [&](std::string_view part) {
      if (n < parts.size()) parts[n] = part;
      ++n;
    });
    if (n != parts.size()) return;
    int action = -1;
    for (int i = 0; i < kBindActionCount; ++i)
      if (parts[0] == kActions[i].name) action = i;
    if (action < 0) return;
    KeySlot& slot = b.slots[action];
    // An empty or over-long primary leaves Shoot and Leave on their current key (the default or an
    // earlier entry's), but unbinds any other action. The secondary has no such guard.
    const bool keeps_primary = action == static_cast<int>(BindAction::Shoot) ||
                               action == static_cast<int>(BindAction::Leave);
    if (acceptable_key(parts[1])) {
      slot.primary = std::string(parts[1]);
    } else if (!keeps_primary) {
      slot.primary.reset();
    }
    if (acceptable_key(parts[2])) {
      slot.secondary = std::string(parts[2]);
    } else {
      slot.secondary.reset();
    }
  });
  return b;
}

std::string format_bind_entries(const Keybinds& binds, const BindAction* actions, int count) {
  std::string out;
  for (int n = 0; n < count; ++n) {
    const int i = static_cast<int>(actions[n]);
    // Values at or past the table size, such as None, are skipped without adding a separator.
    if (i >= kBindActionCount) continue;
    if (!out.empty()) out += ';';
    out += kActions[i].name;
    out += ':';
    // An unset key is written as an empty part, and parse_keybinds reads that back as cleared (or
    // as kept, for the Shoot and Leave primaries).
    out += binds.slots[i].primary.value_or("");
    out += ':';
    out += binds.slots[i].secondary.value_or("");
  }
  return out;
}

std::string format_keybinds(const Keybinds& binds) {
  BindAction all[kBindActionCount];
  for (int i = 0; i < kBindActionCount; ++i) all[i] = static_cast<BindAction>(i);
  return format_bind_entries(binds, all, kBindActionCount);
}

BindAction action_for_key(const Keybinds& binds, std::string_view name) {
  // The scan runs in BindAction order and matches exactly and case-sensitively. If parsed text put
  // one name on two actions, the lower-numbered action wins.
  for (int i = 0; i < kBindActionCount; ++i) {
    const KeySlot& s = binds.slots[i];
    if ((s.primary && *s.primary == name) || (s.secondary && *s.secondary == name))
      return static_cast<BindAction>(i);
  }
  return BindAction::None;
}

void rebind_key(Keybinds& binds, BindAction action, bool secondary, const std::string& key) {
  const int target = static_cast<int>(action);
  if (target >= kBindActionCount) return;
  auto slot_of = [&](int i, bool sec) -> std::optional<std::string>& {
    return sec ? binds.slots[i].secondary : binds.slots[i].primary;
  };
  // Any other slot already holding key receives this old key, so the two swap. If the target was
  // empty or already held key, that slot is cleared instead. With the defaults, rebinding the
  // Crouch primary to "Space" puts "ControlLeft" on Jump.
  const std::optional<std::string> old = slot_of(target, secondary);
  for (int i = 0; i < kBindActionCount; ++i) {
    for (bool sec : {false, true}) {
      if (i == target && sec == secondary) continue;
      auto& other = slot_of(i, sec);
      if (!other || *other != key) continue;
      if (old && *old != key) {
        other = old;  // the two keys swap places
      } else {
        other.reset();
      }
    }
  }
  slot_of(target, secondary) = key;
}

std::string key_label(std::string_view name) {
  struct Fixed {
    std::string_view name, label;
  };
  static constexpr Fixed kFixed[] = {
      {"Backspace", "BKSP"},     {"CapsLock", "CAPS"},         {"Tab", "TAB"},
      {"Enter", "ENTER"},        {"NumpadEnter", "ENTER"},     {"Space", "SPACE"},
      {"Escape", "ESC"},         {"ArrowUp", "\u2191"},        {"ArrowDown", "\u2193"},
      {"ArrowLeft", "\u2190"},   {"ArrowRight", "\u2192"},     {"AltLeft", "L ALT"},
      {"AltRight", "R ALT"},     {"ShiftLeft", "L SHIFT"},     {"ShiftRight", "R SHIFT"},
      {"ControlLeft", "L CTRL"}, {"ControlRight", "R CTRL"},   {"Mouse1", "MOUSE 1"},
      {"Mouse2", "MOUSE 2"},     {"Mouse3", "MOUSE 3"},        {"Mouse4", "MOUSE 4"},
      {"Mouse5", "MOUSE 5"},     {"Minus", "-"},               {"Equal", "="},
      {"BracketLeft", "["},      {"BracketRight", "]"},        {"Backslash", "\\"},
      {"Semicolon", ";"},        {"Quote", "'"},               {"Backquote", "`"},
      {"Comma", ","},            {"Period", "."},              {"Slash", "/"},
  };
  for (const Fixed& f : kFixed)
    if (f.name == name) return std::string(f.label);
  // Other names lose a leading "Key" or "Digit" and are upper-cased: "KeyA" gives "A", "Digit7"
  // gives "7", "F11" stays "F11", and "Numpad7" becomes "NUM 7".
  std::string_view rest = name;
  if (rest.size() >= 3 && rest.substr(0, 3) == "Key") {
    rest.remove_prefix(3);
  } else if (rest.size() > 4 && rest.substr(0, 5) == "Digit") {
    rest.remove_prefix(5);
  }
  if (rest.size() > 5 && rest.substr(0, 6) == "Numpad") return "NUM " + to_ascii_upper(rest.substr(6));
  return to_ascii_upper(rest);
}

}  // namespace kavix
