#pragma once
// The real program run by a test on a display of its own (private_xvfb.h), with its data in the
// test's folder and sound off, and what the test reads back: the runs in the settings file.
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "private_xvfb.h"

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

// The program on the display, APPDATA set to appdata, sound off, no update check and no demo
// variable. Ended with SIGTERM (the program saves and quits), SIGKILL after 10 s.
class Program {
 public:
  Program(const std::string& display, const std::filesystem::path& appdata) {
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "APPDATA=", 8) != 0 &&
          std::strncmp(*e, "KAVIX_", 6) != 0)
        env_text.emplace_back(*e);
    env_text.push_back("DISPLAY=" + display);
    env_text.push_back("APPDATA=" + appdata.string());
    env_text.push_back("SDL_AUDIODRIVER=dummy");
    env_text.push_back("KAVIX_NO_UPDATE=1");
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    pid_ = spawn_quiet({KAVIX_EXE}, env.data(), -1);
  }
  ~Program() { stop(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return pid_ > 0; }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
      ended = waitpid(pid_, &status, WNOHANG) == pid_;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// The screen's pixel at (x, y) as red, green and blue 0..255, read with ImageMagick's import;
// {-1, -1, -1} when it could not be read.
inline std::array<int, 3> screen_pixel(const std::string& display, int x, int y, const std::filesystem::path& scratch) {
  const std::string crop = "1x1+" + std::to_string(x) + "+" + std::to_string(y);
  std::filesystem::remove(scratch);
  if (run_on_display(display, {"import", "-window", "root", "-crop", crop, "-depth", "8", "rgb:" + scratch.string()}) != 0)
    return {-1, -1, -1};
  const std::string bytes = read_all(scratch);
  if (bytes.size() < 3) return {-1, -1, -1};
  return {static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1]), static_cast<unsigned char>(bytes[2])};
}

// Repeats `act` every 1.5 s until `done` holds or the time runs out. The program's frames run at
// the display's pace, so a test waits on what it can see rather than on a fixed time.
template <class Act, class Done>
bool repeat_until(Act act, Done done, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    act();
    for (int i = 0; i < 15; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  return done();
}

}  // namespace kavix_test
