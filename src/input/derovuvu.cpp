/*
 * Runs a detached thread that opens the raw mouse for a display and pushes each motion or press
 * report into one shared queue. The queue's state goes from Registering to Live, and to Ended when
 * the device closes or cannot be opened. The main thread switches recording on and off and drains
 * the queued events. Every handled event is counted in handled, whether it was queued or dropped.
 * Events are kept only while recording is on, up to kDerovuvuQueueCap.
 */
#include "input/derovuvu.h"

#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/raw_mouse.h"
#include "platform/threads.h"

namespace kavix {

namespace {

void run_derovuvu_thread(DerovuvuQueue& queue, const std::string& display_name) {
  name_current_thread("kavix-derovuvu");
  raise_current_thread_priority();  // whatever is granted; no grant is no failure

  RawMouseOpen opened = open_raw_mouse(display_name);
  if (!opened.mouse) {
    std::fprintf(stderr, "derovuvu off: %s\n", opened.error.c_str());
    // Open failure ends the state at once, so derovuvu_live reports false; nothing here retries.
    queue.state.store(DerovuvuState::Ended);
    return;
  }
  queue.state.store(DerovuvuState::Live);

  RawMouseReport report;
  for (;;) {
    const RawMouseRead read = read_raw_mouse(*opened.mouse, report);
    if (read == RawMouseRead::Closed) break;
    // Reads that are neither a report nor a close are skipped, and the loop reads again.
    if (read != RawMouseRead::Report) continue;
    // instant is left empty here because push_derovuvu_event stamps it.
    push_derovuvu_event({.instant = {},
                         .kind = report.kind == RawMouseReportKind::Motion ? DerovuvuKind::Motion
                                                                           : DerovuvuKind::Press,
                         .button = report.button,
                         .dx = report.dx,
                         .dy = report.dy},
                        queue);
  }
  // Ended is stored before the device is released.
  queue.state.store(DerovuvuState::Ended);
  close_raw_mouse(opened.mouse);
}

}  // namespace

DerovuvuQueue& derovuvu_queue() {
  // Function-local static: one queue per process, constructed on first use, and it outlives the
  // detached thread that holds a reference to it.
  static DerovuvuQueue queue;
  return queue;
}

void start_derovuvu_thread(DerovuvuQueue& queue, const std::string& display_name) {
  // Set before the thread starts so callers see a pending start; the thread overwrites it with
  // Live or Ended.
  queue.state.store(DerovuvuState::Registering);
  try {
    // std::thread copies display_name into its own storage, so the detached thread does not depend
    // on the caller's string; only the queue is shared, through std::ref.
    std::thread(run_derovuvu_thread, std::ref(queue), display_name).detach();
  } catch (const std::system_error&) {
    queue.state.store(DerovuvuState::Ended);
  }
}

bool derovuvu_live(const DerovuvuQueue& queue) { return queue.state.load() == DerovuvuState::Live; }

void push_derovuvu_event(DerovuvuEvent event, DerovuvuQueue& queue) {
  event.instant = Clock::now();  // before the lock, so the queue stays in handling order
  if (queue.recording.load(std::memory_order_relaxed)) {
    const std::lock_guard<std::mutex> lock(queue.mutex);
    // Once the cap is reached, further events are dropped but still counted below.
    if (queue.events.size() < kDerovuvuQueueCap) queue.events.push_back(event);
  }
  queue.handled.fetch_add(1, std::memory_order_release);  // counted once the event is queued or dropped
}

void set_derovuvu_recording(bool on, DerovuvuQueue& queue) {
  queue.recording.store(on, std::memory_order_relaxed);
  // Turning recording on keeps what is queued; turning it off also discards the events not yet
  // drained.
  if (on) return;
  const std::lock_guard<std::mutex> lock(queue.mutex);
  queue.events.clear();
}

void drain_derovuvu_events(std::vector<DerovuvuEvent>& out, DerovuvuQueue& queue) {
  out.clear();
  const std::lock_guard<std::mutex> lock(queue.mutex);
  // The swap hands over the queued events and gives the queue the caller's cleared vector, so its
  // storage is reused on the next drain.
  std::swap(out, queue.events);
}

}  // namespace kavix
