#pragma once
// Which mouse and key input counts for a run, and one time-ordered list of it per frame.
//
// Two sources feed a run. The window gathers its own events between frames: shots from keys
// bound to shoot always, and its relative motion and mouse-button shots only while the raw
// thread is not live (they stand in for it). The raw thread (derovuvu.h) queues motion and
// button presses stamped on arrival. Once per frame the frame tick drains the raw queue and
// merge_input_events keeps the raw events that count, merges them with the window's and sorts
// the whole by instant, stably: events with equal instants keep their gathering order, window
// events first, then raw events in queue order. events_to_samples (frame_input.h) then ages
// them against the frame instant.
//
// Every function here is pure: no clocks, no queue, no window. Main thread.
#include <span>
#include <string_view>
#include <vector>

#include "input/derovuvu.h"
#include "input/frame_input.h"
#include "input/keybinds.h"

namespace kavix {

// What decides, at the moment the window handles an event, whether it becomes run input.
struct WindowInputGate {
  bool run_exists = false;       // the App holds a Drill, ended or not
  bool run_in_progress = false;  // a Drill exists and has not ended
  bool raw_live = false;         // derovuvu_live(): the raw thread reports the mouse itself
};

// What decides, in a frame, which drained raw events count.
struct RawInputGate {
  bool recording = false;        // the flag the frame tick just gave set_derovuvu_recording
  bool run_in_progress = false;  // a Drill exists and has not ended
};

enum class PressSource : std::uint8_t { Key, MouseButton };

// The window's relative mouse motion: appended as motion while a run exists and the raw thread
// is not live; otherwise dropped.
void gather_window_motion(std::vector<InputEvent>& events, double dx, double dy, Instant now,
                          const WindowInputGate& gate);

// A press the window saw (not a repeat), by its key or button name: appended as a shot when a
// run is in progress and the name is bound to shoot. A mouse button counts only while the raw
// thread is not live, since the raw thread reports it otherwise.
void gather_window_press(std::vector<InputEvent>& events, std::string_view name, PressSource source,
                         Instant now, const WindowInputGate& gate, const Keybinds& binds);

// Fills `out` with the window's events and the raw events that count, time-sorted as above.
// Raw motion counts while recording; a raw press counts while recording during a run in
// progress, as a shot, when "Mouse<button>" is bound to shoot. `out` is cleared first and its
// storage reused: once warm, a frame whose two inputs are each in time order (as gathered)
// allocates nothing.
void merge_input_events(std::span<const InputEvent> window_events, std::span<const DerovuvuEvent> raw,
                        const RawInputGate& gate, const Keybinds& binds, std::vector<InputEvent>& out);

}  // namespace kavix
