// The frame tick's share of raw mouse input: draining the raw queue, merging it with the window's
// events and ageing the result, for a frame holding 64 raw events (an 8,000 Hz mouse at 125 fps).
// Target: draining and merging such a frame costs at most 20 µs.
#include <benchmark/benchmark.h>

#include <mutex>
#include <vector>

#include "input/derovuvu.h"
#include "input/input_merge.h"

using namespace kavix;

namespace {

constexpr int kRawPerFrame = 64;

// 64 raw events 125 µs apart, every 16th a left press, and two key shots from the window.
struct Frame {
  Instant start = Clock::now();
  std::vector<DerovuvuEvent> raw;
  std::vector<InputEvent> window;
  Frame() {
    for (int i = 0; i < kRawPerFrame; ++i) {
      const Instant at = start + std::chrono::microseconds(125 * i);
      if (i % 16 == 15)
        raw.push_back({.instant = at, .kind = DerovuvuKind::Press, .button = 1, .dx = 0, .dy = 0});
      else
        raw.push_back({.instant = at, .kind = DerovuvuKind::Motion, .button = 0, .dx = i % 7 - 3, .dy = i % 5 - 2});
    }
    for (int ms : {3, 6}) window.push_back({.kind = InputKind::Shot, .dx = 0, .dy = 0, .instant = start + std::chrono::milliseconds(ms)});
  }
  // What the raw thread leaves behind in a frame, without the thread's own clock reads.
  void refill(DerovuvuQueue& q) const {
    const std::lock_guard<std::mutex> lock(q.mutex);
    q.events.assign(raw.begin(), raw.end());
  }
};

// One frame's drain and merge; with `age`, also the samples a run receives.
void run_frames(benchmark::State& state, bool age) {
  const Frame frame;
  const Keybinds binds = default_keybinds();
  DerovuvuQueue q;
  set_derovuvu_recording(true, q);
  std::vector<DerovuvuEvent> drained;
  std::vector<InputEvent> merged;
  const Instant now = frame.start + std::chrono::milliseconds(8);
  for (auto _ : state) {
    frame.refill(q);
    drain_derovuvu_events(drained, q);
    merge_input_events(frame.window, drained, {.recording = true, .run_in_progress = true}, binds, merged);
    benchmark::DoNotOptimize(merged.data());
    if (age) {
      std::vector<InputSample> samples = events_to_samples(merged, now);
      benchmark::DoNotOptimize(samples.data());
    }
  }
  state.counters["events"] = static_cast<double>(merged.size());
}

void BM_drain_and_merge_64(benchmark::State& state) { run_frames(state, false); }
BENCHMARK(BM_drain_and_merge_64)->Unit(benchmark::kMicrosecond);

void BM_drain_merge_and_age_64(benchmark::State& state) { run_frames(state, true); }
BENCHMARK(BM_drain_merge_and_age_64)->Unit(benchmark::kMicrosecond);

// The raw thread's cost per report: a clock read and one short lock.
void BM_push_64(benchmark::State& state) {
  DerovuvuQueue q;
  set_derovuvu_recording(true, q);
  std::vector<DerovuvuEvent> drained;
  const DerovuvuEvent report{.instant = {}, .kind = DerovuvuKind::Motion, .button = 0, .dx = 1, .dy = -1};
  for (auto _ : state) {
    for (int i = 0; i < kRawPerFrame; ++i) push_derovuvu_event(report, q);
    drain_derovuvu_events(drained, q);
  }
}
BENCHMARK(BM_push_64)->Unit(benchmark::kMicrosecond);

}  // namespace
