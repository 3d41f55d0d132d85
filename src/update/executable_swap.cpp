/*
 * Serialises replacement of the install folder's executable behind an exclusive flock on the
 * folder itself. FolderLock::take and try_take get that lock through lock_folder, which reopens
 * the folder until the locked descriptor matches the path's device and inode. Under the lock,
 * NewExecutable creates a mkostemp file; append streams bytes into it, finish flushes it, sets
 * mode 0755 and records its identity, and swap_in links the current executable to the old name
 * before renaming the new file over it. replace_executable runs that sequence from a source file,
 * and remove_abandoned_new_executables sweeps writer files left behind.
 */
#include "update/executable_swap.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

#include "update/install_folder.h"

namespace kavix {
namespace {

// Must run straight after the failing call, before anything else can change errno.
std::error_code last_error() { return {errno, std::generic_category()}; }

// Makes renames and links in the folder durable; a failure only costs durability.
void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Gives "kavix" the second name "kavix.old"; a copy where hard links are not supported.
std::error_code keep_old_executable(const std::filesystem::path& current, const std::filesystem::path& old) {
  if (::link(current.c_str(), old.c_str()) == 0) return {};
  const int why = errno;
  // Only these errors mean the file system will not make the link (EMLINK: too many links); any
  // other error, EEXIST included, is returned unchanged.
  if (why != EPERM && why != ENOTSUP && why != EOPNOTSUPP && why != EMLINK) return {why, std::generic_category()};
  std::error_code ec;
  std::filesystem::copy_file(current, old, std::filesystem::copy_options::overwrite_existing, ec);
  return ec;
}

// The folder opened for its lock, locked with flock's `how`; -1 with errno set when either fails.
// A folder that was removed (or replaced) between the open and the lock is no longer the folder
// at that path: its lock is dropped and the folder at the path opened again.
int lock_folder(const std::filesystem::path& folder, int how) {
  for (;;) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder removed since an earlier pass ends here, with open's ENOENT in errno.
    if (fd < 0) return -1;
    int rc;
    do {
      rc = ::flock(fd, how);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      const int why = errno;  // what the caller reads, whatever close does to errno
      ::close(fd);
      errno = why;
      return -1;
    }
    // The locked descriptor's device and inode must match what the path names now; a mismatch or a
    // failed stat closes it and the loop opens the path again.
    struct stat locked {}, now {};
    if (::fstat(fd, &locked) == 0 && ::stat(folder.c_str(), &now) == 0 && locked.st_dev == now.st_dev &&
        locked.st_ino == now.st_ino)
      return fd;
    ::close(fd);
  }
}

bool is_new_executable_name(std::string_view name) {
  const std::string_view base = kNewExecutableName;
  // "kavix.new" itself, or "kavix.new." followed by at least one character: "kavix.new.ab12cd"
  // matches, "kavix.new." and "kavix.newer" do not.
  return name == base || (name.size() > base.size() + 1 && name.starts_with(base) && name[base.size()] == '.');
}

}  // namespace

// ---------------------------------------------------------------- FolderLock

std::optional<FolderLock> FolderLock::take(const std::filesystem::path& folder, const LockWait& wait,
                                           std::error_code* why) {
  const auto give_up = std::chrono::steady_clock::now() + wait.limit;
  // flock cannot wait with a time-out: ask without blocking, and again after a growing pause.
  bool told = false;
  // Pauses run 5, 10, 20, 40, 80 ms, then 100 ms each time, each cut short to whatever remains
  // before give_up.
  for (std::chrono::milliseconds pause{5};; pause = std::min(pause * 2, std::chrono::milliseconds(100))) {
    const int fd = lock_folder(folder, LOCK_EX | LOCK_NB);
    if (fd >= 0) return FolderLock(folder, fd);
    // EWOULDBLOCK means another holder; any other errno, such as one from open, ends at once
    // without waiting.
    if (errno != EWOULDBLOCK) {
      if (why != nullptr) *why = last_error();
      return std::nullopt;
    }
    if (!told && wait.on_wait) wait.on_wait();
    told = true;
    const auto now = std::chrono::steady_clock::now();
    // The deadline is checked after on_wait, so even a zero limit reports the wait once before
    // returning busy.
    if (now >= give_up) {
      if (why != nullptr) *why = std::make_error_code(std::errc::device_or_resource_busy);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, give_up - now));
  }
}

// One non-blocking attempt: a held lock and a folder that cannot be opened both give none.
std::optional<FolderLock> FolderLock::try_take(const std::filesystem::path& folder) {
  const int fd = lock_folder(folder, LOCK_EX | LOCK_NB);
  if (fd < 0) return std::nullopt;
  return FolderLock(folder, fd);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : folder_(std::move(other.folder_)), fd_(other.fd_) {
  // Setting the source to -1 keeps its destructor from closing the descriptor, which would drop
  // the lock.
  other.fd_ = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    // Closes the descriptor this object held, releasing that lock, before taking over the other
    // one.
    if (fd_ >= 0) ::close(fd_);
    folder_ = std::move(other.folder_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the lock
}

// ---------------------------------------------------------------- NewExecutable

NewExecutable::NewExecutable(const FolderLock& lock) : folder_(lock.folder()) {}

NewExecutable::~NewExecutable() {
  if (fd_ >= 0) ::close(fd_);
  // file_ is cleared once swapped in, so only a file that never became the executable is unlinked.
  if (!file_.empty()) ::unlink(file_.c_str());
}

std::error_code NewExecutable::open() {
  std::string name = (folder_ / kNewExecutableName).string() + ".XXXXXX";
  // mkostemp replaces the six X's in place, so the name must live in a writable string.
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return last_error();
  file_ = name;
  return {};
}

bool NewExecutable::append(std::string_view bytes) {
  // Once a write has failed, later appends do nothing, so finish reports that first error.
  if (fd_ < 0 || failure_) return false;
  while (!bytes.empty()) {
    // write may take fewer bytes than asked; the loop carries on with the rest.
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      failure_ = last_error();
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::error_code NewExecutable::finish() {
  // Never opened, or already finished: the stored failure if there is one, else
  // bad_file_descriptor.
  if (fd_ < 0) return failure_ ? failure_ : std::make_error_code(std::errc::bad_file_descriptor);
  struct stat st {};
  if (!failure_ && ::fsync(fd_) != 0) failure_ = last_error();
  if (!failure_ && ::fchmod(fd_, 0755) != 0) failure_ = last_error();
  if (!failure_ && ::fstat(fd_, &st) != 0) failure_ = last_error();
  // Recorded even after a failure, when st stays zeroed; swap_in refuses to run while failure_ is
  // set.
  device_ = st.st_dev;
  inode_ = st.st_ino;
  // close runs in every case so the descriptor is released; its error counts only when nothing
  // failed before.
  if (::close(fd_) != 0 && !failure_) failure_ = last_error();
  fd_ = -1;
  return failure_;
}

std::error_code NewExecutable::swap_in() {
  // swap_in needs open and finish to have succeeded: a name, a closed descriptor and no failure.
  if (file_.empty() || fd_ >= 0 || failure_) return std::make_error_code(std::errc::bad_file_descriptor);
  struct stat st {};
  if (::lstat(file_.c_str(), &st) != 0) return last_error();
  // lstat does not follow links, so a symlink or another file put at the name gives ESTALE before
  // anything moves.
  if (st.st_dev != device_ || st.st_ino != inode_) return {ESTALE, std::generic_category()};

  const std::filesystem::path current = folder_ / kExecutableName;
  const std::filesystem::path old = folder_ / kOldExecutableName;
  ::unlink(old.c_str());
  // Without a current executable, as on a first install, nothing is kept and the rename alone
  // installs.
  if (::lstat(current.c_str(), &st) == 0) {
    if (std::error_code ec = keep_old_executable(current, old)) return ec;
  }
  if (::rename(file_.c_str(), current.c_str()) != 0) return last_error();
  // Cleared so the destructor does not unlink what is now the executable.
  file_.clear();
  sync_folder(folder_);
  return {};
}

// ---------------------------------------------------------------- replacing and cleaning up

std::error_code replace_executable(const std::filesystem::path& source, const std::filesystem::path& folder,
                                   const LockWait& wait) {
  std::error_code why;
  const std::optional<FolderLock> lock = FolderLock::take(folder, wait, &why);
  if (!lock) return why;
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return last_error();
  NewExecutable out(*lock);
  std::error_code ec = out.open();
  char buf[1 << 16];
  // The loop also never starts when open failed, since ec is then already set.
  while (!ec) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ec = last_error();
    // Zero is end of file; a negative n has already set ec.
    if (n <= 0) break;
    // A failed append stops the copy; finish then returns the stored write error.
    if (!out.append(std::string_view(buf, static_cast<std::size_t>(n)))) break;
  }
  ::close(in);
  // finish runs even after a read or open error so the descriptor is closed; an earlier error
  // takes precedence over its result.
  const std::error_code finished = out.finish();
  if (!ec) ec = finished;
  // Only a complete, flushed copy is swapped in; on any error out's destructor removes its file.
  if (!ec) ec = out.swap_in();
  return ec;
}

void remove_abandoned_new_executables(const FolderLock& lock) {
  std::error_code ec;
  // A folder that cannot be read sets ec and gives an empty range, so nothing is removed.
  for (const auto& entry : std::filesystem::directory_iterator(lock.folder(), ec)) {
    if (!is_new_executable_name(entry.path().filename().native())) continue;
    if (std::filesystem::is_directory(entry.symlink_status(ec))) continue;  // a folder of that name is none of ours
    ::unlink(entry.path().c_str());        // a link is removed, never followed
  }
}

}  // namespace kavix
