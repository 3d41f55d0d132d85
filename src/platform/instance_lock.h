#pragma once
// One playing copy of the trainer per data folder.
//
// Every save writes the whole settings file from the saving copy's memory, so two copies on one
// data folder would each overwrite the other's runs. The copy that plays holds an exclusive flock
// on "kavix.lock" in the data folder for as long as its process lives. The system drops the lock
// when the process ends, however it ends (a crash, a kill, a lost display), so it never outlives
// its copy and nothing is ever cleaned up: the file stays in the folder and is never removed (a
// copy waiting on a removed file would hold a lock nobody else sees). The descriptor is
// close-on-exec, and the programs the trainer starts get no descriptor of its own anyway.
//
// The file holds the holder's process id and a line feed, for a copy that finds the lock taken:
// to bring the holder's window forward, and to tell the holder that started it (an update's
// relaunch, which starts the new copy just before the old one ends) from any other copy.
//
//   take      the data folder's lock; a copy that finds it held by the process that started it
//             waits for that process to let go (at most parent_wait), any other holder answers
//             Taken at once
//   Taken     the caller ends: it has opened the lock file for reading, and read and written
//             nothing else in the folder; it created nothing (the holder made the file)
//   Unavailable  no lock could be had (a folder that cannot be made, a file that cannot be
//             opened, a file system without locks): the caller plays as it would alone
//
// This module does not decide which starts need the lock (copies that never save run beside the
// holder) and does not talk to the window system.
#include <sys/types.h>

#include <chrono>
#include <filesystem>

namespace kavix {

// The lock file's name in the data folder.
inline constexpr const char* kInstanceLockName = "kavix.lock";

class InstanceLock {
 public:
  enum class State {
    Unavailable,  // no lock could be had; the caller plays unguarded
    Held,         // this process holds it until it ends (or this object is dropped)
    Taken,        // another copy holds it
  };

  // How long a copy started by the holder waits for it: the holder is then ending (it saved
  // before it started this copy) and only has its window to close.
  static constexpr std::chrono::milliseconds kParentWait{30'000};

  // The folder's lock. Creates the folder (owner-only) and the file when they are missing. Main
  // thread, before anything else touches the folder.
  static InstanceLock take(const std::filesystem::path& folder, std::chrono::milliseconds parent_wait = kParentWait);

  InstanceLock() = default;
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();  // closing the descriptor drops a held lock

  State state() const { return state_; }
  // Taken: the process id the holder wrote; 0 when the file held none (it had just taken the
  // lock and not written it yet).
  pid_t holder() const { return holder_; }

 private:
  InstanceLock(State state, int fd, pid_t holder) : state_(state), fd_(fd), holder_(holder) {}
  State state_ = State::Unavailable;
  int fd_ = -1;
  pid_t holder_ = 0;
};

}  // namespace kavix
