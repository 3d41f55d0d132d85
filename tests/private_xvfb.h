#pragma once
// A virtual X server of one test's own, so input that a test sends through xdotool reaches no
// other test running beside it (every client that selects raw events on a server sees them all).
#include <sys/types.h>

#include <string>
#include <vector>

namespace kavix_test {

class PrivateXvfb {
 public:
  // Starts Xvfb with one screen of the given size ("WxHxDepth") and any further server options
  // (such as {"-dpi", "144"}), and waits until it accepts clients. The server never resets: what
  // a client leaves on it (a root property) stays, and a client connecting while another leaves
  // is never dropped.
  explicit PrivateXvfb(const std::string& screen = "640x480x24", const std::vector<std::string>& options = {});
  ~PrivateXvfb();  // stop()
  PrivateXvfb(const PrivateXvfb&) = delete;
  PrivateXvfb& operator=(const PrivateXvfb&) = delete;

  // ":N", or empty when Xvfb could not be started.
  const std::string& display() const { return display_; }
  // Ends the server and waits for it; further calls do nothing.
  void stop();

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Spawns argv (argv[0] looked up on PATH) with the environment `env`, its stdout on /dev/null and
// its stderr on the file `error_file` (created or truncated); closes `close_fd` in the child when
// it is not -1. The child's pid, or -1.
pid_t spawn_quiet(const std::vector<std::string>& argv, char* const* env, int close_fd,
                  const std::string& error_file = "/dev/null");

// Reads one line (without its line feed) that a child writes to the pipe `fd` when it is ready;
// what came before the pipe closed or the patience (wait_until.h) passed, possibly empty.
std::string read_ready_line(int fd);

// Runs argv[0] (looked up on PATH) with DISPLAY set to `display`, its output discarded, and
// waits for it. Returns its exit status, or -1 when it could not be started or was killed.
int run_on_display(const std::string& display, const std::vector<std::string>& argv);

}  // namespace kavix_test
