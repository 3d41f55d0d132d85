// Start-up against its floor, side by side in one run: Kavix and bench_start_floor (a bare SDL2 + GL
// program that opens the same window, clears once and presents) are started alternately kStarts
// times each, and the moments each reports (KAVIX_START_REPORT, main/start_report.h) are timed from
// just before the spawn:
//
//   content  the first frame with content (the intro's first frame); target: at most 1.3 x the
//            floor's one frame
//   text     the first frame with text (the intro's first status line)
//   menu     the Play page's first frame after a key skipped the intro: from the first frame on,
//            Escape is pressed every 25 ms through xdotool, as an impatient player would
//
// with a history of 0, 20,000 or 100,000 runs in the data folder (the argument). Counters, in
// milliseconds: the median of each moment (floor_ms, content_ms, text_ms, menu_ms), its spread as
// the 10th and 90th percentiles (*_p10, *_p90), and each Kavix moment over the floor's median
// (*_ratio); starts that never reached a moment within 30 s are counted apart (failed,
// floor_failed) and left out of the medians.
//
// Sound starts as on a player's machine: the children get no SDL_AUDIODRIVER, so SDL picks the
// system's driver and device. The label says which driver that was here and whether it opened a
// device; without one (no sound card) Kavix runs on without sound, as it would for a player.
//
// Needs a display and xdotool: run it under xvfb-run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "history.h"
#include "platform/audio_out.h"
#include "store/settings_file.h"
#include "temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStarts = 24;
constexpr auto kGiveUp = std::chrono::seconds(30);

enum Moment { kContent, kText, kMenu, kMoments };
constexpr std::array<const char*, kMoments> kMomentNames = {"content", "text", "menu"};

// Milliseconds from the spawn to each moment; negative: not reached.
using Moments = std::array<double, kMoments>;

// The program's environment: this process's, without a sound driver of its own choosing and
// without the variables the start sets, plus `extra`.
std::vector<std::string> child_environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env = extra;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with("SDL_AUDIODRIVER=") || entry.starts_with("KAVIX_START_REPORT=") ||
        entry.starts_with("APPDATA=") || entry.starts_with("KAVIX_DEMO="))
      continue;
    env.emplace_back(entry);
  }
  return env;
}

pid_t spawn(const std::vector<std::string>& argv_text, std::vector<std::string> env) {
  std::vector<char*> argv;
  for (const std::string& a : argv_text) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv_text.front().c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

void end_process(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// The moments in the report file so far, as steady-clock nanoseconds (0: not yet).
std::array<long long, kMoments> read_report(const fs::path& report) {
  std::array<long long, kMoments> at{};
  std::ifstream in(report);
  std::string name;
  long long ns = 0;
  while (in >> name >> ns)
    for (int m = 0; m < kMoments; ++m)
      if (name == kMomentNames[m]) at[m] = ns;
  return at;
}

// Starts the program once and waits for its moments up to `last`; with `skip`, presses Escape
// from the first frame on until the menu shows.
Moments start_once(const std::string& program, const fs::path& report, const std::vector<std::string>& extra,
                   Moment last, bool skip) {
  fs::remove(report);
  std::vector<std::string> env = child_environment(extra);
  env.push_back("KAVIX_START_REPORT=" + report.string());
  const Clock::time_point start = Clock::now();
  pid_t pid = spawn({program}, env);
  pid_t presser = -1;
  Moments out;
  out.fill(-1);
  if (pid <= 0) return out;
  std::array<long long, kMoments> at{};
  while (Clock::now() - start < kGiveUp) {
    at = read_report(report);
    if (at[last] != 0) break;
    if (skip && presser <= 0 && at[kContent] != 0)
      presser = spawn({"xdotool", "key", "--delay", "25", "--repeat", "1200", "Escape"}, child_environment({}));
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      at = read_report(report);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  end_process(presser);
  end_process(pid);
  for (int m = 0; m < kMoments; ++m) {
    if (at[m] == 0) continue;
    const auto moment = Clock::time_point(std::chrono::nanoseconds(at[m]));
    out[m] = std::chrono::duration<double, std::milli>(moment - start).count();
  }
  return out;
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// The median and spread of one moment's reached starts, as counters named after it.
void report_moment(benchmark::State& state, const std::string& name, const std::vector<double>& ms) {
  state.counters[name + "_ms"] = percentile(ms, 0.5);
  state.counters[name + "_p10"] = percentile(ms, 0.1);
  state.counters[name + "_p90"] = percentile(ms, 0.9);
}

// Which sound driver a start gets here, and whether it opens a device.
std::string sound_here() {
  unsetenv("SDL_AUDIODRIVER");
  if (!kavix::load_audio_driver()) return "audio: no driver loads, Kavix runs without sound";
  const std::string driver = kavix::current_audio_driver();
  const kavix::AudioOut out = kavix::open_audio_out();
  if (out.device == 0) return "audio: " + driver + ", no device (no sound card), Kavix runs without sound";
  kavix::close_audio_out(out);
  return "audio: " + driver + " with a device";
}

void BM_Startup(benchmark::State& state) {
  static const std::string sound = sound_here();
  const std::size_t runs = static_cast<std::size_t>(state.range(0));
  const kavix::bench::TempFolder folder;
  folder.as_appdata();
  if (runs > 0 && kavix::save_settings(kavix::bench::make_history(runs)) != kavix::SaveError::None) {
    state.SkipWithError("the history could not be written");
    return;
  }
  const fs::path report = folder.path() / "report.txt";
  const std::vector<std::string> env = {"APPDATA=" + folder.path().string()};
  std::vector<double> floor_ms;
  std::array<std::vector<double>, kMoments> kavix_ms;
  int failed = 0, floor_failed = 0;
  for (auto _ : state) {
    for (int i = 0; i < kStarts; ++i) {
      const Moments f = start_once(KAVIX_START_FLOOR, report, env, kContent, false);
      if (f[kContent] < 0) ++floor_failed;
      else floor_ms.push_back(f[kContent]);
      const Moments k = start_once(KAVIX_EXE, report, env, kMenu, true);
      if (k[kContent] < 0 || k[kText] < 0 || k[kMenu] < 0) ++failed;
      for (int m = 0; m < kMoments; ++m)
        if (k[m] >= 0) kavix_ms[m].push_back(k[m]);
    }
  }
  report_moment(state, "floor", floor_ms);
  const double floor = percentile(floor_ms, 0.5);
  for (int m = 0; m < kMoments; ++m) {
    report_moment(state, kMomentNames[m], kavix_ms[m]);
    state.counters[std::string(kMomentNames[m]) + "_ratio"] = floor > 0 ? percentile(kavix_ms[m], 0.5) / floor : -1;
  }
  state.counters["failed"] = failed;
  state.counters["floor_failed"] = floor_failed;
  state.SetLabel(sound);
}
BENCHMARK(BM_Startup)->Arg(0)->Arg(20000)->Arg(100000)->ArgName("runs")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
