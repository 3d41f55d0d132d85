// The real program started more than once on one data folder: only one copy plays there.
//
// A second start while a copy plays asks for the playing copy's window to come forward, says so
// in one line on standard error and ends with 0, having touched nothing in the data folder but
// the lock file; the runs the first copy plays stay in the file. A copy that was killed leaves
// the folder to the next start. A copy started by the one that plays (an update's relaunch)
// waits for it to end instead of refusing. Screenshot copies of demo scenes run beside a
// playing copy.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kavix_program.h"
#include "platform/files.h"
#include "platform/instance_lock.h"
#include "private_xvfb.h"
#include "temp_data_folder.h"
#include "wait_until.h"

// Last: Xlib's macros (None, Status...) would break the program's own headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using std::filesystem::exists;
using std::filesystem::path;

using kavix_test::Program;

bool exited_with(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

// The lock file names the process: it holds the lock (a copy writes its id once it has it).
bool lock_names(const path& folder, pid_t pid) {
  return kavix_test::read_all(folder / kavix::kInstanceLockName) == std::to_string(pid) + "\n";
}

// What happens in the data folder and its parent, as inotify reports it: every event but the
// lock file being opened, read and closed unwritten.
class FolderWatch {
 public:
  explicit FolderWatch(const path& folder) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(fd_, folder.c_str(), IN_ALL_EVENTS | IN_ONLYDIR);
    inotify_add_watch(fd_, folder.parent_path().c_str(), IN_ALL_EVENTS | IN_ONLYDIR);
  }
  ~FolderWatch() {
    if (fd_ >= 0) close(fd_);
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  bool ok() const { return fd_ >= 0; }

  // The events since the last call that are not a look at the lock file, as "name mask" texts.
  std::vector<std::string> touches() {
    std::vector<std::string> out;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; p < buffer + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        const std::string name = e->len > 0 ? e->name : "(the folder)";
        constexpr std::uint32_t kLook = IN_OPEN | IN_ACCESS | IN_CLOSE_NOWRITE;
        if (name != kavix::kInstanceLockName || (e->mask & ~(kLook | IN_ISDIR)) != 0)
          out.push_back(name + " " + std::to_string(e->mask));
        p += sizeof(inotify_event) + e->len;
      }
    }
    return out;
  }

 private:
  int fd_ = -1;
};

// A window manager as small as these tests need, on a connection of the test's own: it says it
// offers _NET_ACTIVE_WINDOW, lists the shown top-level windows as its clients, and notes the
// activations asked of it. It manages nothing: the program's window stays as the X server shows it.
class ListingManager {
 public:
  explicit ListingManager(const std::string& display) : d_(XOpenDisplay(display.c_str())) {
    if (d_ == nullptr) return;
    root_ = DefaultRootWindow(d_);
    active_ = XInternAtom(d_, "_NET_ACTIVE_WINDOW", False);
    list_ = XInternAtom(d_, "_NET_CLIENT_LIST", False);
    pid_ = XInternAtom(d_, "_NET_WM_PID", False);
    XSelectInput(d_, root_, SubstructureNotifyMask);
  }
  ~ListingManager() {
    if (d_ != nullptr) XCloseDisplay(d_);
  }
  ListingManager(const ListingManager&) = delete;
  ListingManager& operator=(const ListingManager&) = delete;
  bool ok() const { return d_ != nullptr; }

  // The shown top-level window of the process, once there is one.
  std::optional<Window> shown_window_of(pid_t pid) {
    Window back = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::optional<Window> found;
    if (XQueryTree(d_, root_, &back, &parent, &children, &count) == 0) return found;
    for (unsigned int i = 0; i < count && !found; ++i) {
      XWindowAttributes attrs{};
      if (XGetWindowAttributes(d_, children[i], &attrs) != 0 && attrs.map_state == IsViewable &&
          owner(children[i]) == pid)
        found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // Says it runs, with the window as its one client; activations are noted from here on (the
  // program asked for its own window's when it showed it).
  void manage(Window w) {
    activations();
    activated_.clear();
    const Atom supported[] = {active_, list_};
    XChangeProperty(d_, root_, XInternAtom(d_, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported), 2);
    XChangeProperty(d_, root_, list_, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&w), 1);
    XSync(d_, False);
  }

  // The windows activations were asked for, so far.
  const std::vector<Window>& activations() {
    while (XPending(d_) > 0) {
      XEvent ev;
      XNextEvent(d_, &ev);
      if (ev.type == ClientMessage && ev.xclient.message_type == active_) activated_.push_back(ev.xclient.window);
    }
    return activated_;
  }

 private:
  std::optional<pid_t> owner(Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<pid_t> out;
    if (XGetWindowProperty(d_, w, pid_, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1)
      out = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data));
    if (data != nullptr) XFree(data);
    return out;
  }

  Display* d_ = nullptr;
  Window root_ = 0;
  Atom active_ = None, list_ = None, pid_ = None;
  std::vector<Window> activated_;
};

// Presses Enter until the settings file holds a run of the drill: the intro hands over, the Play
// page starts the first drill and, its 5 s over, the run is saved.
bool play_a_run(const std::string& display, const path& cfg, const std::string& drill, Program& copy) {
  return kavix_test::repeat_until([&] { kavix_test::run_on_display(display, {"xdotool", "key", "Return"}); },
                                  [&] { return kavix_test::runs_of(cfg, drill) >= 1 || !copy.running(); },
                                  kavix_test::kRunPatience) &&
         copy.running();
}

constexpr const char* kAlreadyRunning = "kavix: Kavix is already running with the data in ";

class SingleCopy : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kavix::ensure_folder(data_.folder(), kavix::FileAccess::Normal));
    ASSERT_TRUE(kavix::write_file_atomic(data_.folder() / "drills.cfg", "[Short]\ntime = 5\n"));
    char pattern[] = "/tmp/kavix-errors-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    errors_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(errors_, ec);
  }
  // A copy of the program on the display, its stderr in errors_/<name>.txt.
  std::unique_ptr<Program> start(const std::string& display, const std::string& name,
                                 const std::vector<std::string>& extra = {}) const {
    return std::make_unique<Program>(display, data_.folder().parent_path(), extra, errors_ / (name + ".txt"));
  }

  TempDataFolder data_;
  path errors_;  // the copies' standard error files, outside the watched folders
};

// Copy A plays; B, started meanwhile, asks for A's window, says so and ends at once without
// touching the folder; a screenshot of a demo scene is still taken beside A; A's run is kept.
TEST_F(SingleCopy, ASecondStartBringsTheFirstForwardAndEndsTouchingNothing) {
  kavix_test::PrivateXvfb server(kavix_test::kProgramScreen);
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  ListingManager manager(server.display());
  ASSERT_TRUE(manager.ok());

  const auto a = start(server.display(), "a");
  const pid_t a_pid = a->pid();
  std::optional<Window> a_window;
  ASSERT_TRUE(kavix_test::wait_until([&] { return (a_window = manager.shown_window_of(a_pid)) || !a->running(); }));
  ASSERT_TRUE(a->running()) << a->end_text();
  manager.manage(*a_window);

  FolderWatch watch(data_.folder());
  ASSERT_TRUE(watch.ok());
  watch.touches();  // whatever A was still doing
  const auto b = start(server.display(), "b");
  const std::optional<int> b_end = b->wait_for_end();
  ASSERT_TRUE(b_end) << "the second copy still runs beside the first";
  EXPECT_TRUE(exited_with(b_end, 0)) << b->end_text();
  EXPECT_EQ(watch.touches(), std::vector<std::string>{}) << "the second copy touched the data folder";
  const std::string said = b->error_text();
  EXPECT_EQ(said.rfind(kAlreadyRunning, 0), 0u) << said;
  EXPECT_NE(said.find("; its window was brought forward\n"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_TRUE(kavix_test::wait_until([&] { return !manager.activations().empty(); }))
      << "no activation was asked of the window manager";
  EXPECT_EQ(manager.activations(), std::vector<Window>{*a_window});

  // A screenshot copy of a demo scene saves nothing and needs no lock.
  const auto shot = start(server.display(), "shot",
                          {"KAVIX_DEMO=drills", "KAVIX_SHOT=" + (errors_ / "shot.bmp").string(), "KAVIX_SHOT_AT=0"});
  EXPECT_TRUE(exited_with(shot->wait_for_end(), 0)) << shot->end_text();
  EXPECT_TRUE(exists(errors_ / "shot.bmp"));

  ASSERT_TRUE(play_a_run(server.display(), data_.cfg(), "Short", *a)) << a->end_text();
  a->stop();
  EXPECT_EQ(kavix_test::runs_of(data_.cfg(), "Short"), 1);
}

// A copy killed outright holds nothing: the next start plays, and a start after that is refused.
TEST_F(SingleCopy, AKilledCopyLeavesTheFolderToTheNextStart) {
  kavix_test::PrivateXvfb server(kavix_test::kProgramScreen);
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";

  ListingManager windows(server.display());  // only looks: no window manager is said to run
  ASSERT_TRUE(windows.ok());
  const auto a = start(server.display(), "a");
  const pid_t a_pid = a->pid();
  ASSERT_TRUE(kavix_test::wait_until([&] { return windows.shown_window_of(a_pid) || !a->running(); }));
  ASSERT_TRUE(a->running()) << a->end_text();
  a->kill_outright();

  const auto b = start(server.display(), "b");
  const pid_t b_pid = b->pid();
  ASSERT_TRUE(kavix_test::wait_until([&] { return windows.shown_window_of(b_pid) || !b->running(); }));
  ASSERT_TRUE(b->running()) << "the start after a killed copy: " << b->end_text();

  const auto c = start(server.display(), "c");
  const std::optional<int> c_end = c->wait_for_end();
  ASSERT_TRUE(c_end) << "a third copy runs beside the second";
  EXPECT_TRUE(exited_with(c_end, 0)) << c->end_text();
  EXPECT_EQ(c->error_text().rfind(kAlreadyRunning, 0), 0u) << c->error_text();
  EXPECT_NE(c->error_text().find("; its window was brought forward\n"), std::string::npos)
      << "with no window manager the window is raised directly: " << c->error_text();

  ASSERT_TRUE(play_a_run(server.display(), data_.cfg(), "Short", *b)) << b->end_text();
  b->stop();
  EXPECT_EQ(kavix_test::runs_of(data_.cfg(), "Short"), 1);
}

// Whether the process has the file open.
bool has_open(pid_t pid, const path& file) {
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::error_code link_ec;
    if (std::filesystem::read_symlink(fd.path(), link_ec) == file) return true;
  }
  return false;
}

// An update's relaunch: the copy that plays starts the new one just before it ends. Here the test
// is that copy: it holds the lock while its child starts, which waits without touching anything
// and plays once the lock is let go.
TEST_F(SingleCopy, ACopyStartedByTheHolderWaitsForItToEnd) {
  kavix_test::PrivateXvfb server(kavix_test::kProgramScreen);
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  std::filesystem::remove(data_.folder() / "drills.cfg");
  std::optional<kavix::InstanceLock> ending(kavix::InstanceLock::take(data_.folder()));
  ASSERT_EQ(ending->state(), kavix::InstanceLock::State::Held);

  const auto relaunched = start(server.display(), "relaunched");
  const pid_t pid = relaunched->pid();
  const path lock_file = data_.folder() / kavix::kInstanceLockName;
  const path drills = data_.folder() / "drills.cfg";
  ASSERT_TRUE(kavix_test::wait_until([&] { return has_open(pid, lock_file) || exists(drills) || !relaunched->running(); }));
  EXPECT_TRUE(relaunched->running()) << relaunched->end_text();
  EXPECT_FALSE(exists(drills)) << "the new copy went on while the old one held the folder";

  ending.reset();  // the old copy ends
  EXPECT_TRUE(kavix_test::wait_until([&] { return (lock_names(data_.folder(), pid) && exists(drills)) || !relaunched->running(); }));
  EXPECT_TRUE(relaunched->running()) << relaunched->end_text();
  relaunched->stop();
  const std::optional<int> end = relaunched->end_status();
  EXPECT_TRUE(end && WIFSIGNALED(*end) && WTERMSIG(*end) == SIGTERM) << relaunched->end_text();
  EXPECT_EQ(relaunched->error_text(), "");
}

}  // namespace
