// Player store speed: loading and saving a settings file with 20,000 runs (targets: 25 ms
// each), and what asking for a save costs the frame that asks (target: under 2 ms; a settled
// ask during a drag, next to nothing).
//
// Every run carries all eleven aim features, the longest line the history can hold in practice.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "store/settings_file.h"
#include "store/settings_saver.h"

using namespace kavix;

namespace {

constexpr std::size_t kRuns = 20000;

Settings make_settings(std::size_t runs) {
  static const char* const kDrills[] = {"Voduderu",       "Smooth Strafe", "Reactive Track",
                                        "Counter-Strafe", "Go / No-Go",    "Corner Flicks Extended"};
  static const char* const kSkills[] = {"Clicking", "Tracking",  "Switching",
                                        "Reaction", "Precision", "Movement"};
  Settings s;
  s.player_id = "00112233445566778899aabbccddeeff";
  s.runs.reserve(runs);
  for (std::size_t i = 0; i < runs; ++i) {
    RunRecord r;
    r.drill = kDrills[i % 6];
    r.skill = kSkills[i % 6];
    r.score = static_cast<std::int64_t>(1000 + i * 37 % 50000);
    r.when_unix = 1700000000 + i * 600;
    r.accuracy = static_cast<float>(i % 1000) / 1000.0f;
    r.hits = static_cast<std::uint32_t>(i % 90);
    r.misses = static_cast<std::uint32_t>(i % 13);
    r.rating = static_cast<float>(i % 899) / 100.0f;
    for (std::size_t f = 0; f < kAimFeatureCount; ++f)
      r.features.*kAimFeatureMembers[f] =
          static_cast<float>((i * 7919 + f * 104729) % 100000) / 37.0f - 300.0f;
    s.runs.push_back(std::move(r));
  }
  return s;
}

// Points APPDATA at a fresh temporary folder for the whole program.
const std::filesystem::path& bench_folder() {
  static const std::filesystem::path root = [] {
    char pattern[] = "/tmp/kavix-bench-XXXXXX";
    const std::filesystem::path p = mkdtemp(pattern);
    setenv("APPDATA", p.c_str(), 1);
    return p;
  }();
  return root;
}

const Settings& history() {
  static const Settings s = make_settings(kRuns);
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

// The frame's cost of asking while the saver is free: one copy of the settings, handed over.
void BM_RequestSaveIdle20k(benchmark::State& state) {
  bench_folder();
  Settings s = history();
  SettingsSaver saver;
  for (auto _ : state) {
    state.PauseTiming();
    flush_saves(saver, s);  // the saver is idle when the frame asks
    s.volume = s.volume > 0.5f ? 0.25f : 0.75f;
    state.ResumeTiming();
    request_save(saver, s);
  }
  flush_saves(saver, s);
}
BENCHMARK(BM_RequestSaveIdle20k)->Unit(benchmark::kMicrosecond)->Iterations(50);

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
