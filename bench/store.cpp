// Player store speed: loading and saving a settings file with 20,000 runs (targets: 25 ms
// each; the first load in a fresh process, 20 ms), and what asking for a save costs the frame
// that asks as a finished run does (its worst ask too) (target: at most 0.5 ms; a settled ask
// during a drag, next to nothing).
//
// Every run carries all eleven aim features, the longest line the history can hold in practice.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <filesystem>

#include "store/settings_file.h"
#include "store/settings_saver.h"
#include "history.h"
#include "temp_folder.h"

using namespace kavix;

namespace {

constexpr std::size_t kRuns = 20000;

// A fresh temporary folder as APPDATA for the whole program, removed when the program ends.
const std::filesystem::path& bench_folder() {
  static const bench::TempFolder folder;
  static const std::filesystem::path& path = folder.as_appdata().path();
  return path;
}

const Settings& history() {
  static const Settings s = bench::make_history(kRuns);
  return s;
}

void BM_LoadSettings20k(benchmark::State& state) {
  bench_folder();
  save_settings(history());
  const auto path = *settings_path();
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  for (auto _ : state) {
    Settings s = load_settings_from(path);
    benchmark::DoNotOptimize(s.runs.data());
  }
}
BENCHMARK(BM_LoadSettings20k)->Unit(benchmark::kMillisecond);

void BM_SaveSettings20k(benchmark::State& state) {
  bench_folder();
  for (auto _ : state) save_settings(history());
}
BENCHMARK(BM_SaveSettings20k)->Unit(benchmark::kMillisecond);

void BM_FormatSettings20k(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(format_settings(history()));
}
BENCHMARK(BM_FormatSettings20k)->Unit(benchmark::kMillisecond);

// The disk's share of a save: the atomic replace (temporary file, fsync, rename) of the same text.
void BM_WriteSettingsFile20k(benchmark::State& state) {
  bench_folder();
  const std::string text = format_settings(history());
  const auto path = *settings_path();
  for (auto _ : state) write_settings_file(take_save_sequence(), path, text);
}
BENCHMARK(BM_WriteSettingsFile20k)->Unit(benchmark::kMillisecond);

// The frame's cost of asking while the saver is free, as a finished run asks: the run appended,
// then the copy handed over (the settings but their runs, and the new run). The frame feels the
// worst ask, so the worst is reported beside the mean.
void BM_RequestSaveIdle20k(benchmark::State& state) {
  bench_folder();
  Settings s = history();
  SettingsSaver saver;
  warm_saver(saver, s);  // as app_new does at start-up
  double worst_us = 0, worst_cpu_us = 0;
  for (auto _ : state) {
    flush_saves(saver, s);  // the saver is idle when the frame asks
    s.runs.push_back(s.runs[s.runs.size() % kRuns]);
    s.runs.back().when_unix = 1800000000 + s.runs.size();
    timespec cpu0{}, cpu1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    const auto start = std::chrono::steady_clock::now();
    request_save(saver, s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    if (seconds * 1e6 > worst_us) worst_cpu_us = static_cast<double>(cpu1.tv_sec - cpu0.tv_sec) * 1e6 + static_cast<double>(cpu1.tv_nsec - cpu0.tv_nsec) / 1e3;
    worst_us = std::max(worst_us, seconds * 1e6);
    state.SetIterationTime(seconds);
  }
  flush_saves(saver, s);
  state.counters["worst_us"] = worst_us;
  state.counters["worst_cpu_us"] = worst_cpu_us;
}
BENCHMARK(BM_RequestSaveIdle20k)->Unit(benchmark::kMicrosecond)->Iterations(50)->UseManualTime();

// The load at start-up is the first in its process: cold allocator, cold caches, a file not yet
// parsed. This program is started again for each sample, and that process does nothing but one
// load: --first-load, the whole load (target: 20 ms); --start-load, the part the first frame waits
// for (the file's start up to its runs; the rest is read behind the first frames), which a longer
// history must not make longer. faults: the page faults of such a whole process, its start
// included (a fresh page costs a fault each, and on a virtual machine a dear one).
void first_in_process(benchmark::State& state, const char* mode) {
  bench_folder();
  save_settings(history());
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string cmd = "'" + exe + "' " + mode + " '" + settings_path()->string() + "'";
  double faults = 0;
  for (auto _ : state) {
    double ms = -1, runs = 0, process_faults = 0;
    if (std::FILE* out = popen(cmd.c_str(), "r")) {
      if (std::fscanf(out, "%lf %lf %lf", &ms, &runs, &process_faults) != 3) ms = -1;
      pclose(out);
    }
    if (ms < 0) {
      state.SkipWithError("the first-load process failed");
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    faults = std::max(faults, process_faults);
  }
  state.counters["faults"] = faults;
}
void BM_LoadSettingsFirstInProcess20k(benchmark::State& state) { first_in_process(state, "--first-load"); }
void BM_StartUpLoadFirstInProcess20k(benchmark::State& state) { first_in_process(state, "--start-load"); }
BENCHMARK(BM_LoadSettingsFirstInProcess20k)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_StartUpLoadFirstInProcess20k)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The frame's cost of asking while the saver is still writing: the ask is only remembered.
void BM_RequestSaveBusy20k(benchmark::State& state) {
  bench_folder();
  Settings s = history();
  SettingsSaver saver;
  for (auto _ : state) {
    request_save(saver, s);
    pump_saves(saver, s);
  }
  flush_saves(saver, s);
}
BENCHMARK(BM_RequestSaveBusy20k)->Unit(benchmark::kMicrosecond);

// A dragged slider: an edit every frame asks for a settled save; the frame pays for noting the
// time only, and the copy is handed over once, after the drag.
void BM_RequestSettledSaveDuringDrag20k(benchmark::State& state) {
  bench_folder();
  Settings s = history();
  SettingsSaver saver;
  for (auto _ : state) {
    s.volume = s.volume > 0.5f ? 0.25f : 0.75f;
    request_settled_save(saver, s);
    pump_saves(saver, s);
  }
  flush_saves(saver, s);
}
BENCHMARK(BM_RequestSettledSaveDuringDrag20k)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // One load in a process of its own: its milliseconds, the runs it read and the process's faults.
  if (argc == 3 && (std::string_view(argv[1]) == "--first-load" || std::string_view(argv[1]) == "--start-load")) {
    const bool whole = std::string_view(argv[1]) == "--first-load";
    const auto start = std::chrono::steady_clock::now();
    const std::size_t runs =
        whole ? load_settings_from(argv[2]).runs.size() : load_settings_deferring_runs_from(argv[2]).run_lines.values.size();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %zu %ld\n", ms, runs, usage.ru_minflt + usage.ru_majflt);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
