// The real program ended from outside with a run it has not saved yet: quit signals (one, or two
// at once as a session's end sends them), the X server going away, or its window destroyed by
// another X client (`xdotool windowclose`), which is the window closing.
//
// The run is not in the file either because a save failed or because its save is still writing.
// A failed save: a file-size limit of 0 on the program's process (every save fails, "the file is
// larger than the system allows") keeps the run in memory; then either the limit is lifted (the
// space freed) and the run must reach the file, or it stays and the program must say which runs
// it could not save, as the Quit item does. A save still writing: the signals come the moment the
// save of the run, over an earlier history, creates its temporary file.
//
// Only the player's own second Ctrl+C may cut the save short, and it says so.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kavix_program.h"
#include "platform/files.h"
#include "private_xvfb.h"
#include "store/settings_file.h"
#include "temp_data_folder.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;

enum class End { Signal, ServerGone, WindowClosed };
enum class Unsaved { AfterAFailedSave, WhileItsSaveWrites };
enum class Outcome {
  Saved,     // the run is in the file; ended as the (first) signal would have ended it
  Named,     // the run could not be saved: the Quit item's line and exit code
  CutShort,  // ended at once by the repeated signal, saying the save was cut short
};

struct QuitCase {
  const char* name;
  Unsaved unsaved;
  bool history;     // kEarlierRuns runs are in the file before the run: its save takes a while
  End end;
  int signal;       // for End::Signal
  int then;         // a second signal sent right after the first, or 0
  bool freed;       // AfterAFailedSave: the limit is lifted before the end
  Outcome outcome;
};

constexpr std::size_t kEarlierRuns = 100000;

void PrintTo(const QuitCase& c, std::ostream* out) { *out << c.name; }

// The program, under a file-size limit of 0 when `limited` (SIGXFSZ ignored, so a write past it
// fails with EFBIG instead of killing the process), its standard error on a pipe. No core file is
// written should a signal dump one.
struct LimitedProgram {
  pid_t pid = -1;
  int err = -1;  // read end of the standard error pipe

  LimitedProgram(const std::string& display, const std::filesystem::path& appdata, bool limited) {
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
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      if (limited) {
        const rlimit limit{0, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);
      }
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

// True once the watch saw the settings file's temporary file come (IN_CREATE: a save is writing)
// or go without being renamed over the file (IN_DELETE: a save failed).
bool saw_temp_file(int watch) {
  alignas(inotify_event) char buffer[4096];
  bool seen = false;
  for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      if (e->len > 0 && std::strncmp(e->name, "kavix.cfg.tmp-", 14) == 0) seen = true;
      p += sizeof(inotify_event) + e->len;
    }
  }
  return seen;
}

// Presses Enter every 1.5 s until the watch sees the settings file's temporary file, and returns
// the moment it does (signals sent then land while that save writes); or once the program ended
// (its wait status in `ended`). False when neither came within the patience.
bool enter_until_a_save(const std::string& display, int watch, pid_t pid, int& ended) {
  const auto give_up = std::chrono::steady_clock::now() + kavix_test::kRunPatience;
  auto next_press = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < give_up) {
    if (std::chrono::steady_clock::now() >= next_press) {
      kavix_test::run_on_display(display, {"xdotool", "key", "Return"});
      next_press = std::chrono::steady_clock::now() + 1500ms;
    }
    pollfd news{watch, POLLIN, 0};
    poll(&news, 1, 100);  // wakes at once on the watch's event
    if (saw_temp_file(watch) || waitpid(pid, &ended, WNOHANG) == pid) return true;
  }
  return false;
}

// The temporary files of saves left in the data folder.
std::vector<std::string> temp_files_left(const std::filesystem::path& folder) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) left.push_back(entry.path().filename());
  return left;
}

// Whether the signal sent to the process waits for a thread to take it.
bool signal_pending(pid_t pid, int signal) {
  const std::string status = kavix_test::read_all("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("ShdPnd:");
  if (at == std::string::npos) return false;
  const unsigned long long pending = std::strtoull(status.c_str() + at + 7, nullptr, 16);
  return (pending >> (signal - 1)) & 1;
}

std::string how_it_ended(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

class QuitSavesRun : public testing::TestWithParam<QuitCase> {};

TEST_P(QuitSavesRun, TheUnsavedRunIsSavedNamedOrSaidCutShort) {
  const QuitCase& c = GetParam();
  const bool while_writing = c.unsaved == Unsaved::WhileItsSaveWrites;
  kavix_test::PrivateXvfb server("1024x768x24");
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  TempDataFolder data;
  ASSERT_TRUE(kavix::ensure_folder(data.folder(), kavix::FileAccess::Normal));
  ASSERT_TRUE(kavix::write_file_atomic(data.folder() / "drills.cfg", "[Short]\ntime = 5\n"));
  if (c.history) {
    kavix::Settings history;
    history.player_id = "00112233445566778899aabbccddeeff";
    for (std::size_t i = 0; i < kEarlierRuns; ++i)
      history.runs.push_back({.drill = "Earlier", .skill = "Clicking", .score = static_cast<std::int64_t>(i),
                              .when_unix = 1700000000 + i * 600, .accuracy = 0.5f, .hits = 10, .misses = 1});
    ASSERT_EQ(kavix::save_settings(history), kavix::SaveError::None);
  }
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, data.folder().c_str(), while_writing ? IN_CREATE : IN_DELETE), 0);

  // Enter, repeated until the intro has handed over, plays the only drill; its end asks for a
  // save, which the limit fails or which is still writing when the signals come. A program that
  // ends before that never reached the save: when a starved X server turned its connection away
  // (it then says it found no display), it is started again, twice at most.
  std::optional<LimitedProgram> started;
  for (int attempt = 0;; ++attempt) {
    started.emplace(server.display(), data.folder().parent_path(), !while_writing);
    ASSERT_GT(started->pid, 0);
    int early = 0;
    ASSERT_TRUE(enter_until_a_save(server.display(), watch, started->pid, early)) << "no save was tried";
    if (started->pid > 0 && kill(started->pid, 0) == 0) break;  // still running: the save failed or writes
    started->pid = -1;  // reaped above
    const std::string said = started->error_text();
    ASSERT_TRUE(said.find("no display to open the window on") != std::string::npos && attempt < 2)
        << "the program ended before its first save, status " << early << ": " << said;
  }
  LimitedProgram& program = *started;
  close(watch);
  if (!while_writing) {
    EXPECT_EQ(kavix_test::runs_of(data.cfg(), "Short"), 0);
  }

  if (c.freed) {
    ASSERT_TRUE(program.lift_limit());
  }
  if (c.end == End::Signal) {
    ASSERT_EQ(kill(program.pid, c.signal), 0);
    // The same signal twice at once is one signal: the player's second press comes once the
    // first was taken.
    if (c.then == c.signal) {
      ASSERT_TRUE(kavix_test::wait_until([&] { return !signal_pending(program.pid, c.signal); }));
    }
    if (c.then != 0) {
      ASSERT_EQ(kill(program.pid, c.then), 0);
    }
  } else if (c.end == End::WindowClosed) {
    ASSERT_EQ(kavix_test::run_on_display(server.display(), {"xdotool", "search", "--name", "^Kavix$", "windowclose"}),
              0);
  } else {
    server.stop();
  }
  const std::optional<int> status = program.wait_for_end();
  ASSERT_TRUE(status) << "the program did not end";
  const std::string err = program.error_text();
  EXPECT_EQ(err.find("X Error"), std::string::npos) << err;

  switch (c.outcome) {
    case Outcome::Saved:
      EXPECT_GE(kavix_test::runs_of(data.cfg(), "Short"), 1) << err;
      if (c.history) {
        EXPECT_EQ(kavix_test::runs_of(data.cfg(), "Earlier"), static_cast<int>(kEarlierRuns));
      }
      EXPECT_EQ(err.find("kavix:"), std::string::npos) << err;
      EXPECT_EQ(temp_files_left(data.folder()), std::vector<std::string>{});
      if (c.end == End::Signal) {
        // Saved, it ends as the first signal would have ended it.
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << how_it_ended(*status);
      } else {
        // A lost server is a failure; a closed window is the player's way out.
        const int code = c.end == End::ServerGone ? 1 : 0;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == code) << how_it_ended(*status);
      }
      break;
    case Outcome::Named:
      // The Quit item's line and exit code for runs it could not save.
      EXPECT_NE(err.find("kavix: couldn't save the settings: the file is larger than the system allows; 1 run was "
                         "not saved\n"),
                std::string::npos)
          << err;
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << how_it_ended(*status);
      break;
    case Outcome::CutShort:
      EXPECT_EQ(err, "kavix: stopped before the settings were saved; 1 run was not saved\n");
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.then) << how_it_ended(*status);
      break;
  }
}

// A session's end (logout, `loginctl terminate-session`, shutdown) sends SIGTERM and SIGHUP at
// once; Ctrl+\ sends SIGQUIT; Ctrl+C twice is the player insisting.
constexpr Unsaved kFailed = Unsaved::AfterAFailedSave, kWriting = Unsaved::WhileItsSaveWrites;
constexpr End kSignal = End::Signal, kServerGone = End::ServerGone, kWindowClosed = End::WindowClosed;
INSTANTIATE_TEST_SUITE_P(
    Ends, QuitSavesRun,
    testing::Values(QuitCase{"Sigterm", kFailed, false, kSignal, SIGTERM, 0, true, Outcome::Saved},
                    QuitCase{"Sigint", kFailed, false, kSignal, SIGINT, 0, true, Outcome::Saved},
                    QuitCase{"Sighup", kFailed, false, kSignal, SIGHUP, 0, true, Outcome::Saved},
                    QuitCase{"Sigquit", kFailed, false, kSignal, SIGQUIT, 0, true, Outcome::Saved},
                    QuitCase{"SigtermThenSighup", kFailed, false, kSignal, SIGTERM, SIGHUP, true, Outcome::Saved},
                    QuitCase{"SigtermThenSighupWhileSaving", kWriting, true, kSignal, SIGTERM, SIGHUP, false,
                             Outcome::Saved},
                    QuitCase{"SigquitWhileSaving", kWriting, true, kSignal, SIGQUIT, 0, false, Outcome::Saved},
                    QuitCase{"SigintTwice", kFailed, true, kSignal, SIGINT, SIGINT, true, Outcome::CutShort},
                    QuitCase{"ServerGone", kFailed, false, kServerGone, 0, 0, true, Outcome::Saved},
                    QuitCase{"SigtermStillFull", kFailed, false, kSignal, SIGTERM, 0, false, Outcome::Named},
                    QuitCase{"ServerGoneStillFull", kFailed, false, kServerGone, 0, 0, false, Outcome::Named},
                    QuitCase{"WindowClosed", kFailed, false, kWindowClosed, 0, 0, true, Outcome::Saved},
                    QuitCase{"WindowClosedStillFull", kFailed, false, kWindowClosed, 0, 0, false, Outcome::Named}),
    [](const testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

// Ctrl+C (or Ctrl+\) pressed twice before the program could act on the first: the second ends it
// at once and says exactly what that lost, whenever it comes: the runs the file lacks, and not a
// word when the file holds everything. The program is stopped while the two signals are sent (one
// to its main thread, one to the process), so both land before its main loop can start the quit's
// save.
struct TwiceCase {
  const char* name;
  bool failing;      // every save fails (a file-size limit of 0): the run is not in the file
  int signal;
  const char* said;  // the program's lines on stderr
};

void PrintTo(const TwiceCase& c, std::ostream* out) { *out << c.name; }

// The lines of `text` that the program wrote ("kavix: ..."), each with its line feed.
std::string program_lines(const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("kavix:", 0) == 0) out += line + "\n";
  return out;
}

bool process_stopped(pid_t pid) {
  const std::string stat = kavix_test::read_all("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t after_name = stat.rfind(')');
  return after_name != std::string::npos && after_name + 2 < stat.size() && stat[after_name + 2] == 'T';
}

class TwoPressesAtOnce : public testing::TestWithParam<TwiceCase> {};

TEST_P(TwoPressesAtOnce, TheSecondSaysExactlyWhatWasLost) {
  const TwiceCase& c = GetParam();
  kavix_test::PrivateXvfb server("1024x768x24");
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  TempDataFolder data;
  ASSERT_TRUE(kavix::ensure_folder(data.folder(), kavix::FileAccess::Normal));
  ASSERT_TRUE(kavix::write_file_atomic(data.folder() / "drills.cfg", "[Short]\ntime = 5\n"));
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, data.folder().c_str(), IN_DELETE), 0);

  // The only drill played: its run's save fails, or the run is in the file.
  LimitedProgram program(server.display(), data.folder().parent_path(), c.failing);
  ASSERT_GT(program.pid, 0);
  if (c.failing) {
    int ended = 0;
    ASSERT_TRUE(enter_until_a_save(server.display(), watch, program.pid, ended)) << "no save was tried";
    ASSERT_EQ(kill(program.pid, 0), 0) << "the program ended, status " << ended << ": " << program.error_text();
    EXPECT_EQ(kavix_test::runs_of(data.cfg(), "Short"), 0);
  } else {
    auto next_press = std::chrono::steady_clock::now();
    ASSERT_TRUE(kavix_test::wait_until(
        [&] {
          if (std::chrono::steady_clock::now() >= next_press) {
            kavix_test::run_on_display(server.display(), {"xdotool", "key", "Return"});
            next_press = std::chrono::steady_clock::now() + 1500ms;
          }
          return kavix_test::runs_of(data.cfg(), "Short") == 1;
        },
        kavix_test::kRunPatience))
        << "the run never reached the file";
  }
  close(watch);

  ASSERT_EQ(kill(program.pid, SIGSTOP), 0);
  ASSERT_TRUE(kavix_test::wait_until([&] { return process_stopped(program.pid); }));
  ASSERT_EQ(syscall(SYS_tgkill, program.pid, program.pid, c.signal), 0);
  ASSERT_EQ(kill(program.pid, c.signal), 0);
  ASSERT_EQ(kill(program.pid, SIGCONT), 0);
  const std::optional<int> status = program.wait_for_end();
  ASSERT_TRUE(status) << "the program did not end";
  const std::string err = program.error_text();
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << how_it_ended(*status) << "\n" << err;
  EXPECT_EQ(program_lines(err), c.said) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Presses, TwoPressesAtOnce,
    testing::Values(TwiceCase{"CtrlCNothingUnsaved", false, SIGINT, ""},
                    TwiceCase{"CtrlBackslashNothingUnsaved", false, SIGQUIT, ""},
                    TwiceCase{"CtrlCARunUnsaved", true, SIGINT,
                              "kavix: stopped before the settings were saved; 1 run was not saved\n"},
                    TwiceCase{"CtrlBackslashARunUnsaved", true, SIGQUIT,
                              "kavix: stopped before the settings were saved; 1 run was not saved\n"}),
    [](const testing::TestParamInfo<TwiceCase>& info) { return std::string(info.param.name); });

}  // namespace
