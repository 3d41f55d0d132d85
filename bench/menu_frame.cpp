// One menu frame's own CPU work with the sidebar and an open flyout: app_frame into a fresh draw
// list (the real fonts, glyphs already cached; the mouse gliding over the Drills flyout's rows;
// a toast with Undo at the bottom) and the renderer's conversion of that list into GPU instances
// and scissor batches, at 1920 × 1080, with a seeded history of 300 runs.
//
// BM_MenuFrameFlyout reports the 50th and 99th percentile of a frame in microseconds (p50_us,
// p99_us) and the most draw commands of any frame (max_cmds), for the header-only Signature page
// (the frame itself: sidebar, flyout, toast) and for the Play page (the frame with its busiest
// page). Target for the frame itself: p99 at most 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "kit/widget_behaviour.h"
#include "main/fonts.h"
#include "menu/app.h"
#include "menu_app.h"
#include "menu/intro_clock.h"
#include "menu/navigation.h"
#include "temp_folder.h"
#include "vantleui-render/renderer.h"

using namespace kavix;

namespace {

constexpr float kW = 1920, kH = 1080;

App menu_app(Page page) {
  unsetenv("KAVIX_DEMO");
  return bench::menu_app_with_history(page);
}

std::size_t menu_frame(App& app, FontStore& fonts, int frame, std::vector<GpuInstance>& instances,
                       std::vector<ScissorBatch>& batches) {
  FrameInput in;
  in.view_size[0] = kW;
  in.view_size[1] = kH;
  in.dt = 1.0f / 60.0f;
  in.time = static_cast<float>(frame) / 60.0f;
  // Back and forth over the flyout's rows; the flyout stays open while the mouse is in its panel.
  const float k = static_cast<float>(frame % 120) / 119.0f;
  in.mouse[0] = 300.0f;
  in.mouse[1] = 230.0f + 280.0f * (k < 0.5f ? 2.0f * k : 2.0f - 2.0f * k);
  DrawList dl;
  dl.measurer = &fonts;
  dl.mouse[0] = in.mouse[0];
  dl.mouse[1] = in.mouse[1];
  begin_widget_frame(app.anims);
  app_frame(app, dl, in);
  if (!app.toast.text) show_toast_with_undo(app, "Starred Voduderu. Find it under Starred.", undo::StarredDrills{});
  app.toast.age = 1.0f;
  commands_to_instances(dl.cmds.data(), dl.cmds.size(), instances);
  build_scissor_batches(dl.cmds.data(), dl.cmds.size(), batches);
  benchmark::DoNotOptimize(instances.data());
  benchmark::DoNotOptimize(batches.data());
  return dl.cmds.size();
}

void BM_MenuFrameFlyout(benchmark::State& state) {
  const bench::TempFolder folder;
  folder.as_appdata();
  FontStore fonts = load_fonts();
  font_store_begin_frame(fonts, 1.0f);
  App app = menu_app(static_cast<Page>(state.range(0)));
  // The Drills flyout open, as after a dwell on its item.
  app.flyout.open = app.flyout.shown = true;
  app.flyout.index = app.flyout.shown_index = 1;
  app.flyout.pinned = true;
  std::vector<GpuInstance> instances;
  std::vector<ScissorBatch> batches;
  for (int i = 0; i < 240; ++i) menu_frame(app, fonts, i, instances, batches);  // rasterise, settle the springs
  std::vector<double> micros;
  std::size_t max_cmds = 0;
  int frame = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t cmds = menu_frame(app, fonts, frame++, instances, batches);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    max_cmds = std::max(max_cmds, cmds);
  }
  if (!app.flyout.open) state.SkipWithError("the flyout closed");
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_cmds"] = static_cast<double>(max_cmds);
}
BENCHMARK(BM_MenuFrameFlyout)
    ->Arg(static_cast<int>(Page::Signature))
    ->Arg(static_cast<int>(Page::Play))
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2400);

}  // namespace
