#include "update/executable_swap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "update/install_folder.h"

namespace kavix {
namespace {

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
  if (why != EPERM && why != ENOTSUP && why != EOPNOTSUPP && why != EMLINK) return {why, std::generic_category()};
  std::error_code ec;
  std::filesystem::copy_file(current, old, std::filesystem::copy_options::overwrite_existing, ec);
  return ec;
}

}  // namespace

NewExecutable::NewExecutable(const std::filesystem::path& folder) : file_(folder / kNewExecutableName) {}

NewExecutable::~NewExecutable() {
  if (fd_ >= 0) ::close(fd_);
}

std::error_code NewExecutable::open() {
  if (::unlink(file_.c_str()) != 0 && errno != ENOENT) return last_error();
  fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd_ < 0) return last_error();
  return {};
}

bool NewExecutable::append(std::string_view bytes) {
  if (fd_ < 0 || failure_) return false;
  while (!bytes.empty()) {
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
  if (fd_ < 0) return failure_ ? failure_ : std::make_error_code(std::errc::bad_file_descriptor);
  if (!failure_ && ::fsync(fd_) != 0) failure_ = last_error();
  if (!failure_ && ::fchmod(fd_, 0755) != 0) failure_ = last_error();
  if (::close(fd_) != 0 && !failure_) failure_ = last_error();
  fd_ = -1;
  return failure_;
}

std::error_code write_new_executable(const std::filesystem::path& source, const std::filesystem::path& folder) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return last_error();
  NewExecutable out(folder);
  std::error_code ec = out.open();
  char buf[1 << 16];
  while (!ec) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ec = last_error();
    if (n <= 0) break;
    if (!out.append(std::string_view(buf, static_cast<std::size_t>(n)))) break;
  }
  ::close(in);
  const std::error_code finished = out.finish();
  if (!ec) ec = finished;
  if (ec) discard_new_executable(folder);
  return ec;
}

std::error_code swap_in_new_executable(const std::filesystem::path& folder) {
  const std::filesystem::path current = folder / kExecutableName;
  const std::filesystem::path old = folder / kOldExecutableName;
  const std::filesystem::path fresh = folder / kNewExecutableName;
  ::unlink(old.c_str());
  struct stat st {};
  if (::lstat(current.c_str(), &st) == 0) {
    if (std::error_code ec = keep_old_executable(current, old)) return ec;
  }
  if (::rename(fresh.c_str(), current.c_str()) != 0) return last_error();
  sync_folder(folder);
  return {};
}

void discard_new_executable(const std::filesystem::path& folder) {
  ::unlink((folder / kNewExecutableName).c_str());
}

}  // namespace kavix
