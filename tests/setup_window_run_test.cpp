// The setup window driven as a player drives it, in a temporary home on an X server of the
// test's own: xdotool moves the pointer, clicks and types; the window's pixels tell when a screen
// is up. An install through the window (Change with a stand-in folder picker, both options,
// Install, Finish with "Open Kavix now"), and an uninstall through the window with the data
// option, a reason and a typed note that reach the API host on the loopback address.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "child_process.h"
#include "fake_programs.h"
#include "https_server.h"
#include "main/fonts.h"
#include "platform/uninstall_entry.h"
#include "private_xvfb.h"
#include "setup/uninstall_screens.h"
#include "temp_home.h"
#include "update/uninstall_entry_values.h"
#include "wait_until.h"

namespace kavix {
namespace {

using kavix_test::read_bytes;
using kavix_test::write_bytes;
using std::filesystem::exists;
using std::filesystem::path;
// What a command run on the display prints (the test's own fixed commands).
std::string output_of(const std::string& display, const std::string& command) {
  const std::string full = "DISPLAY=" + display + " " + command + " 2>/dev/null";
  FILE* p = ::popen(full.c_str(), "r");
  if (p == nullptr) return {};
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
  ::pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

using kavix_test::wait_until;

struct Driver {
  std::string display;
  std::string window;

  // Waits for the window of that title to show.
  bool find(const std::string& title) {
    return wait_until([&] {
      window = output_of(display, "xdotool search --onlyvisible --name '^" + title + "$'");
      if (const auto nl = window.find('\n'); nl != std::string::npos) window.resize(nl);
      return !window.empty();
    });
  }
  // The brightness (0..255, the mean of r, g, b) of the window's pixel at logical (x, y).
  int brightness(int x, int y) const {
    const std::string txt = output_of(display, "import -window " + window + " -crop 1x1+" + std::to_string(x) + "+" +
                                                   std::to_string(y) + " -depth 8 txt:-");
    int r = 0, g = 0, b = 0;
    const auto open = txt.find("\n0,0: (");
    if (open == std::string::npos || std::sscanf(txt.c_str() + open + 7, "%d,%d,%d", &r, &g, &b) != 3) return -1;
    return (r + g + b) / 3;
  }
  // Waits until a solid (off-white) button covers logical (x, y).
  bool button_up(int x, int y) const {
    return wait_until([&] { return brightness(x, y) > 200; });
  }
  // The window's RGB bytes of a rectangle (logical pixels).
  std::string region(int x, int y, int w, int h) const {
    return output_of(display, "import -window " + window + " -crop " + std::to_string(w) + "x" + std::to_string(h) +
                                  "+" + std::to_string(x) + "+" + std::to_string(y) + " -depth 8 rgb:-");
  }
  // Clicks at (x, y) and waits until the window has drawn the change in the rectangle around it,
  // so the next click cannot land in the same frame (a frame sees one press).
  bool click_and_see(int x, int y, int half_w, int half_h) const {
    const std::string before = region(x - half_w, y - half_h, 2 * half_w, 2 * half_h);
    click(x, y);
    return wait_until([&] { return region(x - half_w, y - half_h, 2 * half_w, 2 * half_h) != before; });
  }
  // The window takes the press where the pointer was last seen, with the motion before it.
  void click(int x, int y) const {
    output_of(display, "xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                           " click 1");
  }
  void type(const std::string& text) const { output_of(display, "xdotool type --delay 20 '" + text + "'"); }
};

// The exit code of pid once it ends within the patience; -1 otherwise (it is then killed).
int wait_exit(pid_t pid) {
  int status = 0;
  const bool ended = wait_until([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process running the executable at exe with arg on its command line; -1 when none.
pid_t process_running(const path& exe, const std::string& arg) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::error_code ec;
    const path target = std::filesystem::read_symlink(entry.path() / "exe", ec);
    if (ec || target != exe) continue;
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);  // a /proc file tells no size: read to its end
    const std::string cmdline{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (cmdline.find(arg) == std::string::npos) continue;
    return static_cast<pid_t>(std::stol(entry.path().filename().string()));
  }
  return -1;
}

path download_kavix(const kavix_test::TempHome& home) {
  const path file = home.root() / "Downloads/kavix";
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::copy_file(KAVIX_EXE, file);
  return file;
}

TEST(SetupWindowRun, InstallThroughTheWindow) {
  kavix_test::PrivateXvfb x("1280x800x24");
  ASSERT_FALSE(x.display().empty());
  kavix_test::TempHome home;
  kavix_test::FakePrograms programs;
  programs.add("zenity", (home.root() / "Games").string());
  std::filesystem::create_directories(home.root() / "Desktop");
  programs.add("xdg-user-dir", (home.root() / "Desktop").string());
  const path download = download_kavix(home);

  const pid_t pid = kavix_test::start_child(download.string(), {}, {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy"});
  ASSERT_GT(pid, 0);
  Driver d{x.display(), {}};
  ASSERT_TRUE(d.find("Kavix Setup"));
  ASSERT_TRUE(d.button_up(750, 456)) << "the install screen never showed";
  d.click(719, 259);  // Change: the stand-in picker answers ~/Games
  ASSERT_TRUE(wait_until([&] { return exists(programs.log("zenity")); })) << "Change did not ask the folder picker";
  ASSERT_EQ(programs.calls("zenity").size(), 4u);
  ASSERT_TRUE(d.click_and_see(753, 374, 23, 13));  // the desktop shortcut on
  ASSERT_TRUE(d.click_and_see(753, 330, 23, 13));  // the menu launcher off
  d.click(750, 456);  // Install

  const path folder = home.root() / "Games/Kavix";
  ASSERT_TRUE(wait_until([&] { return exists(home.entry()); })) << "the install never finished";
  ASSERT_TRUE(d.button_up(750, 456)) << "the done screen never showed";
  d.click(750, 456);  // Finish, with "Open Kavix now" left on
  EXPECT_EQ(wait_exit(pid), 0);

  EXPECT_EQ(read_bytes(folder / "kavix"), read_bytes(KAVIX_EXE));
  EXPECT_EQ(read_uninstall_value("InstallLocation"), folder.string());
  EXPECT_TRUE(exists(home.root() / "Desktop/Kavix.desktop"));
  EXPECT_FALSE(exists(home.menu_shortcut()));

  pid_t opened = -1;
  EXPECT_TRUE(wait_until([&] { return (opened = process_running(folder / "kavix", "--installed")) > 0; }))
      << "the installed copy was not started";
  if (opened > 0) {
    ::kill(opened, SIGTERM);
    wait_until([&] { return process_running(folder / "kavix", "--installed") < 0; });
  }
}

TEST(SetupWindowRun, UninstallThroughTheWindowSendsFeedback) {
  kavix_test::PrivateXvfb x("1280x800x24");
  ASSERT_FALSE(x.display().empty());
  kavix_test::TempHome home;
  kavix_test::LoopbackHttps api;
  std::mutex mutex;
  std::vector<std::string> bodies;
  api.http().Post("/bye", [&](const httplib::Request& q, httplib::Response& r) {
    std::lock_guard lock(mutex);
    bodies.push_back(q.body);
    r.status = 204;
  });
  api.start();
  home.set("KAVIX_API_BASE", api.base());
  const path download = download_kavix(home);
  ASSERT_EQ(kavix_test::run_child(download.string(), {"--install-only"}), 0);
  const path installed = home.default_folder() / "kavix";
  ASSERT_TRUE(exists(installed));
  write_bytes(home.data() / "kavix.cfg", "name=player\n");

  const pid_t pid = kavix_test::start_child(installed.string(), {"--uninstall"},
                                            {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy"});
  ASSERT_GT(pid, 0);
  Driver d{x.display(), {}};
  ASSERT_TRUE(d.find("Remove Kavix"));
  ASSERT_TRUE(d.button_up(750, 456)) << "the uninstall screen never showed";
  ASSERT_TRUE(d.click_and_see(735, 282, 23, 13));  // also delete my runs and settings
  d.click(750, 456);  // Remove

  ASSERT_TRUE(wait_until([&] { return !exists(home.data()) && uninstall_begun(); })) << "the uninstall never ran";
  ASSERT_TRUE(d.button_up(750, 456)) << "the done screen never showed";
  // The third reason, where the window lays it out with its own fonts.
  FontStore fonts = load_fonts();
  DrawList dl;
  dl.measurer = &fonts;
  const Rect chip = reason_chip_rects(dl, 272)[2];
  ASSERT_TRUE(d.click_and_see(static_cast<int>(chip.x + chip.w / 2), static_cast<int>(chip.y + chip.h / 2),
                              static_cast<int>(chip.w / 2) - 2, 14));
  d.type("needs a duel mode");
  d.click(750, 456);  // Send and close
  EXPECT_EQ(wait_exit(pid), 0);

  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], R"({"note":"needs a duel mode","reason":"game","v":"0.1.5"})");
  }
  EXPECT_FALSE(exists(home.menu_shortcut()));
  EXPECT_FALSE(exists(home.entry()));
  EXPECT_TRUE(wait_until([&] { return !exists(home.default_folder()); })) << "the install folder was not cleaned up";
}

}  // namespace
}  // namespace kavix
