#pragma once
// Derovuvu: the raw mouse thread and the queue it fills.
//
// The thread "kavix-derovuvu" reads raw mouse reports on an X connection of its own
// (platform/raw_mouse.h) at the highest priority the system grants, and stamps each report with
// the steady clock the moment it handles it, so a run can replay motion and judge shots at their
// true instants between frames. It queues only while the main thread says so (a run is in
// progress and the cursor is captured); the frame tick drains the queue once per frame.
//
//   thread state   NotStarted -> Registering -> Live (reading reports) -> Ended
//   recording      false at start; the frame tick sets it every frame
//   queue          empty whenever recording is off; at most kDerovuvuQueueCap events
//
// Who touches what:
//   raw thread     writes `state` and `handled`; the only caller of push_derovuvu_event
//   main thread    writes `recording`; the only caller of set_derovuvu_recording and
//                  drain_derovuvu_events; reads the live flag in the window's handlers
// The mutex is held only to append one event, to empty the list or to swap it out; `recording`
// and `state` are single atomic bytes read without it. A report that arrives just as recording
// turns off may still be queued; it is discarded the next time recording is set off, or drained
// as the first event of the next recording.
//
// This module does not decide which events count for a run (input_merge.h does), does not read
// the window's own mouse events, and never stops the thread: it reads until the X connection
// ends. When the thread cannot open its connection it writes the one line
// "derovuvu off: <reason>" to the standard error stream and ends; the window's own mouse events
// then stand in. A failure to spawn the thread is silent.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "input/frame_input.h"

namespace kavix {

enum class DerovuvuKind : std::uint8_t { Motion = 0, Press = 1 };  // Press: a button went down

struct DerovuvuEvent {
  Instant instant{};                           // steady clock when the raw thread handled it
  DerovuvuKind kind = DerovuvuKind::Motion;
  std::uint8_t button = 0;                     // 1 left, 2 right, 3 middle, 4 back, 5 forward
  std::int32_t dx = 0, dy = 0;                 // mouse counts (motion only)
};

inline constexpr std::size_t kDerovuvuQueueCap = 32768;  // about 4 s of an 8,000 Hz mouse

enum class DerovuvuState : std::uint8_t { NotStarted, Registering, Live, Ended };

struct DerovuvuQueue {
  std::mutex mutex;
  std::vector<DerovuvuEvent> events;           // oldest first, ≤ kDerovuvuQueueCap; under `mutex`
  std::atomic<bool> recording{false};          // main thread writes; raw thread reads
  std::atomic<DerovuvuState> state{DerovuvuState::NotStarted};  // raw thread writes (and the
                                                                // starter, before it spawns)
  std::atomic<std::uint64_t> handled{0};       // raw thread writes: reports handled, queued or dropped
};

// The process-wide queue the game's raw thread feeds.
DerovuvuQueue& derovuvu_queue();

// Spawns the detached thread "kavix-derovuvu" feeding `queue`, reading the X display
// `display_name` (empty: $DISPLAY). Called once, after the main window is shown.
void start_derovuvu_thread(DerovuvuQueue& queue = derovuvu_queue(), const std::string& display_name = {});

// True from the thread's successful raw-input selection until its connection ends. Main thread.
bool derovuvu_live(const DerovuvuQueue& queue = derovuvu_queue());

// Stamps the event with the current instant and queues it when recording is on and fewer than
// kDerovuvuQueueCap events wait; otherwise drops it. Raw thread.
void push_derovuvu_event(DerovuvuEvent event, DerovuvuQueue& queue = derovuvu_queue());

// Stores the flag; turning recording off also empties the queue. Main thread, every frame.
void set_derovuvu_recording(bool on, DerovuvuQueue& queue = derovuvu_queue());

// Takes every queued event into `out` (its old contents are discarded), oldest first, and leaves
// the queue empty. The two lists trade storage, so once both have grown no frame allocates.
// Main thread, every frame.
void drain_derovuvu_events(std::vector<DerovuvuEvent>& out, DerovuvuQueue& queue = derovuvu_queue());

}  // namespace kavix
