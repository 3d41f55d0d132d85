/*
 * Tests the keybind functions on plain Keybinds values. Keybinds are text entries of the form
 * action:primary:secondary. The tests cover formatting and parsing that text, rebinding a key so
 * that it sits in only one slot, and looking up actions and display labels by key name. Each check
 * builds its input from default_keybinds(), so every expected value here is relative to those
 * defaults.
 */
#include <gtest/gtest.h>

#include "input/keybinds.h"

using namespace kavix;

namespace {
// Renders one action's two slots as "primary/secondary", with "-" for an empty slot, so a single
// string compare checks both; the default left gives "KeyA/ArrowLeft".
std::string slot_text(const Keybinds& b, BindAction a) {
  const KeySlot& s = b.slots[static_cast<int>(a)];
  return s.primary.value_or("-") + "/" + s.secondary.value_or("-");
}
}  // namespace

TEST(Keybinds, DefaultsRoundTripThroughText) {
  // Entries are separated by ';' and an empty part leaves that slot empty; empty text parses to
  // the defaults.
  const std::string text =
      "shoot:Mouse1:;left:KeyA:ArrowLeft;right:KeyD:ArrowRight;jump:Space:;crouch:ControlLeft:KeyC;"
      "restart:KeyR:;leave:Escape:;play:Enter:;fullscreen:F11:";
  EXPECT_EQ(format_keybinds(default_keybinds()), text);
  EXPECT_EQ(parse_keybinds(text), default_keybinds());
  EXPECT_EQ(parse_keybinds(""), default_keybinds());
}

TEST(Keybinds, ParseRules) {
  struct Case { const char* text; BindAction action; const char* want; };
  // Each case parses one text and reads one action's slot. The last two cases show that a name
  // longer than 31 bytes empties only its own slot, while the other part of the entry still
  // applies.
  const Case cases[] = {
      {"shoot::KeyF", BindAction::Shoot, "Mouse1/KeyF"},         // shoot keeps its primary
      {"leave::", BindAction::Leave, "Escape/-"},                // and so does leave
      {"jump::", BindAction::Jump, "-/-"},                       // others can be unbound
      {"left:KeyQ", BindAction::Left, "KeyA/ArrowLeft"},         // two parts: ignored
      {"left:KeyQ:KeyW:KeyE", BindAction::Left, "KeyA/ArrowLeft"},  // four parts: ignored
      {"Left:KeyQ:", BindAction::Left, "KeyA/ArrowLeft"},        // names are case-sensitive
      {"left:KeyQ:;left:KeyW:", BindAction::Left, "KeyW/-"},     // later entry wins
      {"left:0123456789012345678901234567890:X", BindAction::Left,  // 31 bytes is the limit
       "0123456789012345678901234567890/X"},
      {"left:01234567890123456789012345678901:X", BindAction::Left, "-/X"},  // 32 is too long
  };
  for (const auto& c : cases) EXPECT_EQ(slot_text(parse_keybinds(c.text), c.action), c.want) << c.text;
}

TEST(Keybinds, RebindKeepsEachKeyOnOneSlot) {
  Keybinds b = default_keybinds();
  // The third argument chooses the slot: false is the primary, as the results show; the displaced
  // key moves to the slot the new key came from.
  rebind_key(b, BindAction::Left, false, "KeyD");  // swap with right
  EXPECT_EQ(slot_text(b, BindAction::Left), "KeyD/ArrowLeft");
  EXPECT_EQ(slot_text(b, BindAction::Right), "KeyA/ArrowRight");

  b = default_keybinds();
  // Restart held KeyR as its primary and Jump's secondary was empty, so Restart receives nothing
  // and ends with both slots empty.
  rebind_key(b, BindAction::Jump, true, "KeyR");  // empty target: the other slot is emptied
  EXPECT_EQ(slot_text(b, BindAction::Jump), "Space/KeyR");
  EXPECT_EQ(slot_text(b, BindAction::Restart), "-/-");

  b = default_keybinds();
  b.slots[static_cast<int>(BindAction::Play)].secondary = "KeyA";
  // Left's primary already holds KeyA, so nothing moves, but any other slot holding KeyA (here
  // Play's secondary) is cleared.
  rebind_key(b, BindAction::Left, false, "KeyA");  // same key: stays, others emptied
  EXPECT_EQ(slot_text(b, BindAction::Left), "KeyA/ArrowLeft");
  EXPECT_EQ(slot_text(b, BindAction::Play), "Enter/-");
}

TEST(Keybinds, LookupAndLabels) {
  const Keybinds d = default_keybinds();
  EXPECT_EQ(action_for_key(d, "Mouse1"), BindAction::Shoot);
  EXPECT_EQ(action_for_key(d, "ArrowRight"), BindAction::Right);
  EXPECT_EQ(action_for_key(d, "KeyZ"), BindAction::None);
  // Bare "Key" and "Digit" with no suffix give empty labels, while a bare "Numpad" keeps its "NUM
  // " prefix.
  const std::pair<const char*, const char*> labels[] = {
      {"KeyQ", "Q"}, {"Digit7", "7"}, {"Numpad5", "NUM 5"}, {"NumpadAdd", "NUM ADD"}, {"F11", "F11"},
      {"PageUp", "PAGEUP"}, {"Key", ""}, {"Numpad", "NUM "}, {"ArrowUp", "\u2191"}, {"Mouse4", "MOUSE 4"},
      {"ControlLeft", "L CTRL"}, {"Backslash", "\\"}, {"NumpadEnter", "ENTER"}, {"Digit", ""},
  };
  for (auto [name, want] : labels) EXPECT_EQ(key_label(name), want) << name;
}
