#pragma once
// Whole-file reads and crash-safe whole-file writes.
//
// Text files are read whole and written whole. A write goes to a temporary sibling named
// `<file>.tmp-<12 hex digits>`, is flushed to disk, then renamed over the old file, so a crash
// leaves either the old or the new file and never half of one; a temporary file a killed save
// left behind is removed by remove_stale_temp_files. The file's mode is set on the temporary
// file before the rename, never through a path.
//
// A symbolic link at the file's name is replaced by the new file, never written through, so a
// link planted there cannot steer a write (or a mode) onto another file. The player's own data
// files are the one exception: the player may link kavix.cfg or drills.cfg to a copy elsewhere
// (a synced folder), and LinkAtName::FollowPlayersOwn writes such a link's target, beside it,
// keeping the link. It follows only links the player owns, in folders nobody else may write;
// any other link at the name is replaced as usual.
//
// Files that hold account tokens are written owner-only (0600) in an owner-only folder:
// ensure_private_folder creates that folder 0700 and takes group and other access away from an
// existing one the player owns, never through a link. Other folders this module creates are
// 0755 (0700 for OwnerOnly files), and a folder that exists keeps its mode.
//
// Reads open without blocking and accept regular files only, so a named pipe, a device or a
// folder in the file's place is refused at once instead of hanging the caller.
//
// This module does not interpret contents or retry; a failed write says why through its errno.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavix {

enum class FileAccess {
  Normal,      // 0644 file (less the umask); folder created 0755
  OwnerOnly,   // 0600 file; folder created 0700
  Executable,  // 0755 file (a launcher the desktop runs); folder created 0755
};

// What a write does with a symbolic link at the file's name.
enum class LinkAtName {
  Replace,           // the new file takes the link's place
  FollowPlayersOwn,  // a link the player owns, in a folder only the player may write, is written through
};

enum class ReadStatus {
  Ok,
  Missing,   // no such file
  TooLarge,  // larger than the caller's bound; nothing was read
  Failed,    // exists but could not be read (permissions, not a regular file, an I/O error)
};

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;            // the whole file when status is Ok (read_file_head: its start), else empty
  std::uint64_t file_size = 0;  // the file's size when it was opened, when status is Ok
};

// The outcome of a write: 0 when it worked, else the errno of the step that failed.
struct WriteResult {
  int error = 0;
  explicit operator bool() const noexcept { return error == 0; }
};

// Reads the whole file, refusing files larger than max_bytes and anything not a regular file.
ReadResult read_file_whole(const std::filesystem::path& path, std::size_t max_bytes);

// Creates the folder and its missing parents (with OwnerOnly, the folders it creates are 0700).
// A folder that exists is left as it is. When created is given, each folder this call made is
// appended to it, outermost first.
WriteResult ensure_folder(const std::filesystem::path& folder, FileAccess access,
                          std::vector<std::filesystem::path>* created = nullptr);

// A folder for files only the player may read: created 0700 (missing parents too) when absent;
// when it is a folder the player owns, group and other access are taken away (the owner's own
// bits stay; a file system that keeps no modes leaves it as it is). A symbolic link to a folder
// is left as it is, and so is its target.
WriteResult ensure_private_folder(const std::filesystem::path& folder);

// Writes bytes to path through a temporary sibling, fsync and rename. Creates the parent folder
// when needed. Fails (leaving any old file untouched and no temporary file) when any step does.
WriteResult write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                              FileAccess access = FileAccess::Normal, LinkAtName links = LinkAtName::Replace);

// The file a FollowPlayersOwn write to path replaces: the final target of a chain of symbolic
// links (at most 40, each resolved against its folder) when every link in it is the player's own
// in a folder only the player may write; else path itself.
std::filesystem::path write_target(const std::filesystem::path& path);

// Whether a file name is one of write_file_atomic's temporary files (`<name>.tmp-<12 hex digits>`).
bool is_temp_name(std::string_view name);

// Reads at most the first max_bytes of a regular file (the whole file when it is smaller).
ReadResult read_file_head(const std::filesystem::path& path, std::size_t max_bytes);

// Reads at most the last max_bytes of a regular file (the whole file when it is smaller).
ReadResult read_file_tail(const std::filesystem::path& path, std::size_t max_bytes);

// Appends bytes at the end of the file, creating it (and its folder) when missing; with `sync`
// the file is flushed to disk before this returns. Unlike write_file_atomic, a crash can leave
// part of the bytes at the end: callers of a file that only grows tell a cut-off last line by
// its missing line feed.
WriteResult append_to_file(const std::filesystem::path& path, std::string_view bytes, FileAccess access, bool sync);

// Removes the temporary files write_file_atomic leaves when the process dies mid-write
// (`<name>.tmp-<12 hex digits>`, regular files only) from the folder; answers how many.
std::size_t remove_stale_temp_files(const std::filesystem::path& folder);

}  // namespace kavix
