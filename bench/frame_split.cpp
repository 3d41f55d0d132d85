// Frames as a player meets them: the game's own frame tick on a real 1920 × 1080 window, every
// frame from the first, with the pointer gliding over the page, a frame every 1/60 s of page time.
// What is timed is the frame's own work on the main thread: the UI pass (the application's frame
// into the draw list) plus the conversion of the list into GPU instances. Target: at most 1 ms at
// p99 on every page, at every history size, and on the frame a run ends on; and no page fault in
// a steady frame (the frame's buffers keep their storage from frame to frame).
//
//   BM_Frames/<page>/<runs>   each menu page (0 Play ... 5 Settings) with 0, 20,000 or 100,000
//                             runs in the history, kFrames frames
//   BM_FramesKitSheet         the kit sheet: every widget of the kit, live
//   BM_RunEndFrame/<runs>     kRunEnds runs of a 60 s drill played by the bot, each fast-forwarded
//                             to its last 0.1 s and then played out frame by frame; the frame the
//                             run ends on (the end-of-run hand-off and the first results frame)
//   BM_HeadlessFrames/<page>/<runs>  the same pages with no window or GPU: the frame tick (the UI
//                             pass and what surrounds it) and the conversion of its draw list,
//                             kWarmFrames + kSteadyFrames frames. Its counters are the game's own:
//                             cpu_p50, cpu_p99, cpu_max (the main thread's CPU time, which other
//                             processes on a busy machine cannot add to; target as above), faults
//                             (minor page faults per steady frame, after kWarmFrames; target: 0)
//                             and max_faults
//   BM_HeadlessRunEnd/<runs>  the run-end frames of BM_RunEndFrame with no window or GPU;
//                             end_cpu_* and settle_cpu_* (p50, p99, max) as above
//
// Counters, milliseconds of UI pass + conversion unless named otherwise:
//   first             the very first frame (its glyphs are rasterised then)
//   early_max         the worst of frames 2-10
//   p50, p99, max     over all frames, the first included
//   worst_frame       the index of the worst frame after frame 10 (to find a periodic spike)
//   ui_p99, convert_p99  the two parts on their own
//   tick_faults       minor page faults of the main thread per frame over the second half of the
//                     frames, the whole tick: a software driver's present faults in pages of its
//                     own every frame (BM_HeadlessFrames counts the game's own)
// For BM_RunEndFrame: end_p50, end_p99 (of 50 run ends, the second worst), end_max; the same for
// the later results frame that takes the run's analyses in and adds the run to the history
// (settle_p50, settle_p99, settle_max), and settle_frames, the results frames a run end took until
// then, that one included.
//
// Needs a display: run it under xvfb-run, or with DISPLAY set. On a software driver (llvmpipe) the
// present waits for the rasteriser; that wait is not the frame's own work and is not counted.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drill/bot_aim.h"
#include "drill/run_params.h"
#include "drill/run_update.h"
#include "main/fonts.h"
#include "main/frame_tick.h"
#include "main/main_window.h"
#include "menu/app.h"
#include "menu/drill_start.h"
#include "menu/navigation.h"
#include "menu_app.h"
#include "temp_folder.h"
#include "vantleui-render/renderer.h"
#include "vantleui-window/window.h"

using namespace kavix;

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr int kFrames = 480;
constexpr int kEarlyFrames = 10;
constexpr int kRunEnds = 50;
constexpr int kWarmFrames = 240;
constexpr int kSteadyFrames = 480;
constexpr int kOpenings = 15;   // openings of a page measured
constexpr int kOpenFrames = 30; // frames on a page between switches
constexpr double kFrameStep = 1.0 / 60.0;  // seconds of page time per frame

using Clock = std::chrono::steady_clock;

long minor_faults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt;
}

double at(std::vector<double> v, double q) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One frame's figures.
struct FrameCost {
  double ui = 0;       // ms
  double convert = 0;  // ms
  double cpu = 0;      // ms of the main thread's CPU time over both (headless frames only)
  long faults = 0;     // minor page faults of the whole tick
  double own() const { return ui + convert; }
};

// Sets the frame tick's clocks so the next tick is `frame` frames of 1/60 s after start-up and one
// after the last, whatever the wall clock did, with the pointer at (x, y).
void step_clock(MainWindow& mw, long frame, float x, float y) {
  mw.mouse[0] = x;
  mw.mouse[1] = y;
  const Clock::time_point now = Clock::now();
  const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameStep));
  mw.last_frame = now - step;
  mw.started = now - step * frame;
}

// Frame i with the pointer gliding back and forth across the window every 240 frames.
template <class H>
FrameCost glide_frame(H& h, int i) {
  const float k = static_cast<float>(i % 240) / 239.0f;
  const float x = 400.0f + 1200.0f * (k < 0.5f ? 2.0f * k : 2.0f - 2.0f * k);
  return h.frame(x, 300.0f + 0.4f * x);
}

// The game's main window on a real window and renderer, the frame tick stepping 1/60 s of page
// time per frame whatever the wall clock did.
class Harness {
 public:
  static constexpr bool kThreadCpu = false;

  Harness(benchmark::State& state, App app) {
    std::string why;
    if (!window_system_start(&why)) {
      state.SkipWithError(("no window system: " + why).c_str());
      return;
    }
    window_ = window_create({.title = "frames", .width = kW, .height = kH, .visible = true, .decorated = false}, &why);
    if (window_ == nullptr) {
      state.SkipWithError(("no window: " + why).c_str());
      return;
    }
    std::optional<Renderer> r = renderer_create(window_surface_host(*window_), &why);
    if (!r) {
      state.SkipWithError(why.c_str());
      return;
    }
    mw_ = std::make_unique<MainWindow>(
        main_window_new(std::move(app), std::make_unique<FontStore>(load_fonts()), std::nullopt, 3.0f));
    mw_->window = window_;
    mw_->renderer = std::move(r);
    loop_.window = window_;
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;
  ~Harness() {
    if (mw_ && mw_->renderer) renderer_destroy(*mw_->renderer);
    mw_.reset();
    if (window_ != nullptr) window_destroy(window_);
  }

  bool ok() const { return mw_ != nullptr; }
  MainWindow& mw() { return *mw_; }
  App& app() { return mw_->app; }

  // One frame tick 1/60 s of page time after the last, the pointer at (x, y).
  FrameCost frame(float x, float y) {
    step_clock(*mw_, ++frames_, x, y);
    const long f0 = minor_faults();
    frame_tick(*mw_, loop_);
    return {.ui = mw_->last_ui_ms, .convert = mw_->renderer->timings.convert_ms, .faults = minor_faults() - f0};
  }
  FrameCost glide(int i) { return glide_frame(*this, i); }

 private:
  Window* window_ = nullptr;
  std::unique_ptr<MainWindow> mw_;
  EventLoop loop_;
  long frames_ = 0;
};

App app_with_runs(const bench::TempFolder& folder, Page page, std::size_t runs) {
  folder.as_appdata();
  unsetenv("KAVIX_DEMO");
  return bench::menu_app_with_runs(page, runs);
}

// Runs kFrames frames and reports the counters of the file's header.
void report_frames(benchmark::State& state, Harness& h) {
  std::vector<FrameCost> costs;
  costs.reserve(kFrames);
  for (auto _ : state)
    for (int i = 0; i < kFrames; ++i) costs.push_back(h.glide(i));

  std::vector<double> own, ui, convert;
  double early = 0, worst = -1;
  int worst_frame = -1;
  long faults = 0;
  for (std::size_t i = 0; i < costs.size(); ++i) {
    const FrameCost& c = costs[i];
    own.push_back(c.own());
    ui.push_back(c.ui);
    convert.push_back(c.convert);
    if (i >= 1 && i <= kEarlyFrames) early = std::max(early, c.own());
    if (i > kEarlyFrames && c.own() > worst) {
      worst = c.own();
      worst_frame = static_cast<int>(i);
    }
    if (i >= costs.size() / 2) faults += c.faults;
  }
  state.counters["first"] = costs.empty() ? -1 : costs.front().own();
  state.counters["early_max"] = early;
  state.counters["p50"] = at(own, 0.50);
  state.counters["p99"] = at(own, 0.99);
  state.counters["max"] = at(own, 1.0);
  state.counters["worst_frame"] = worst_frame;
  state.counters["ui_p99"] = at(ui, 0.99);
  state.counters["convert_p99"] = at(convert, 0.99);
  state.counters["tick_faults"] = static_cast<double>(faults) / static_cast<double>(costs.size() - costs.size() / 2);
}

void BM_Frames(benchmark::State& state) {
  const bench::TempFolder folder;
  Harness h(state, app_with_runs(folder, static_cast<Page>(state.range(0)), static_cast<std::size_t>(state.range(1))));
  if (!h.ok()) return;
  report_frames(state, h);
}
BENCHMARK(BM_Frames)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 20000, 100000}})
    ->ArgNames({"page", "runs"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_FramesKitSheet(benchmark::State& state) {
  const bench::TempFolder folder;
  Harness h(state, app_with_runs(folder, Page::Play, 0));
  if (!h.ok()) return;
  h.mw().sheet = "kit";
  report_frames(state, h);
}
BENCHMARK(BM_FramesKitSheet)->Iterations(1)->Unit(benchmark::kMillisecond);

// Counters <name>_p50, <name>_p99 and <name>_max of one figure of the frames.
template <class Figure>
void count_spread(benchmark::State& state, const std::string& name, const std::vector<FrameCost>& frames,
                  Figure figure) {
  std::vector<double> v;
  for (const FrameCost& c : frames) v.push_back(figure(c));
  state.counters[name + "_p50"] = at(v, 0.50);
  state.counters[name + "_p99"] = at(v, 0.99);
  state.counters[name + "_max"] = at(v, 1.0);
}

// Steps the run, bot-played, outside any frame until `left` seconds of it remain.
void fast_forward(App& app, float left) {
  Drill& d = *app.drill;
  const float end = run_params(d.def).time - left;
  const MoveKeys none = {0, 0, 0, 0};
  constexpr float kStep = 1.0f / 144.0f;  // a 144 Hz display's frames
  while (d.phase == RunPhase::Countdown || (d.phase == RunPhase::Running && d.clock < end)) {
    const std::vector<InputSample> shots = bot_aim(*app.demo_aimer, d, kStep);
    if (drill_update(d, kStep, shots, none, app.settings)) break;
  }
}

// kRunEnds runs of the first drill, each played by the bot to its last 0.1 s outside any frame and
// then frame by frame to its end; the frame the run ends on and the one after it.
template <class H>
void report_run_ends(benchmark::State& state, H& h) {
  App& app = h.app();
  for (int i = 0; i < 30; ++i) h.glide(i);  // the menu's own first frames out of the way
  std::vector<FrameCost> end_frames, settle_frames;
  long results_frames = 0;
  for (auto _ : state) {
    for (int run = 0; run < kRunEnds; ++run) {
      start_drill(app, 0);
      if (!app.drill) {
        state.SkipWithError("no drill to play");
        return;
      }
      state.SetLabel(app.drill->def.name);
      app.demo_aimer.emplace();
      fast_forward(app, 0.1f);
      for (int i = 0; i < 600 && app.drill->phase != RunPhase::Finished; ++i) {
        const FrameCost c = h.frame(960, 540);
        if (app.drill->phase == RunPhase::Finished) end_frames.push_back(c);
      }
      // The results frames until one takes the run's analyses in.
      for (int i = 0; i < 600 && app.run_end; ++i) {
        const FrameCost c = h.frame(960, 540);
        ++results_frames;
        if (!app.run_end) settle_frames.push_back(c);
      }
      leave_drill(app);
      app.demo_aimer.reset();
      for (int i = 0; i < 10; ++i) h.glide(i);
    }
  }
  const auto own = [](const FrameCost& c) { return c.own(); };
  count_spread(state, "end", end_frames, own);
  count_spread(state, "settle", settle_frames, own);
  state.counters["runs_ended"] = static_cast<double>(end_frames.size());
  state.counters["settle_frames"] =
      settle_frames.empty() ? -1 : static_cast<double>(results_frames) / static_cast<double>(settle_frames.size());
  if (!H::kThreadCpu) return;
  const auto cpu = [](const FrameCost& c) { return c.cpu; };
  count_spread(state, "end_cpu", end_frames, cpu);
  count_spread(state, "settle_cpu", settle_frames, cpu);
}

void BM_RunEndFrame(benchmark::State& state) {
  const bench::TempFolder folder;
  Harness h(state, app_with_runs(folder, Page::Play, static_cast<std::size_t>(state.range(0))));
  if (!h.ok()) return;
  report_run_ends(state, h);
}
BENCHMARK(BM_RunEndFrame)->Arg(0)->Arg(20000)->Arg(100000)->ArgName("runs")->Iterations(1)->Unit(benchmark::kMillisecond);

// The frame tick as the game runs it, minus the window and the GPU, then the conversion of its
// draw list: what is left is the game's own work, every page it faults in is the game's, and its
// thread CPU time is what other processes on a busy machine cannot add to.
class Headless {
 public:
  static constexpr bool kThreadCpu = true;

  explicit Headless(App app)
      : mw_(main_window_new(std::move(app), std::make_unique<FontStore>(load_fonts()), std::nullopt, 3.0f)) {}

  App& app() { return mw_.app; }

  FrameCost frame(float x, float y) {
    return frame(x, y, [] {});
  }
  // A frame whose tick begins with `first` (a click's effect, say), timed with it.
  template <class First>
  FrameCost frame(float x, float y, First first) {
    step_clock(mw_, ++frames_, x, y);
    const long f0 = minor_faults();
    const double c0 = thread_cpu_ms();
    const Clock::time_point t0 = Clock::now();
    first();
    frame_tick(mw_, loop_);
    const Clock::time_point t1 = Clock::now();
    renderer_convert(converter_, mw_.draw_list.cmds.data(), mw_.draw_list.cmds.size());
    const Clock::time_point t2 = Clock::now();
    return {.ui = ms(t1 - t0), .convert = ms(t2 - t1), .cpu = thread_cpu_ms() - c0, .faults = minor_faults() - f0};
  }
  FrameCost glide(int i) { return glide_frame(*this, i); }

 private:
  MainWindow mw_;
  EventLoop loop_;
  Renderer converter_;  // never created: it only converts
  long frames_ = 0;
};

void BM_HeadlessFrames(benchmark::State& state) {
  const bench::TempFolder folder;
  Headless h(app_with_runs(folder, static_cast<Page>(state.range(0)), static_cast<std::size_t>(state.range(1))));
  std::vector<FrameCost> costs;
  costs.reserve(kWarmFrames + kSteadyFrames);
  for (auto _ : state)
    for (int i = 0; i < kWarmFrames + kSteadyFrames; ++i) costs.push_back(h.glide(i));
  std::vector<double> own, cpu;
  long total = 0, most = 0;
  for (std::size_t i = 0; i < costs.size(); ++i) {
    own.push_back(costs[i].own());
    cpu.push_back(costs[i].cpu);
    if (i < kWarmFrames) continue;
    total += costs[i].faults;
    most = std::max(most, costs[i].faults);
  }
  state.counters["p99"] = at(own, 0.99);
  state.counters["cpu_p50"] = at(cpu, 0.50);
  state.counters["cpu_p99"] = at(cpu, 0.99);
  state.counters["cpu_max"] = at(cpu, 1.0);
  state.counters["faults"] = static_cast<double>(total) / kSteadyFrames;
  state.counters["max_faults"] = static_cast<double>(most);
}
BENCHMARK(BM_HeadlessFrames)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 20000, 100000}})
    ->ArgNames({"page", "runs"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Openings of a page in a settled app. First every page is visited once, as a session that has been
// about has done (each page's glyphs are rasterised then: the target page's first visit is
// glyph_visit_cpu); then kOpenings times: off to another page for a while, a run joins the history
// there (as one ends, so whatever a page keeps of the history is out of date), and back: the frame
// that opens the page, the switch itself (go_to_page) included.
void BM_HeadlessPageOpen(benchmark::State& state) {
  const auto page = static_cast<Page>(state.range(0));
  const auto runs = static_cast<std::size_t>(state.range(1));
  const bench::TempFolder folder;
  Headless h(app_with_runs(folder, Page::Play, runs));
  App& app = h.app();
  const Page away = page == Page::Settings ? Page::Play : Page::Settings;
  std::vector<FrameCost> opens;
  FrameCost glyph_visit;
  int i = 0;
  for (auto _ : state) {
    for (std::size_t p = 0; p < kPageCount; ++p) {
      const FrameCost c = h.frame(960, 540, [&] { go_to_page(app, static_cast<Page>(p), true); });
      if (static_cast<Page>(p) == page) glyph_visit = c;
      for (int k = 0; k < kOpenFrames; ++k) h.glide(i++);
    }
    for (int n = 0; n < kOpenings; ++n) {
      go_to_page(app, away, true);
      for (int k = 0; k < kOpenFrames; ++k) h.glide(i++);
      const DrillDef& d = app.drills[static_cast<std::size_t>(n) % app.drills.size()];
      app.settings.runs.push_back(bench::history_run(runs + static_cast<std::size_t>(n), d.name, d.skill));
      opens.push_back(h.frame(960, 540, [&] { go_to_page(app, page, true); }));
      for (int k = 0; k < kOpenFrames; ++k) h.glide(i++);
    }
  }
  const auto cpu = [](const FrameCost& c) { return c.cpu; };
  count_spread(state, "open_cpu", opens, cpu);
  state.counters["glyph_visit_cpu"] = glyph_visit.cpu;
}
BENCHMARK(BM_HeadlessPageOpen)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 20000, 100000}})
    ->ArgNames({"page", "runs"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_HeadlessRunEnd(benchmark::State& state) {
  const bench::TempFolder folder;
  Headless h(app_with_runs(folder, Page::Play, static_cast<std::size_t>(state.range(0))));
  report_run_ends(state, h);
}
BENCHMARK(BM_HeadlessRunEnd)->Arg(0)->Arg(20000)->Arg(100000)->ArgName("runs")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
