// What building the application state costs at start-up beyond reading the settings: app_new
// with a 20,000-run history against load_settings of the same file. The difference (the drills
// file, the clocks, the state itself) should stay small beside the settings load.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "drill/drills_file.h"
#include "menu/app.h"
#include "store/settings_file.h"

using namespace kavix;

namespace {

constexpr std::size_t kRuns = 20000;

// APPDATA in a fresh temporary folder holding a settings file of kRuns runs and the drills file.
void prepare_folder() {
  static const bool ready = [] {
    char pattern[] = "/tmp/kavix-bench-app-XXXXXX";
    static const std::filesystem::path root = mkdtemp(pattern);
    setenv("APPDATA", root.c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(root, ec);
    });
    unsetenv("KAVIX_DEMO");
    Settings s;
    s.player_id = "00112233445566778899aabbccddeeff";
    for (std::size_t i = 0; i < kRuns; ++i) {
      RunRecord r;
      r.drill = i % 2 ? "Voduderu" : "Smooth Strafe";
      r.skill = i % 2 ? "Clicking" : "Tracking";
      r.score = static_cast<std::int64_t>(1000 + i * 37 % 50000);
      r.when_unix = 1700000000 + i * 600;
      r.accuracy = 0.5f;
      r.rating = static_cast<float>(i % 899) / 100.0f;
      for (std::size_t f = 0; f < kAimFeatureCount; ++f) r.features.*kAimFeatureMembers[f] = 1.5f + f;
      s.runs.push_back(r);
    }
    save_settings(s);
    load_drills();  // writes the drills file
    return true;
  }();
  benchmark::DoNotOptimize(ready);
}

void BM_LoadSettings20k(benchmark::State& state) {
  prepare_folder();
  for (auto _ : state) benchmark::DoNotOptimize(load_settings());
}
BENCHMARK(BM_LoadSettings20k)->Unit(benchmark::kMillisecond);

void BM_AppNew20k(benchmark::State& state) {
  prepare_folder();
  for (auto _ : state) benchmark::DoNotOptimize(app_new());
}
BENCHMARK(BM_AppNew20k)->Unit(benchmark::kMillisecond);

}  // namespace
