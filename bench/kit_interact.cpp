// The kit's hover-and-press step over a frame of many controls: 40 cards that take presses, each
// with 7 controls inside (320 controls), the last 10 cards' controls inside a scrolled list's clip.
// Each frame the pointer moves to another control, so the covering control is looked up afresh,
// and for the middle of the frame it is parked far away and brought back, as the menu does while a
// flyout holds the mouse. Only begin_widget_frame and interact run: no drawing.
//
// BM_InteractFrame/0 moves the pointer only; /1 also presses every third frame and lets go the
// next. Each reports a frame's time (the benchmark's own per-iteration time, in µs) and the heap
// allocations of a frame once the lists have grown (allocs_per_frame). Targets: a frame in the
// microseconds; no allocation while the pointer only moves (a press may allocate the held
// control's id when it is longer than a short string).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "count_allocations.h"
#include "kit/widget_behaviour.h"

using namespace kavix;

using kavix::bench::g_allocs;

namespace {

struct Control {
  std::string id;
  Rect rect;
  bool clipped;
};

constexpr int kCards = 40, kPerCard = 7;

std::vector<Control> layout() {
  std::vector<Control> out;
  char id[32];
  for (int c = 0; c < kCards; ++c) {
    const Rect card{static_cast<float>(20 + (c % 8) * 230), static_cast<float>(40 + (c / 8) * 200), 210, 180};
    std::snprintf(id, sizeof id, "bench#card%d", c);
    out.push_back({id, card, c >= kCards - 10});
    for (int k = 0; k < kPerCard; ++k) {
      std::snprintf(id, sizeof id, "bench#card%d.row%d", c, k);
      out.push_back({id, Rect{card.x + 10, card.y + 10 + k * 24.0f, 190, 20}, c >= kCards - 10});
    }
  }
  return out;
}

void BM_InteractFrame(benchmark::State& state) {
  const std::vector<Control> controls = layout();
  AnimStore store;
  DrawList dl;
  long frame = 0, allocs = 0, measured = 0;
  for (auto _ : state) {
    const Control& target = controls[static_cast<std::size_t>(frame * 37) % controls.size()];
    const float x = target.rect.x + 5, y = target.rect.y + 5;
    dl.clips.clear();
    dl.clicked = state.range(0) != 0 && frame % 3 == 0;
    dl.held = dl.clicked;
    const long before = g_allocs.load(std::memory_order_relaxed);
    begin_widget_frame(store);
    int pressed = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const bool parked = i >= controls.size() / 3 && i < controls.size() / 2;
      dl.mouse[0] = parked ? -10000.0f : x;
      dl.mouse[1] = parked ? -10000.0f : y;
      if (controls[i].clipped && dl.clips.empty()) push_clip(dl, Rect{0, 880, 1920, 120}, 0);
      pressed += interact(dl, store, controls[i].id, controls[i].rect).pressed;
    }
    if (!dl.clips.empty()) pop_clip(dl);
    benchmark::DoNotOptimize(pressed);
    if (frame >= 10) {  // the lists have grown to the frame's size
      allocs += g_allocs.load(std::memory_order_relaxed) - before;
      ++measured;
    }
    ++frame;
  }
  state.counters["allocs_per_frame"] = measured ? static_cast<double>(allocs) / static_cast<double>(measured) : 0.0;
  state.counters["controls"] = static_cast<double>(controls.size());
}
BENCHMARK(BM_InteractFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
