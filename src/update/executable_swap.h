#pragma once
// Replacing the executable in the install folder so that the folder always holds one that
// starts, whatever moment the process is killed at.
//
// A new executable is first written whole to "kavix.new": a fresh file (an old one or a link of
// that name is removed first, never written through), flushed to disk, mode 0755. Only once the
// caller has checked it is it swapped in:
//
//   1. "kavix.old" is removed (a failure is ignored);
//   2. "kavix", when there is one, gains the second name "kavix.old" (a hard link, so "kavix"
//      never goes missing; a copy where the file system has no hard links);
//   3. "kavix.new" is renamed over "kavix", which the system does in one atomic step.
//
// Killed before step 3, the folder holds the old "kavix"; after it, the new one. A running
// program keeps running from its file whatever names it has. A failure in step 2 changes
// nothing and is returned; "kavix.new" is then the caller's to discard.
//
// This module does not check what it writes (size, digest, format: the caller's job), nor
// delete "kavix.old" at start-up.
#include <filesystem>
#include <string_view>
#include <system_error>

namespace kavix {

// "kavix.new" being written. Not copyable; one thread.
class NewExecutable {
 public:
  explicit NewExecutable(const std::filesystem::path& folder);
  ~NewExecutable();  // closes the file; an unfinished file stays until discarded
  NewExecutable(const NewExecutable&) = delete;
  NewExecutable& operator=(const NewExecutable&) = delete;

  std::error_code open();                  // removes any old "kavix.new" and creates it afresh
  bool append(std::string_view bytes);     // false on a write failure (remembered by finish)
  std::error_code finish();                // flushes to disk, sets mode 0755, closes

 private:
  std::filesystem::path file_;
  int fd_ = -1;
  std::error_code failure_;
};

// Copies the file source into "kavix.new" in folder, whole and flushed. Any thread.
std::error_code write_new_executable(const std::filesystem::path& source, const std::filesystem::path& folder);

// Steps 1 to 3 above. Any thread, one swap per folder at a time.
std::error_code swap_in_new_executable(const std::filesystem::path& folder);

// Removes "kavix.new" from folder; a missing file is no failure.
void discard_new_executable(const std::filesystem::path& folder);

}  // namespace kavix
