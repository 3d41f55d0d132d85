// Start-up against its floor, side by side in one run: the time from exec to the first content
// frame of Kavix (KAVIX_START_REPORT) and from exec to the one cleared frame of bench_start_floor,
// each started alternately kStarts times in a fresh data folder (target: Kavix at most 1.3 x the
// floor), and the same with 0, 20,000 and 100,000 stored runs in turn (target: the ratio does not
// grow with the history). Needs a display: run it under xvfb-run, or with DISPLAY set. The
// counters are medians.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "history.h"
#include "store/settings_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kStarts = 24;

// Starts program with extra environment entries, waits for its report file (or its end); the
// milliseconds from just before the spawn to the reported present, or a negative value.
double exec_to_first_frame_ms(const std::string& program, const fs::path& report, const std::vector<std::string>& extra) {
  fs::remove(report);
  std::vector<std::string> env = extra;
  env.push_back("KAVIX_START_REPORT=" + report.string());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  // Kavix keeps running: end it once its report is there.
  long long ns = 0;
  for (int waited = 0; waited < 30000; waited += 2) {
    std::ifstream in(report);
    if (in >> ns) break;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      std::ifstream again(report);
      again >> ns;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (ns == 0) return -1;
  const auto present = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns));
  return std::chrono::duration<double, std::milli>(present - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

// One side of a side-by-side start: a program and the environment it starts with.
struct Start {
  std::string program;
  std::vector<std::string> env;
};

// Starts a and b alternately kStarts times each and reports their medians as <a_name>_ms and
// kavix_ms (b), and b's over a's as ratio.
void start_side_by_side(benchmark::State& state, const fs::path& dir, const char* a_name, const Start& a,
                        const Start& b) {
  const fs::path report = dir / "report.txt";
  std::vector<double> a_ms, b_ms;
  for (auto _ : state) {
    for (int i = 0; i < kStarts; ++i) {
      a_ms.push_back(exec_to_first_frame_ms(a.program, report, a.env));
      b_ms.push_back(exec_to_first_frame_ms(b.program, report, b.env));
    }
  }
  const double f = median(a_ms), k = median(b_ms);
  state.counters[std::string(a_name) + "_ms"] = f;
  state.counters["kavix_ms"] = k;
  state.counters["ratio"] = f > 0 ? k / f : -1;
}

void BM_StartupAgainstFloor(benchmark::State& state) {
  char pattern[] = "/tmp/kavix-bench-start-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const std::vector<std::string> env = {"APPDATA=" + dir.string(), "SDL_AUDIODRIVER=dummy"};
  start_side_by_side(state, dir, "floor", {KAVIX_START_FLOOR, env}, {KAVIX_EXE, env});
  fs::remove_all(dir);
}
BENCHMARK(BM_StartupAgainstFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

// The start against the floor at 0, 20,000 and 100,000 stored runs, side by side: the floor and
// the three data folders are started in turn, kStarts rounds, so a drift in the machine's load
// reaches every figure alike. The run history is read on a worker behind the first frames, so the
// first content frame does not wait for it (target: every ratio at most 1.3, and the ratio at
// 100,000 runs no higher than with none). Counters: floor_ms, runs_<n>_ms and ratio_<n> (medians of
// the starts that reported a frame), failed (starts that never did, left out of the medians).
void BM_StartupByHistoryLength(benchmark::State& state) {
  char pattern[] = "/tmp/kavix-bench-start-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const fs::path report = dir / "report.txt";
  constexpr std::size_t kLengths[] = {0, 20000, 100000};
  std::vector<Start> kavix;
  bool written = true;
  for (const std::size_t runs : kLengths) {
    const fs::path data = dir / std::to_string(runs);
    fs::create_directories(data);
    setenv("APPDATA", data.c_str(), 1);
    if (runs > 0) written = written && kavix::save_settings(kavix::bench::make_history(runs)) == kavix::SaveError::None;
    kavix.push_back({KAVIX_EXE, {"APPDATA=" + data.string(), "SDL_AUDIODRIVER=dummy"}});
  }
  if (!written) {
    state.SkipWithError("the history could not be written");
    fs::remove_all(dir);
    return;
  }
  const Start floor{KAVIX_START_FLOOR, {"APPDATA=" + dir.string(), "SDL_AUDIODRIVER=dummy"}};
  std::vector<double> floor_ms;
  std::vector<std::vector<double>> kavix_ms(kavix.size());
  int failed = 0;
  const auto keep = [&failed](std::vector<double>& into, double ms) {
    if (ms < 0) ++failed;
    else into.push_back(ms);
  };
  for (auto _ : state) {
    for (int i = 0; i < kStarts; ++i) {
      keep(floor_ms, exec_to_first_frame_ms(floor.program, report, floor.env));
      for (std::size_t k = 0; k < kavix.size(); ++k)
        keep(kavix_ms[k], exec_to_first_frame_ms(kavix[k].program, report, kavix[k].env));
    }
  }
  const double f = median(floor_ms);
  state.counters["floor_ms"] = f;
  for (std::size_t k = 0; k < kavix.size(); ++k) {
    const std::string n = std::to_string(kLengths[k] / 1000) + (kLengths[k] > 0 ? "k" : "");
    const double ms = median(kavix_ms[k]);
    state.counters["runs_" + n + "_ms"] = ms;
    state.counters["ratio_" + n] = f > 0 && ms > 0 ? ms / f : -1;
  }
  state.counters["failed"] = failed;
  fs::remove_all(dir);
}
BENCHMARK(BM_StartupByHistoryLength)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
