#pragma once
// What one frame hands the application: the input gathered since the last frame, already
// merged into time order, plus the frame's clocks and sizes.
//
// The window's handlers fill the per-frame buffers (menu keys, typed text, input events, key
// names); the raw-input thread fills its own queue; the frame tick drains both, merges them and
// turns each event into an InputSample whose age is measured back from the frame instant. Each
// menu key carries its place among the typed text, so the frame's typing keeps its order.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavix {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

enum class InputKind : std::uint32_t { Motion = 0, Shot = 1 };

// One time-stamped input gathered between two frames.
struct InputEvent {
  InputKind kind = InputKind::Motion;
  double dx = 0, dy = 0;  // mouse counts (motion only)
  Instant instant{};      // when it arrived
};

// What a run receives: the same input aged relative to the frame instant.
struct InputSample {
  InputKind kind = InputKind::Motion;
  float age = 0;          // seconds before the frame instant; 0 when later than it
  double dx = 0, dy = 0;  // mouse counts (motion only)
};

// Menu key event codes.
enum class MenuKeyCode : std::uint8_t {
  Enter = 0,
  Escape = 1,
  Backspace = 2,
  Up = 3,
  Down = 4,
  Left = 5,
  Right = 6,
  Space = 7,
  Action = 8,    // argument: the bound action 1..7
  Palette = 9,   // Ctrl+K
  Undo = 10,     // Ctrl+Z
  GoToPage = 11, // Ctrl+1..Ctrl+6, argument 0..5
  Back = 12,     // Alt+Left
  SelectAll = 13, // Ctrl+A
  Delete = 14,
};

// A key's place among the frame's typed text when nothing recorded it: after all of it.
inline constexpr std::uint32_t kAfterTypedText = UINT32_MAX;

struct MenuKey {
  MenuKeyCode code = MenuKeyCode::Enter;
  std::uint8_t argument = 0;
  std::uint32_t text_at = kAfterTypedText;  // bytes of the frame's typed text that arrived before it
};

struct FrameInput {
  std::vector<MenuKey> menu_keys;        // arrival order
  std::string typed_text;                // typed or pasted since the last frame
  std::vector<InputSample> samples;      // oldest first
  std::vector<std::string> pressed_keys; // key and button names pressed this frame, no repeats
  float view_size[2] = {1920, 1080};     // logical pixels
  float dt = 0;                          // seconds since the previous frame, at most 0.05
  float real_dt = 0;                     // the same, uncapped (a running drill plays up to 1 s of it)
  float time = 0;                        // seconds since start-up
  float mouse[2] = {0, 0};               // logical pixels
  float wheel = 0;                       // lines
  bool clicked = false;                  // left button went down (only once the intro is over)
  bool held = false;                     // left button is down
  std::uint8_t move_keys[4] = {0, 0, 0, 0};  // left, right, jump, crouch held
  bool any_press = false;                // left button went down, or a menu key arrived
  bool back_held = false;                // "Mouse4" is held
};

// Ages events against the frame instant; kinds and deltas are copied, order is kept.
std::vector<InputSample> events_to_samples(const std::vector<InputEvent>& sorted, Instant frame_instant);
// The same, written over out's contents; out keeps its storage.
void events_to_samples(const std::vector<InputEvent>& sorted, Instant frame_instant, std::vector<InputSample>& out);

// A frame input as a new one is, its lists emptied but keeping their storage, so one input
// serves frame after frame without allocating.
void reset_frame_input(FrameInput& in);

// The frame's typing in the order it arrived: each stretch of typed text (never empty) goes to
// on_text, each menu key to on_key, interleaved by the keys' places among the text. Either callback
// returns false to end the walk there. Fields that take typed text walk it this way, so a
// correction typed within one frame (characters, Backspace, more characters) lands as typed.
template <class OnText, class OnKey>
void walk_typing(const FrameInput& in, OnText&& on_text, OnKey&& on_key) {
  const std::string_view text = in.typed_text;
  std::size_t from = 0;
  for (const MenuKey& k : in.menu_keys) {
    const std::size_t at = std::clamp<std::size_t>(k.text_at, from, text.size());
    if (at > from && !on_text(text.substr(from, at - from))) return;
    from = at;
    if (!on_key(k)) return;
  }
  if (from < text.size()) on_text(text.substr(from));
}

}  // namespace kavix
