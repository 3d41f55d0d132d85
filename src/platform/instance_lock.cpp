#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <thread>
#include <utility>

#include "platform/files.h"

namespace kavix {
namespace {

// The lock file opened for reading only (the lock needs no more, and a copy that finds it taken
// writes nothing), never through a link and never blocking on something that is not a file. -1
// with errno set when it cannot be opened or is not a regular file.
int open_lock_file(const std::filesystem::path& file, bool create) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (create ? O_CREAT : 0), 0600);
  if (fd < 0) return -1;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// flock without blocking; true when this descriptor now holds the lock, false with errno set.
bool try_lock(int fd) {
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

// The holder's process id as it wrote it: digits ended by a line feed. A file the holder has
// emptied and not written yet, or one read while it writes, gives 0.
pid_t read_holder(int fd) {
  char text[24];
  const ssize_t n = ::pread(fd, text, sizeof text, 0);
  if (n <= 0) return 0;
  const char* end = text + n;
  const char* line_end = std::find(static_cast<const char*>(text), end, '\n');
  if (line_end == end) return 0;
  pid_t pid = 0;
  const auto [at, ec] = std::from_chars(text, line_end, pid);
  return ec == std::errc() && at == line_end && pid > 0 ? pid : 0;
}

// Writes this process's id over whatever an earlier holder left, through a descriptor of its own
// (closing it keeps the lock: a flock belongs to the descriptor it was taken on). A failure (a
// file the player made read-only) only costs the next copy the id: it cannot bring the window
// forward.
void write_holder(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  const std::string text = std::to_string(::getpid()) + "\n";
  [[maybe_unused]] const ssize_t n = ::write(fd, text.data(), text.size());
  ::close(fd);
}

}  // namespace

InstanceLock InstanceLock::take(const std::filesystem::path& folder, std::chrono::milliseconds parent_wait) {
  const std::filesystem::path file = folder / kInstanceLockName;
  // A copy that finds the file there creates nothing; only a first copy makes the folder.
  int fd = open_lock_file(file, false);
  if (fd < 0 && errno == ENOENT) {
    if (!ensure_private_folder(folder)) return {};
    fd = open_lock_file(file, true);
  }
  if (fd < 0) return {};

  const auto give_up = std::chrono::steady_clock::now() + parent_wait;
  for (std::chrono::milliseconds pause{5};; pause = std::min(pause * 2, std::chrono::milliseconds(100))) {
    if (try_lock(fd)) {
      write_holder(file);
      return InstanceLock(State::Held, fd, 0);
    }
    if (errno != EWOULDBLOCK) {  // a file system without locks: nothing to guard with
      ::close(fd);
      return {};
    }
    // Held. Only the copy that started this one (an update's relaunch) is waited for: it lets go
    // as it ends. flock cannot wait with a time-out, so the lock is asked for again after a pause.
    const pid_t holder = read_holder(fd);
    const auto now = std::chrono::steady_clock::now();
    if (holder == 0 || holder != ::getppid() || now >= give_up) {
      ::close(fd);
      return InstanceLock(State::Taken, -1, holder);
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, give_up - now));
  }
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : state_(std::exchange(other.state_, State::Unavailable)),
      fd_(std::exchange(other.fd_, -1)),
      holder_(std::exchange(other.holder_, 0)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    state_ = std::exchange(other.state_, State::Unavailable);
    fd_ = std::exchange(other.fd_, -1);
    holder_ = std::exchange(other.holder_, 0);
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace kavix
