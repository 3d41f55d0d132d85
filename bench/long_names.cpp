// A drill with a long name in drills.cfg: one menu frame's UI pass (app_frame into a fresh draw
// list, the real fonts with their glyphs cached, 1920 × 1080, 300 runs of history) on the
// Leaderboard and Progress pages with that drill shown, for a name of 12 characters and for one of
// 1,000,000 (a drills file's whole room). drills.cfg is written and read as the program reads it,
// so the pages get the name as the file's reader keeps it.
//
// BM_LongRunSkill/chars:<n>: the Progress page showing a drill with 20 runs among the 300 whose
// run lines store a skill of n characters (12, or 1,000,000), each read from its line as the game
// reads its history.
//
// Each reports the 50th and 99th percentile of the pass in microseconds over 600 frames after 240
// that settle the springs, in the main thread's own CPU time (cpu_*: what the pass costs, whatever
// else the machine runs) and in wall time (wall_*). Target: the long text costs no more than the
// short one.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/api_client.h"
#include "drill/builtin_drills.h"
#include "drill/drills_file.h"
#include "kit/widget_behaviour.h"
#include "main/fonts.h"
#include "menu_app.h"
#include "platform/files.h"
#include "store/run_index.h"
#include "store/run_record.h"
#include "temp_folder.h"

using namespace kavix;

namespace {

double thread_cpu_us() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

std::size_t ui_pass(App& app, FontStore& fonts, int frame) {
  FrameInput in;
  in.view_size[0] = 1920;
  in.view_size[1] = 1080;
  in.dt = 1.0f / 60.0f;
  in.time = static_cast<float>(frame) / 60.0f;
  DrawList dl;
  dl.measurer = &fonts;
  begin_widget_frame(app.anims);
  app_frame(app, dl, in);
  benchmark::DoNotOptimize(dl.cmds.data());
  return dl.cmds.size();
}

// The allocator keeps what it frees, so that every case's fresh draw lists reuse memory alike
// (otherwise a case that happened to free a large block early keeps its heap and the others fault
// their lists' pages in each frame): the passes compare the pages' own work.
void keep_freed_memory() {
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
}

// 240 passes that settle the springs, then one pass per iteration, timed; the percentiles and the
// pass's command count as counters.
void time_passes(benchmark::State& state, App& app, FontStore& fonts) {
  for (int i = 0; i < 240; ++i) ui_pass(app, fonts, i);
  std::vector<double> cpu, wall;
  std::size_t cmds = 0;
  int frame = 240;
  for (auto _ : state) {
    const double cpu0 = thread_cpu_us();
    const auto start = std::chrono::steady_clock::now();
    cmds = ui_pass(app, fonts, frame++);
    wall.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    cpu.push_back(thread_cpu_us() - cpu0);
  }
  for (auto& [name, us] : {std::pair{"cpu", &cpu}, std::pair{"wall", &wall}}) {
    std::sort(us->begin(), us->end());
    const auto at = [&](double q) { return (*us)[static_cast<std::size_t>(q * static_cast<double>(us->size() - 1))]; };
    state.counters[std::string(name) + "_p50_us"] = at(0.50);
    state.counters[std::string(name) + "_p99_us"] = at(0.99);
  }
  state.counters["cmds"] = static_cast<double>(cmds);
}

void BM_LongDrillName(benchmark::State& state) {
  keep_freed_memory();
  const bench::TempFolder folder;
  folder.as_appdata();
  unsetenv("KAVIX_DEMO");
  set_api_demo_mode(true);  // the Leaderboard page's requests never leave the machine
  const std::string name = "Long " + std::string(static_cast<std::size_t>(state.range(1)) - 5, 'n');
  const std::string drills = std::string(builtin_drills_text()) + "\n[" + name + "]\nskill = Clicking\n";
  const std::optional<std::filesystem::path> path = drills_cfg_path();
  if (!path || !ensure_folder(path->parent_path(), FileAccess::Normal) || !write_file_atomic(*path, drills)) {
    state.SkipWithError("drills.cfg not written");
    return;
  }
  FontStore fonts = load_fonts();
  font_store_begin_frame(fonts, 1.0f);
  App app = bench::menu_app_with_runs(static_cast<Page>(state.range(0)), 300);
  app.board_drill = app.progress_drill = app.drills.size() - 1;
  if (app.drills.back().name.substr(0, 5) != "Long ") {
    state.SkipWithError("the long drill was not loaded");
    return;
  }

  time_passes(state, app, fonts);
  state.counters["name_chars"] = static_cast<double>(app.drills.back().name.size());
}
BENCHMARK(BM_LongDrillName)
    ->ArgsProduct({{static_cast<int>(Page::Leaderboard), static_cast<int>(Page::Progress)}, {12, 1'000'000}})
    ->ArgNames({"page", "chars"})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

void BM_LongRunSkill(benchmark::State& state) {
  keep_freed_memory();
  const bench::TempFolder folder;
  folder.as_appdata();
  unsetenv("KAVIX_DEMO");
  FontStore fonts = load_fonts();
  font_store_begin_frame(fonts, 1.0f);
  App app = bench::menu_app_with_runs(Page::Progress, 300);
  const std::string drill = app.drills.at(app.progress_drill).name;
  const std::string skill = "Long " + std::string(static_cast<std::size_t>(state.range(0)) - 5, 's');
  for (std::size_t i = 0; i < 20; ++i) {
    std::optional<RunRecord> run = parse_run_line(format_run_line(bench::history_run(300 + i, drill, skill)));
    if (!run) {
      state.SkipWithError("a run line did not read back");
      return;
    }
    app.settings.runs.push_back(std::move(*run));
  }
  run_index(app.settings);  // the index takes in the added runs, as a history read anew has them
  time_passes(state, app, fonts);
  state.counters["skill_chars"] = static_cast<double>(app.settings.runs.back().skill.size());
}
BENCHMARK(BM_LongRunSkill)->Arg(12)->Arg(1'000'000)->ArgName("chars")->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
