// The real program ended from outside after a save failed: a quit signal, or the X server going
// away. The fault is a file-size limit of 0 on the program's process (every save fails, "the file
// is larger than the system allows"); the run played meanwhile is kept in memory. Then either the
// limit is lifted (the space freed) and the run must reach the file, or it stays and the program
// must say which runs it could not save, as the Quit item does.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "kavix_program.h"
#include "platform/files.h"
#include "private_xvfb.h"
#include "temp_data_folder.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;

enum class End { Signal, ServerGone };

struct QuitCase {
  const char* name;
  End end;
  int signal;   // for End::Signal
  bool freed;   // the limit is lifted before the end
};

void PrintTo(const QuitCase& c, std::ostream* out) { *out << c.name; }

// The program under a file-size limit of 0 (SIGXFSZ ignored, so a write past it fails with
// EFBIG instead of killing the process), its standard error on a pipe.
struct LimitedProgram {
  pid_t pid = -1;
  int err = -1;  // read end of the standard error pipe

  LimitedProgram(const std::string& display, const std::filesystem::path& appdata) {
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "APPDATA=", 8) != 0 &&
          std::strncmp(*e, "KAVIX_", 6) != 0)
        env_text.emplace_back(*e);
    for (const std::string& e : {"DISPLAY=" + display, "APPDATA=" + appdata.string(), std::string("SDL_AUDIODRIVER=dummy"),
                                 std::string("KAVIX_NO_UPDATE=1")})
      env_text.push_back(e);
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid = fork();
    if (pid == 0) {
      const rlimit limit{0, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
      signal(SIGXFSZ, SIG_IGN);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(fds[1], 2);
      char* argv[] = {const_cast<char*>(KAVIX_EXE), nullptr};
      execve(KAVIX_EXE, argv, env.data());
      _exit(127);
    }
    close(fds[1]);
    err = fds[0];
  }
  ~LimitedProgram() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (err >= 0) close(err);
  }

  // The space comes back: saves work again.
  bool lift_limit() const {
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    return prlimit(pid, RLIMIT_FSIZE, &none, nullptr) == 0;
  }

  // The wait status once the process ended, or none when it did not end within the patience.
  std::optional<int> wait_for_end() {
    int status = 0;
    if (!kavix_test::wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; })) return std::nullopt;
    pid = -1;
    return status;
  }

  // Everything written to standard error; call once the process ended.
  std::string error_text() const {
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(err, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }
};

// True once a save of the settings file failed: its temporary file was removed instead of being
// renamed over the file.
bool saw_failed_save(int watch) {
  alignas(inotify_event) char buffer[4096];
  bool seen = false;
  for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      if ((e->mask & IN_DELETE) && e->len > 0 && std::strncmp(e->name, "kavix.cfg.tmp-", 14) == 0) seen = true;
      p += sizeof(inotify_event) + e->len;
    }
  }
  return seen;
}

class QuitSavesRun : public testing::TestWithParam<QuitCase> {};

TEST_P(QuitSavesRun, TheRunKeptAfterAFailedSaveIsSavedOrNamed) {
  const QuitCase& c = GetParam();
  kavix_test::PrivateXvfb server("1024x768x24");
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  TempDataFolder data;
  ASSERT_TRUE(kavix::ensure_folder(data.folder(), kavix::FileAccess::Normal));
  ASSERT_TRUE(kavix::write_file_atomic(data.folder() / "drills.cfg", "[Short]\ntime = 5\n"));
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, data.folder().c_str(), IN_DELETE), 0);

  // Enter, repeated until the intro has handed over, plays the only drill; its end asks for a
  // save, which the limit fails. A program that ends before that never reached the save: when a
  // starved X server turned its connection away (it then says it found no display), it is started
  // again, twice at most.
  std::optional<LimitedProgram> started;
  for (int attempt = 0;; ++attempt) {
    started.emplace(server.display(), data.folder().parent_path());
    ASSERT_GT(started->pid, 0);
    int early = 0;
    const bool saved = kavix_test::repeat_until(
        [&] { kavix_test::run_on_display(server.display(), {"xdotool", "key", "Return"}); },
        [&] { return saw_failed_save(watch) || waitpid(started->pid, &early, WNOHANG) == started->pid; },
        kavix_test::kRunPatience);
    ASSERT_TRUE(saved) << "no save was tried";
    if (started->pid > 0 && kill(started->pid, 0) == 0) break;  // still running: the save failed
    started->pid = -1;  // reaped above
    const std::string said = started->error_text();
    ASSERT_TRUE(said.find("no display to open the window on") != std::string::npos && attempt < 2)
        << "the program ended before its first save, status " << early << ": " << said;
  }
  LimitedProgram& program = *started;
  close(watch);
  EXPECT_FALSE(std::filesystem::exists(data.cfg()));

  if (c.freed) {
    ASSERT_TRUE(program.lift_limit());
  }
  if (c.end == End::Signal) {
    ASSERT_EQ(kill(program.pid, c.signal), 0);
  } else {
    server.stop();
  }
  const std::optional<int> status = program.wait_for_end();
  ASSERT_TRUE(status) << "the program did not end";
  const std::string err = program.error_text();

  if (c.freed) {
    EXPECT_GE(kavix_test::runs_of(data.cfg(), "Short"), 1) << kavix_test::read_all(data.cfg());
    EXPECT_EQ(err.find("couldn't save"), std::string::npos) << err;
    if (c.end == End::Signal) {
      // Saved, it ends as the signal would have ended it.
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << *status;
    } else {
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    }
  } else {
    // The Quit item's line and exit code for runs it could not save.
    EXPECT_NE(err.find("kavix: couldn't save the settings: the file is larger than the system allows; 1 run was "
                       "not saved\n"),
              std::string::npos)
        << err;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, QuitSavesRun,
                         testing::Values(QuitCase{"Sigterm", End::Signal, SIGTERM, true},
                                         QuitCase{"Sigint", End::Signal, SIGINT, true},
                                         QuitCase{"Sighup", End::Signal, SIGHUP, true},
                                         QuitCase{"ServerGone", End::ServerGone, 0, true},
                                         QuitCase{"SigtermStillFull", End::Signal, SIGTERM, false},
                                         QuitCase{"ServerGoneStillFull", End::ServerGone, 0, false}),
                         [](const testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

}  // namespace
