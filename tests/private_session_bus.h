#pragma once
// A D-Bus session bus of one test's own: tests that own media players or read every player on the
// bus must not see the players of other tests running beside them under the shared bus. While it
// lives, DBUS_SESSION_BUS_ADDRESS points at it; the old value comes back at the end.
#include <sys/types.h>

#include <optional>
#include <string>

namespace kavix_test {

class PrivateSessionBus {
 public:
  PrivateSessionBus();   // starts dbus-daemon and waits for its address
  ~PrivateSessionBus();  // ends the daemon and puts the variable back
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // The bus address, or empty when the daemon could not be started.
  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
  std::optional<std::string> saved_;
};

}  // namespace kavix_test
