#include "private_xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "wait_until.h"

extern char** environ;

namespace kavix_test {

pid_t spawn_quiet(const std::vector<std::string>& argv, char* const* env, int close_fd, const std::string& error_file) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (close_fd >= 0) posix_spawn_file_actions_addclose(&actions, close_fd);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

std::string read_ready_line(int fd) {
  std::string line;
  for (;;) {
    pollfd watch{fd, POLLIN, 0};
    if (poll(&watch, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) <= 0) break;
    char c = 0;
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    line.push_back(c);
  }
  return line;
}

PrivateXvfb::PrivateXvfb(const std::string& screen, const std::vector<std::string>& options) {
  int ready[2];
  if (pipe(ready) != 0) return;
  // -noreset: by default the server resets whenever its last client leaves, and a reset drops
  // every connection still being set up. The test's own probes (xprop, xdotool, import) come and
  // go while the program connects, so without it the program's display could fail to open now
  // and then, and the window system would fall back to drawing nowhere.
  std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen,
                                   "-nolisten", "tcp", "-noreset"};
  argv.insert(argv.end(), options.begin(), options.end());
  pid_ = spawn_quiet(argv, environ, ready[0]);
  close(ready[1]);
  // The server writes its display number and a line feed once it accepts clients.
  const std::string number = pid_ > 0 ? read_ready_line(ready[0]) : std::string();
  close(ready[0]);
  if (!number.empty()) display_ = ":" + number;
  else stop();
}

PrivateXvfb::~PrivateXvfb() { stop(); }

void PrivateXvfb::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

int run_on_display(const std::string& display, const std::vector<std::string>& argv) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env_text.emplace_back(*e);
  env_text.push_back("DISPLAY=" + display);
  std::vector<char*> env;
  for (std::string& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  const pid_t pid = spawn_quiet(argv, env.data(), -1);
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace kavix_test
