#pragma once
// Whole-file reads and crash-safe whole-file writes.
//
// Text files are read whole and written whole. A write goes to a temporary sibling named
// `<file>.tmp-<12 hex digits>`, is flushed to disk, then renamed over the old file, so a crash
// leaves either the old or the new file and never half of one; a temporary file a killed save
// left behind is removed by remove_stale_temp_files. A path that is a symbolic link is written
// through: the new file replaces the link's target, beside it, and the link stays. Files that
// hold account tokens are written owner-only (0600); a folder this module creates for them is
// created 0700, and a folder that exists keeps its mode.
//
// Reads open without blocking and accept regular files only, so a named pipe, a device or a
// folder in the file's place is refused at once instead of hanging the caller.
//
// This module does not interpret contents or retry; a failed write says why through its errno.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kavix {

enum class FileAccess {
  Normal,     // 0644 file; folder created 0755
  OwnerOnly,  // 0600 file; folder created 0700
};

enum class ReadStatus {
  Ok,
  Missing,   // no such file
  TooLarge,  // larger than the caller's bound; nothing was read
  Failed,    // exists but could not be read (permissions, not a regular file, an I/O error)
};

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;  // the whole file when status is Ok, else empty
};

// The outcome of a write: 0 when it worked, else the errno of the step that failed.
struct WriteResult {
  int error = 0;
  explicit operator bool() const noexcept { return error == 0; }
};

// Reads the whole file, refusing files larger than max_bytes and anything not a regular file.
ReadResult read_file_whole(const std::filesystem::path& path, std::size_t max_bytes);

// Creates the folder and its missing parents (with OwnerOnly, the folders it creates are 0700).
// A folder that exists is left as it is.
WriteResult ensure_folder(const std::filesystem::path& folder, FileAccess access);

// Writes bytes to path through a temporary sibling, fsync and rename. Creates the parent folder
// when needed. Fails (leaving any old file untouched and no temporary file) when any step does.
WriteResult write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                              FileAccess access = FileAccess::Normal);

// The file a write to path replaces: path itself, or the final target of a chain of symbolic
// links (at most 40), resolved against each link's folder.
std::filesystem::path write_target(const std::filesystem::path& path);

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
