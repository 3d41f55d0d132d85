#pragma once
// Replacing the executable in the install folder so that the folder always holds one that
// starts, whatever moment the process is killed at, and however many copies of the program try
// it at once (the game's update thread, "--check-update" beside it, an install).
//
// One writer at a time: a writer holds the folder's lock (an advisory flock on the folder
// itself, across processes; the system drops it when the holder ends, however it ends) from
// before it writes until after its swap. An uninstall's delayed clean-up takes the same lock
// while it deletes, so it never removes a file a writer is at work on; a lock taken on a folder
// that was removed meanwhile is no lock on the folder at that path, and is taken anew (the
// folder gone: the system's ENOENT). A writer that finds the lock held by another either
// waits for it a bounded time, telling its caller that it waits (an install, an uninstall), or
// leaves the work to the holder (an update check).
//
// A new executable is first written whole to a file of the writer's own, "kavix.new.XXXXXX" (a
// fresh name made with O_EXCL, never an existing file or link), flushed to disk, mode 0755. Only
// once the caller has checked it is that very file swapped in:
//
//   1. "kavix.old" is removed (a failure is ignored);
//   2. "kavix", when there is one, gains the second name "kavix.old" (a hard link, so "kavix"
//      never goes missing; a copy where the file system has no hard links);
//   3. the writer's file is renamed over "kavix", which the system does in one atomic step; its
//      name must still name the file written (same device and inode), or nothing is renamed.
//
// Killed before step 3, the folder holds the old "kavix"; after it, the new one. A running
// program keeps running from its file whatever names it has. A failure in step 2 changes
// nothing and is returned. A writer's file that was not swapped in is removed when the writer
// ends; one that a killed writer left behind (or "kavix.new" from an older version) is removed
// by remove_abandoned_new_executables, which every start of the program and every uninstall run
// while no writer holds the folder.
//
// This module does not check what it writes (size, digest, format: the caller's job), nor
// delete "kavix.old" at start-up.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>

namespace kavix {

// How a writer waits for the folder's lock while another copy of the program holds it.
struct LockWait {
  std::chrono::milliseconds limit{60'000};  // then the wait ends with device_or_resource_busy
  std::function<void()> on_wait;            // called once, when the lock is first found held
};

// The install folder's lock, held while this lives. Movable, not copyable; any thread.
class FolderLock {
 public:
  // Waits until the lock is free, at most wait.limit. None when the folder cannot be opened
  // (why: the system's error) or the wait ran out (why: device_or_resource_busy).
  static std::optional<FolderLock> take(const std::filesystem::path& folder, const LockWait& wait = {},
                                        std::error_code* why = nullptr);
  // None when another writer holds the lock, or the folder cannot be opened.
  static std::optional<FolderLock> try_take(const std::filesystem::path& folder);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  const std::filesystem::path& folder() const { return folder_; }

 private:
  FolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
  std::filesystem::path folder_;
  int fd_ = -1;
};

// A new executable being written by the holder of the folder's lock. Not copyable; one thread.
class NewExecutable {
 public:
  explicit NewExecutable(const FolderLock& lock);
  ~NewExecutable();  // closes the file, and removes it unless it was swapped in
  NewExecutable(const NewExecutable&) = delete;
  NewExecutable& operator=(const NewExecutable&) = delete;

  std::error_code open();                // creates this writer's own file
  bool append(std::string_view bytes);   // false on a write failure (remembered by finish)
  std::error_code finish();              // flushes to disk, sets mode 0755, closes
  std::error_code swap_in();             // steps 1 to 3 above, with this very file

 private:
  std::filesystem::path folder_;
  std::filesystem::path file_;  // empty until open succeeds, and again once swapped in
  int fd_ = -1;
  dev_t device_ = 0;            // the finished file's identity, checked before the swap
  ino_t inode_ = 0;
  std::error_code failure_;
};

// Copies the file source over the folder's executable: waits for the folder's lock as wait
// says, writes a file of its own, flushes it and swaps it in. Any thread.
std::error_code replace_executable(const std::filesystem::path& source, const std::filesystem::path& folder,
                                   const LockWait& wait = {});

// Removes "kavix.new" and every "kavix.new.*" file from the locked folder: what writers that were
// killed midway left behind, since no writer is at work while the caller holds the lock.
void remove_abandoned_new_executables(const FolderLock& lock);

}  // namespace kavix
