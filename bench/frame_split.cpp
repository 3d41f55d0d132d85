// Where a frame's main-thread time goes, part by part, on a real window: the UI pass (the
// application's frame into a fresh draw list), the conversion to GPU instances, the upload and
// submit, and the wait for present. The same split as the KAVIX_BENCH report's frame.* labels.
//
// Each menu page in turn (the argument is the page: 0 Play ... 5 Settings) with a seeded history
// of 300 runs and the pointer gliding over it, at 1920 × 1080. The first frames are reported on
// their own (first_*: the very first frame; early_*_max: the worst of frames 2–10, while glyphs
// are still being rasterised), the steady state (frames 121 on) as p50, p99 and max. cpu_* is the
// frame's own work on the main thread (UI pass + conversion + submit; target: p99 at most 1 ms on
// the heaviest page); present waits for the display. On a software driver (llvmpipe) submit also
// holds the driver's vertex work and binning, which a GPU does on its own; ui and convert are
// Kavix's own work either way. Needs a display: run it under xvfb-run, or with DISPLAY set.
// Milliseconds throughout.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/widget_behaviour.h"
#include "main/fonts.h"
#include "menu/app.h"
#include "menu_app.h"
#include "menu/intro_clock.h"
#include "scenes/test_scenes.h"
#include "vantleui-render/renderer.h"
#include "vantleui-window/window.h"

using namespace kavix;

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr int kFrames = 480;
constexpr int kEarlyFrames = 10;
constexpr int kSteadyFrom = 120;
constexpr float kClear[4] = {0.04f, 0.04f, 0.05f, 1.0f};

enum Part { kUi, kConvert, kSubmit, kPresent, kCpu, kParts };
constexpr std::array<const char*, kParts> kPartNames = {"ui", "convert", "submit", "present", "cpu"};

App menu_app(const std::filesystem::path& folder, Page page) {
  setenv("APPDATA", folder.c_str(), 1);
  unsetenv("KAVIX_DEMO");
  return bench::menu_app_with_history(page);
}

// One frame as the frame tick runs it; the parts' times in milliseconds.
std::array<double, kParts> frame(App& app, FontStore& fonts, Renderer& r, int index, const char* sheet) {
  using Clock = std::chrono::steady_clock;
  FrameInput in;
  in.view_size[0] = static_cast<float>(kW);
  in.view_size[1] = static_cast<float>(kH);
  in.dt = 1.0f / 60.0f;
  in.time = static_cast<float>(index) / 60.0f;
  const float k = static_cast<float>(index % 240) / 239.0f;
  in.mouse[0] = 400.0f + 1200.0f * (k < 0.5f ? 2.0f * k : 2.0f - 2.0f * k);
  in.mouse[1] = 300.0f + 0.4f * in.mouse[0];

  const Clock::time_point start = Clock::now();
  font_store_begin_frame(fonts, 1.0f);
  DrawList dl;
  dl.measurer = &fonts;
  dl.mouse[0] = in.mouse[0];
  dl.mouse[1] = in.mouse[1];
  begin_widget_frame(app.anims);
  if (sheet != nullptr) draw_sheet_scene(sheet, app, dl, in);
  else app_frame(app, dl, in);
  const double ui = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  const GlyphAtlasRef atlas{fonts.atlas.data(), &fonts.dirty, fonts.dirty_rows, fonts.rows_used};
  renderer_render(r, dl.cmds, kClear, atlas);
  const RenderTimings& t = r.timings;
  return {ui, t.convert_ms, t.submit_ms, t.present_ms, ui + t.convert_ms + t.submit_ms};
}

double at(std::vector<double> v, double q) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// Runs kFrames frames of the page (or the sheet) on a fresh window and reports the split.
void run_split(benchmark::State& state, Page page, const char* sheet) {
  std::string why;
  if (!window_system_start(&why)) {
    state.SkipWithError(("no window system: " + why).c_str());
    return;
  }
  Window* w = window_create({.title = "frame split", .width = kW, .height = kH, .visible = true, .decorated = false}, &why);
  if (w == nullptr) {
    state.SkipWithError(("no window: " + why).c_str());
    return;
  }
  std::optional<Renderer> r = renderer_create(window_surface_host(*w), &why);
  if (!r) {
    state.SkipWithError(why.c_str());
    window_destroy(w);
    return;
  }
  char pattern[] = "/tmp/kavix-bench-split-XXXXXX";
  const std::filesystem::path folder = mkdtemp(pattern);
  FontStore fonts = load_fonts();
  App app = menu_app(folder, page);

  std::array<std::vector<double>, kParts> steady;
  std::array<double, kParts> first{};
  std::array<double, kParts> early{};
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      const std::array<double, kParts> p = frame(app, fonts, *r, i, sheet);
      for (int part = 0; part < kParts; ++part) {
        if (i == 0) first[part] = p[part];
        else if (i <= kEarlyFrames) early[part] = std::max(early[part], p[part]);
        else if (i >= kSteadyFrom) steady[part].push_back(p[part]);
      }
    }
  }
  for (int part = 0; part < kParts; ++part) {
    const std::string name = kPartNames[part];
    state.counters["first_" + name] = first[part];
    state.counters["early_" + name + "_max"] = early[part];
    state.counters[name + "_p50"] = at(steady[part], 0.50);
    state.counters[name + "_p99"] = at(steady[part], 0.99);
    state.counters[name + "_max"] = at(steady[part], 1.0);
  }
  renderer_destroy(*r);
  window_destroy(w);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void BM_FrameSplit(benchmark::State& state) { run_split(state, static_cast<Page>(state.range(0)), nullptr); }
BENCHMARK(BM_FrameSplit)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

// The kit sheet: every widget of the kit, live, with the pointer gliding over them.
void BM_FrameSplitKitSheet(benchmark::State& state) { run_split(state, Page::Play, "kit"); }
BENCHMARK(BM_FrameSplitKitSheet)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
