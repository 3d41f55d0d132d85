#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>

#include "platform/huge_pages.h"

namespace kavix {
namespace {

constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kTempDigits = 12;
constexpr int kMaxLinkHops = 40;

int write_all(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

std::string temp_suffix() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  static const char digits[] = "0123456789abcdef";
  std::string s(kTempMark);
  std::uint64_t v = rng();
  for (std::size_t i = 0; i < kTempDigits; ++i) s.push_back(digits[(v >> (i * 4)) & 15]);
  return s;
}

// Creates each missing folder from the outermost in, noting the ones it made; answers 0 or the
// failing errno.
int create_folders(const std::filesystem::path& folder, mode_t mode, std::vector<std::filesystem::path>* created) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT) return errno;
  const std::filesystem::path parent = folder.parent_path();
  if (!parent.empty() && parent != folder)
    if (const int e = create_folders(parent, mode, created)) return e;
  if (::mkdir(folder.c_str(), mode) == 0) {
    if (created != nullptr) created->push_back(folder);
  } else if (errno != EEXIST) {
    return errno;
  }
  return 0;
}

// A link the player may have made to keep a file elsewhere: the player's own, in a folder that
// no one else may write (so no one else can have put it there).
bool players_own_link(const std::filesystem::path& link) {
  struct stat st {};
  if (::lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || st.st_uid != ::geteuid()) return false;
  const std::filesystem::path folder = link.parent_path().empty() ? "." : link.parent_path();
  struct stat fst {};
  return ::stat(folder.c_str(), &fst) == 0 && fst.st_uid == ::geteuid() && (fst.st_mode & 022) == 0;
}

mode_t file_mode(FileAccess access) {
  switch (access) {
    case FileAccess::OwnerOnly: return 0600;
    case FileAccess::Executable: return 0755;
    case FileAccess::Normal: break;
  }
  return 0644;
}

// Opens a regular file for reading, its status in st; -1 with the status to answer otherwise.
int open_regular_file(const std::filesystem::path& path, struct stat& st, ReadStatus& status) {
  // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    status = (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Failed;
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    status = ReadStatus::Failed;
    return -1;
  }
  return fd;
}

}  // namespace

ReadResult read_file_whole(const std::filesystem::path& path, std::size_t max_bytes) {
  ReadResult r;
  struct stat st {};
  int fd = open_regular_file(path, st, r.status);
  if (fd < 0) return r;
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
    ::close(fd);
    r.status = ReadStatus::TooLarge;
    return r;
  }
  // Read straight into a buffer of the file's size. Once it is full, the read that finds the end
  // goes to a small buffer of its own, so a large file is never copied into a larger buffer only
  // to learn that nothing follows; a file that grew meanwhile is read on in those steps.
  std::string bytes;
  const auto size = static_cast<std::size_t>(st.st_size);
  bytes.reserve(large_buffer_capacity(size, 1));
  prepare_large_buffer(bytes.data(), size, bytes.capacity());
  bytes.resize(size);
  std::size_t got = 0;
  for (;;) {
    char step[4096];
    const bool full = got == bytes.size();
    const ssize_t n = full ? ::read(fd, step, sizeof step) : ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      r.status = ReadStatus::Failed;
      return r;
    }
    if (n == 0) break;
    if (full) bytes.append(step, static_cast<std::size_t>(n));
    got += static_cast<std::size_t>(n);
    if (got > max_bytes) {  // grew while reading
      ::close(fd);
      r.status = ReadStatus::TooLarge;
      return r;
    }
  }
  bytes.resize(got);
  ::close(fd);
  r.status = ReadStatus::Ok;
  r.bytes = std::move(bytes);
  r.file_size = got;
  return r;
}

WriteResult ensure_folder(const std::filesystem::path& folder, FileAccess access,
                          std::vector<std::filesystem::path>* created) {
  return {create_folders(folder, access == FileAccess::OwnerOnly ? 0700 : 0755, created)};
}

WriteResult ensure_private_folder(const std::filesystem::path& folder) {
  // Opened without following a link, so the mode below lands on this very folder.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int why = errno;
    if (why == ENOENT) return ensure_folder(folder, FileAccess::OwnerOnly);
    struct stat st {};
    if ((why == ELOOP || why == ENOTDIR) && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return {why};
  }
  // A file system without modes (a FAT stick) refuses the change; the folder is used as it is.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
    (void)::fchmod(fd, st.st_mode & 07700);
  ::close(fd);
  return {};
}

std::filesystem::path write_target(const std::filesystem::path& path) {
  std::filesystem::path p = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec))) return p;
    if (!players_own_link(p)) return path;
    const std::filesystem::path link = std::filesystem::read_symlink(p, ec);
    if (ec) return path;
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  return path;
}

WriteResult write_file_atomic(const std::filesystem::path& path, std::string_view bytes, FileAccess access,
                              LinkAtName links) {
  // rename() replaces a link at the target's name itself; only write_target ever follows one.
  const std::filesystem::path target = links == LinkAtName::FollowPlayersOwn ? write_target(path) : path;
  const std::filesystem::path parent = target.parent_path().empty() ? "." : target.parent_path();
  if (const WriteResult made = ensure_folder(parent, access); !made) return made;
  const std::filesystem::path tmp = target.string() + temp_suffix();
  const mode_t mode = file_mode(access);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return {errno};
  int error = write_all(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error == 0 && access != FileAccess::Normal && ::fchmod(fd, mode) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(tmp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tmp.c_str());
    return {error};
  }
  // Make the rename itself durable.
  int dfd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

bool is_temp_name(std::string_view name) {
  if (name.size() <= kTempMark.size() + kTempDigits) return false;
  const std::string_view tail = name.substr(name.size() - kTempDigits);
  if (name.substr(name.size() - kTempDigits - kTempMark.size(), kTempMark.size()) != kTempMark) return false;
  return tail.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

namespace {

// Reads the part of a regular file that starts `from_end ? size - max_bytes : 0`, at most max_bytes.
ReadResult read_file_part(const std::filesystem::path& path, std::size_t max_bytes, bool from_end) {
  ReadResult r;
  struct stat st {};
  const int fd = open_regular_file(path, st, r.status);
  if (fd < 0) return r;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t from = from_end && size > max_bytes ? size - max_bytes : 0;
  r.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size - from, max_bytes)));
  std::size_t got = 0;
  while (got < r.bytes.size()) {
    const ssize_t n = ::pread(fd, r.bytes.data() + got, r.bytes.size() - got, static_cast<off_t>(from + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  r.bytes.resize(got);
  r.status = ReadStatus::Ok;
  r.file_size = size;
  return r;
}

}  // namespace

ReadResult read_file_head(const std::filesystem::path& path, std::size_t max_bytes) {
  return read_file_part(path, max_bytes, false);
}

ReadResult read_file_tail(const std::filesystem::path& path, std::size_t max_bytes) {
  return read_file_part(path, max_bytes, true);
}

WriteResult append_to_file(const std::filesystem::path& path, std::string_view bytes, FileAccess access, bool sync) {
  const std::filesystem::path parent = path.parent_path().empty() ? "." : path.parent_path();
  if (const WriteResult made = ensure_folder(parent, access); !made) return made;
  // O_NONBLOCK: a named pipe in the file's place fails at once instead of waiting for a reader;
  // O_NOFOLLOW: a link planted at the name is refused rather than appended through.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW,
                        access == FileAccess::OwnerOnly ? 0600 : 0644);
  if (fd < 0) return {errno};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {EINVAL};
  }
  int error = write_all(fd, bytes);
  if (error == 0 && sync && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return {error};
}

std::size_t remove_stale_temp_files(const std::filesystem::path& folder) {
  std::size_t removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!is_temp_name(name)) continue;
    std::error_code kind_ec;
    if (!it->is_regular_file(kind_ec) || it->is_symlink(kind_ec)) continue;
    if (std::filesystem::remove(it->path(), kind_ec)) ++removed;
  }
  return removed;
}

}  // namespace kavix
