#pragma once
// The real program run by a test on a display of its own (private_xvfb.h), with its data in the
// test's folder and sound off, and what the test reads back: the runs in the settings file and
// the pixels of the screen.
//
// The program's frames cannot be counted from outside, so a test waits for what it looks for
// (wait_until.h): a run line in the settings file, a pixel that shows a page. The screen is small
// (kProgramScreen), so a loaded machine drawing it in software still runs the frames quickly.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "main/main_window.h"
#include "private_xvfb.h"
#include "vantleui-render/geometry.h"
#include "wait_until.h"

extern char** environ;

namespace kavix_test {

inline std::string read_all(const std::filesystem::path& p) {
  std::ifstream f(p);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The drill names of the run lines ("run=...", the drill is the sixth part), oldest first.
inline std::vector<std::string> run_drills(const std::filesystem::path& cfg) {
  std::istringstream lines(read_all(cfg));
  std::vector<std::string> out;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("run=", 0) != 0) continue;
    std::vector<std::string> parts;
    std::stringstream ss(line.substr(4));
    for (std::string part; std::getline(ss, part, ',');) parts.push_back(part);
    if (parts.size() > 5) out.push_back(parts[5]);
  }
  return out;
}

// Runs of drill `name` in the settings file.
inline int runs_of(const std::filesystem::path& cfg, const std::string& name) {
  int n = 0;
  for (const std::string& d : run_drills(cfg)) n += d == name ? 1 : 0;
  return n;
}

// The screen of a private server for the program: its fullscreen window draws at UI scale 0.75
// there, a logical 1280 x 720 view (ProgramView) in a quarter of a 1080p screen's pixels.
inline constexpr const char* kProgramScreen = "960x540x24";
inline constexpr int kProgramScreenW = 960, kProgramScreenH = 540;

// How long a test waits for a run it started to reach the settings file: a countdown and at
// least 5 s of drill are some 160 frames of at most 0.05 s each, and a sanitized build on a loaded
// machine may draw one a second.
inline constexpr std::chrono::minutes kRunPatience{8};

// The program's logical view on kProgramScreen and where its points fall on the screen.
struct ProgramView {
  float scale = kavix::ui_scale_for_height(kProgramScreenH);
  float w = static_cast<float>(kProgramScreenW) / scale;
  float h = static_cast<float>(kProgramScreenH) / scale;
  int px(float logical) const { return static_cast<int>(std::lround(logical * scale)); }
  kavix::Rect on_screen(const kavix::Rect& r) const {
    return {static_cast<float>(px(r.x)), static_cast<float>(px(r.y)), static_cast<float>(px(r.w)),
            static_cast<float>(px(r.h))};
  }
};

// The program on the display, APPDATA set to appdata, sound off, no update check, and no demo
// variable but the variables of `extra` ("NAME=value", each in place of the test's own); its
// stderr in error_file (by default kavix-stderr.txt in appdata). Ended with SIGTERM (the program
// saves and quits), SIGKILL when it has not ended within the patience.
class Program {
 public:
  Program(const std::string& display, const std::filesystem::path& appdata, const std::vector<std::string>& extra = {},
          std::filesystem::path error_file = {})
      : error_file_(error_file.empty() ? appdata / "kavix-stderr.txt" : std::move(error_file)) {
    const auto replaced = [&](const char* e) {
      return std::any_of(extra.begin(), extra.end(),
                         [&](const std::string& x) { return std::strncmp(e, x.c_str(), x.find('=') + 1) == 0; });
    };
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "APPDATA=", 8) != 0 &&
          std::strncmp(*e, "KAVIX_", 6) != 0 && !replaced(*e))
        env_text.emplace_back(*e);
    env_text.push_back("DISPLAY=" + display);
    env_text.push_back("APPDATA=" + appdata.string());
    env_text.push_back("SDL_AUDIODRIVER=dummy");
    env_text.push_back("KAVIX_NO_UPDATE=1");
    env_text.insert(env_text.end(), extra.begin(), extra.end());
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    pid_ = spawn_quiet({KAVIX_EXE}, env.data(), -1, error_file_.string());
  }
  ~Program() { stop(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }  // -1 once it has ended
  // The wait status once the program has ended; none while it runs.
  std::optional<int> end_status() {
    running();
    return end_;
  }
  // end_status() once the program has ended by itself, or none when it still runs after `limit`.
  std::optional<int> wait_for_end(std::chrono::milliseconds limit = kPatience) {
    wait_until([&] { return !running(); }, limit);
    return end_;
  }
  // Ends the program outright (SIGKILL), as a crash would: nothing is saved.
  void kill_outright() {
    if (!running()) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    end_ = status;
  }
  std::string error_text() const { return read_all(error_file_); }
  // False once the program has ended (by itself or by stop()).
  bool running() {
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      end_ = status;
    }
    return pid_ > 0;
  }
  // How the program ended and what it wrote to stderr; for a test's failure message.
  std::string end_text() {
    if (running()) return "the program is still running";
    std::string how = !end_ ? "never started"
                      : WIFEXITED(*end_) ? "exit status " + std::to_string(WEXITSTATUS(*end_))
                      : WIFSIGNALED(*end_) ? "signal " + std::to_string(WTERMSIG(*end_))
                                           : "status " + std::to_string(*end_);
    return "the program ended (" + how + "), stderr: " + error_text();
  }
  void stop() {
    if (!running()) return;
    kill(pid_, SIGTERM);
    int status = 0;
    if (!wait_until([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    end_ = status;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> end_;  // the wait status once it ended
  std::filesystem::path error_file_;
};

// The mean red, green and blue (0..255) of a rectangle of the screen in screen pixels, read with
// ImageMagick's import; {-1, -1, -1} when it could not be read.
inline std::array<int, 3> screen_mean(const std::string& display, const kavix::Rect& r,
                                      const std::filesystem::path& scratch) {
  const int w = std::max(1, static_cast<int>(r.w)), h = std::max(1, static_cast<int>(r.h));
  const std::string crop = std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(static_cast<int>(r.x)) +
                           "+" + std::to_string(static_cast<int>(r.y));
  std::filesystem::remove(scratch);
  if (run_on_display(display, {"import", "-window", "root", "-crop", crop, "-depth", "8", "rgb:" + scratch.string()}) != 0)
    return {-1, -1, -1};
  const std::string bytes = read_all(scratch);
  if (bytes.size() < 3 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return {-1, -1, -1};
  std::array<long, 3> sum{};
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
    for (std::size_t c = 0; c < 3; ++c) sum[c] += static_cast<unsigned char>(bytes[i + c]);
  const long n = static_cast<long>(bytes.size() / 3);
  return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

// The screen's pixel at (x, y).
inline std::array<int, 3> screen_pixel(const std::string& display, int x, int y, const std::filesystem::path& scratch) {
  return screen_mean(display, {static_cast<float>(x), static_cast<float>(y), 1, 1}, scratch);
}

// Acts, then waits up to `every` for done(), and acts again until done() holds or `limit` has
// passed. For an action the program may miss while it gets ready (a key the intro takes, a click
// on a page still coming in): the action must be harmless wherever a repeat lands.
template <class Act, class Done>
bool repeat_until(Act act, Done done, std::chrono::milliseconds limit = kPatience,
                  std::chrono::milliseconds every = std::chrono::milliseconds(1500)) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < give_up) {
    act();
    if (wait_until(done, every)) return true;
  }
  return done();
}

}  // namespace kavix_test
