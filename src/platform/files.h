#pragma once
// Whole-file reads and crash-safe whole-file writes.
//
// Text files are read whole and written whole. A write goes to a temporary file in the same
// folder, is flushed to disk, then renamed over the old file, so a crash leaves either the old
// or the new file and never half of one. Files that hold account tokens are written owner-only
// (0600) inside an owner-only folder (0700).
//
// This module does not interpret contents, retry, or report why something failed beyond the
// result kinds below.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kavix {

enum class FileAccess {
  Normal,     // 0644 file; folder created 0755
  OwnerOnly,  // 0600 file; folder created, or tightened, to 0700
};

enum class ReadStatus {
  Ok,
  Missing,   // no such file
  TooLarge,  // larger than the caller's bound; nothing was read
  Failed,    // exists but could not be read (permissions, a folder, an I/O error)
};

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;  // the whole file when status is Ok, else empty
};

// Reads the whole file, refusing files larger than max_bytes.
ReadResult read_file_whole(const std::filesystem::path& path, std::size_t max_bytes);

// Creates the folder and its parents when missing. With OwnerOnly the folder itself ends 0700.
bool ensure_folder(const std::filesystem::path& folder, FileAccess access);

// Writes bytes to path through a temporary sibling, fsync and rename. Creates the parent folder
// when needed. Returns false (and leaves any old file untouched) when any step fails.
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                       FileAccess access = FileAccess::Normal);

}  // namespace kavix
