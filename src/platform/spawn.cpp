#include "platform/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

extern char** environ;

namespace kavix {
namespace {

// The argument vector posix_spawnp wants: the program's own name first, then the arguments,
// then a null pointer. The strings stay owned by `start`.
std::vector<char*> argument_vector(const ProgramStart& start) {
  std::vector<char*> argv;
  argv.reserve(start.args.size() + 2);
  argv.push_back(const_cast<char*>(start.program.c_str()));
  for (const std::string& a : start.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Spawns with standard input from /dev/null, standard output to stdout_fd (-1: inherited, or
// /dev/null when quiet), and every other descriptor closed. The child's pid, or -1.
pid_t spawn(const ProgramStart& start, int stdout_fd) {
  if (start.program.empty()) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (stdout_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
  } else if (start.quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  if (start.quiet || stdout_fd >= 0) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (start.folder) posix_spawn_file_actions_addchdir_np(&actions, start.folder->c_str());

  // The child starts with no signal blocked and default handlers, whatever the caller set up.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (start.own_session) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attr, flags);

  std::vector<char*> argv = argument_vector(start);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// Waits for the child on a thread of its own, so it leaves no zombie.
void reap_in_background(pid_t pid) {
  try {
    std::thread([pid] { wait_for(pid); }).detach();
  } catch (...) {
    // Without a reaper the child stays a zombie until this process ends; it still runs.
  }
}

}  // namespace

bool start_program(const ProgramStart& start) {
  const pid_t pid = spawn(start, -1);
  if (pid < 0) return false;
  reap_in_background(pid);
  return true;
}

std::optional<RunningProgram> start_watched_program(const ProgramStart& start) {
  const pid_t pid = spawn(start, -1);
  if (pid < 0) return std::nullopt;
  return RunningProgram(pid);
}

RunningProgram::RunningProgram(RunningProgram&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), state_(other.state_) {}

RunningProgram& RunningProgram::operator=(RunningProgram&& other) noexcept {
  if (this != &other) {
    release();
    pid_ = std::exchange(other.pid_, -1);
    state_ = other.state_;
  }
  return *this;
}

RunningProgram::~RunningProgram() { release(); }

void RunningProgram::release() {
  if (pid_ >= 0 && state_ == ProgramState::Running) reap_in_background(pid_);
  pid_ = -1;
}

ProgramState RunningProgram::poll() {
  if (pid_ < 0 || state_ != ProgramState::Running) return state_;
  int status = 0;
  pid_t got = 0;
  do {
    got = ::waitpid(pid_, &status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return state_;
  state_ = got == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ProgramState::Succeeded : ProgramState::Failed;
  return state_;
}

std::optional<std::string> read_program_output(const ProgramStart& start, std::size_t max_bytes) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t pid = spawn(start, pipe_fds[1]);
  ::close(pipe_fds[1]);
  if (pid < 0) {
    ::close(pipe_fds[0]);
    return std::nullopt;
  }
  std::string out;
  bool too_long = false;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(pipe_fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (out.size() + static_cast<std::size_t>(n) > max_bytes) {
      too_long = true;  // closing the pipe below ends a child that keeps writing
      break;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  const int status = wait_for(pid);
  if (too_long || status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

}  // namespace kavix
