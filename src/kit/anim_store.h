#pragma once
// Springs keyed by id strings: what an immediate-mode control keeps between frames so it can
// move smoothly (hover lift, toggle knob, sliding highlight, words fading in).
//
// Each animated quantity is a damped spring integrated with semi-implicit Euler in sub-steps of
// at most 8 ms, in 32-bit floats. A spring is created on first use, at rest (at the target for
// `animate`, at the initial value for `animate_from`), keeps the stiffness and damping it was
// created with, and lives until its owner forgets its id prefix. The store also keeps what the
// widget behaviour step (widget_behaviour.h) knows between calls: the control that holds the
// mouse (a slider being dragged, a button while pressed) and the controls the last frame ran, so
// that one press goes to the topmost control under the pointer.
//
// The store does not expire springs by age, clamp values, or know what the ids mean. Main thread
// only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vantleui-render/draw_list.h"

namespace kavix {

struct Spring {
  float value = 0;      // current value, handed back to the caller
  float target = 0;     // value the spring pulls toward; overwritten by every call
  float velocity = 0;   // rate of change, per second
  float stiffness = 0;  // k, fixed at creation
  float damping = 0;    // c, fixed at creation
};

struct SpringIdHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view id) const noexcept { return std::hash<std::string_view>{}(id); }
};

// What a control is to the controls around it. A card is a surface the page draws content and
// other controls on (it may answer a click as a whole); what must stay in view and free to press
// (a toast keeps clear of it) is every other control.
enum class ControlKind : std::uint8_t { Control, Card };

// A control as the behaviour step saw it run: where its id sits in its frame's id buffer, its hit
// rectangle, what it takes up on screen with its label, the clip it was drawn under and its kind.
struct RanControl {
  std::size_t id_at = 0;   // its id is ids.substr(id_at, id_len) of its RanControls
  std::size_t id_len = 0;
  Rect rect;               // its hit rectangle
  Rect extent;             // rect joined with the labels drawn for it (label_control)
  ClipRect clip;           // the clip it was drawn under, when has_clip
  bool has_clip = false;
  ControlKind kind = ControlKind::Control;
};

// The controls one frame ran, in draw order. Clearing keeps both buffers' memory, so a frame like
// the last one allocates nothing.
struct RanControls {
  std::string ids;                  // every control's id, back to back
  std::vector<RanControl> controls;
};

struct AnimStore {
  std::optional<std::string> active;  // id of the control holding the mouse; none between presses
  bool active_seen = false;           // the active control ran since the frame began
  bool active_edited = false;         // the active control changed its value since its press
  RanControls ran;                    // the controls the last frame ran, in draw order
  RanControls ran_next;               // the same for this frame so far
  std::ptrdiff_t cover = -1;          // index in `ran` of the topmost control under cover_at; -1: none
  float cover_at[2] = {0, 0};         // the pointer position `cover` was found for
  bool cover_known = false;           // cover was looked up since the frame began
  std::uint64_t frame = 0;            // frames begun; 0 while the owner does not mark frames
  std::uint64_t press_frame = 0;      // the frame whose press a control has taken
  std::unordered_map<std::string, Spring, SpringIdHash, std::equal_to<>> springs;  // by id
};

// Advances id's spring toward target over dt seconds and returns its value. A new id starts at
// rest at the target, so the first call returns the target.
float animate(AnimStore& store, std::string_view id, float target, float dt, float stiffness, float damping);
// As animate, but a new id starts at rest at initial and is advanced by this same call.
float animate_from(AnimStore& store, std::string_view id, float initial, float target, float dt, float stiffness,
                   float damping);
// Removes every spring whose id begins with prefix (all of them for ""). `active` is untouched.
void anim_forget_prefix(AnimStore& store, std::string_view prefix);

}  // namespace kavix
