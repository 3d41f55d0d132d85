/*
 * Starts a dbus-daemon of the test's own and reads its address from a pipe via read_ready_line. It
 * then points DBUS_SESSION_BUS_ADDRESS at it. The destructor restores or removes the old value,
 * then terminates and reaps the daemon.
 */
#include "private_session_bus.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "private_xvfb.h"

extern char** environ;

namespace kavix_test {

PrivateSessionBus::PrivateSessionBus() {
  // saved_ stays empty when the variable was unset, so the destructor unsets it instead of setting
  // it.
  if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved_ = old;
  int ready[2];
  // On failure pid_ stays -1 and address_ empty.
  if (pipe(ready) != 0) return;
  pid_ = spawn_quiet({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=" + std::to_string(ready[1])},
                     environ, ready[0]);
  // Closing the parent's write end lets the read end reach end of file if the daemon exits without
  // printing.
  close(ready[1]);
  // The daemon prints its address and a line feed once it listens.
  const std::string line = pid_ > 0 ? read_ready_line(ready[0]) : std::string();
  close(ready[0]);
  if (!line.empty()) {
    address_ = line;
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }
}

PrivateSessionBus::~PrivateSessionBus() {
  if (saved_) setenv("DBUS_SESSION_BUS_ADDRESS", saved_->c_str(), 1);
  else unsetenv("DBUS_SESSION_BUS_ADDRESS");
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

}  // namespace kavix_test
