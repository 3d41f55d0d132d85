// The Play page in the real program on a virtual X server of the test's own, driven by xdotool as
// a player would: Enter starts today's drill, Escape comes back to Play, a click on an Up next
// card starts that drill. Short drills (5 s) play to their end, so each run shows up as a run line
// in the settings file, which is how the test sees which drill was played.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "menu/drill_start.h"
#include "menu/menu_layout.h"
#include "menu/pages/play_page.h"
#include "platform/files.h"
#include "private_xvfb.h"
#include "store/run_queries.h"
#include "temp_data_folder.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kDrills = 6;

std::string read_all(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Runs of drill `name` in the settings file: lines "run=...,<name>,..." (the drill is the sixth part).
int runs_of(const fs::path& cfg, const std::string& name) {
  std::istringstream lines(read_all(cfg));
  int n = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("run=", 0) != 0) continue;
    std::vector<std::string> parts;
    std::stringstream ss(line.substr(4));
    for (std::string part; std::getline(ss, part, ',');) parts.push_back(part);
    if (parts.size() > 5 && parts[5] == name) ++n;
  }
  return n;
}

// The program on the display, with its data in the test's folder, sound off. Ended with SIGTERM.
class Program {
 public:
  Program(const std::string& display, const fs::path& appdata) {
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
    pid_ = kavix_test::spawn_quiet({KAVIX_EXE}, env.data(), -1);
  }
  ~Program() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(100ms);
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// Repeats `act` every 1.5 s until `done` holds or the time runs out. The program's frames run at
// the display's pace, so the test waits on what it can see rather than on a fixed time.
template <class Act, class Done>
bool repeat_until(Act act, Done done, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    act();
    for (int i = 0; i < 15; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(100ms);
    }
  }
  return done();
}

}  // namespace

TEST(PlayPageRun, EnterPlaysTodaysDrillEscapeComesBackAndACardPlaysItsDrill) {
  kavix_test::PrivateXvfb server("1920x1080x24");
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  TempDataFolder data;
  std::string drills;
  for (int i = 0; i < kDrills; ++i) drills += "[Short " + std::to_string(i) + "]\ntime = 5\n";
  ASSERT_TRUE(kavix::ensure_folder(data.folder(), kavix::FileAccess::Normal));
  ASSERT_TRUE(kavix::write_file_atomic(data.folder() / "drills.cfg", drills));

  const std::size_t today = kavix::daily_drill_index_on(kavix::today_utc_day(), kDrills);
  const std::string today_name = "Short " + std::to_string(today);
  const std::size_t first_card = kavix::up_next_indices(today, 0, kDrills, 4)[0];
  const std::string card_name = "Short " + std::to_string(first_card);

  Program program(server.display(), data.folder().parent_path());
  ASSERT_TRUE(program.started());
  auto xdotool = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return kavix_test::run_on_display(server.display(), args);
  };
  ASSERT_EQ(xdotool({"search", "--sync", "--onlyvisible", "--name", "^Kavix$"}), 0);

  // Enter (repeated until the intro has handed over) plays today's drill to its end.
  ASSERT_TRUE(repeat_until([&] { xdotool({"key", "Return"}); }, [&] { return runs_of(data.cfg(), today_name) > 0; },
                           120s))
      << read_all(data.cfg());

  // Escape leaves the results for the Play page, where the first Up next card stands. The
  // fullscreen window on a 1080-line screen draws at scale 1, the page 40 px below the top of the
  // content column.
  xdotool({"key", "Escape"});
  const kavix::ContentColumn column = kavix::content_column(1920);
  const kavix::PlayLayout layout = kavix::play_page_layout(column.x, 40, column.w, 1080);
  const kavix::Rect card = layout.cards[0];
  const std::string cx = std::to_string(static_cast<int>(card.x + card.w / 2));
  const std::string cy = std::to_string(static_cast<int>(card.y + card.h / 2));
  ASSERT_TRUE(repeat_until([&] { xdotool({"mousemove", cx, cy, "click", "1"}); },
                           [&] { return runs_of(data.cfg(), card_name) > 0; }, 120s))
      << read_all(data.cfg());
  // Today's drill was played once only: the Escape did not replay it.
  EXPECT_EQ(runs_of(data.cfg(), today_name), 1);
}
