#pragma once
// Where the installed program lives, and whether the running executable is that copy.
//
// The install folder is the folder the uninstall entry names in InstallLocation when that is an
// absolute path (whether or not it exists), else <LOCALAPPDATA base>/Programs/Kavix. Inside it
// live "kavix" (the installed executable), "kavix.old" (the one an install or update replaced,
// deleted at the next start) and "kavix.new.XXXXXX" (an executable being written, one file per
// writer, swapped in only once it is whole and checked; update/executable_swap.h).
//
// Two folders are the same when they are the same folder on disk (device and inode); when one
// of them does not exist, when their texts match once trailing "/" are dropped. Linux file names
// are case-sensitive, so no case is folded.
//
// This module only reads: the entry is written by the installer and deleted by the uninstaller.
// Every function may run on any thread and keeps no state.
#include <filesystem>
#include <optional>
#include <string>

namespace kavix {

inline constexpr const char* kExecutableName = "kavix";
inline constexpr const char* kOldExecutableName = "kavix.old";
inline constexpr const char* kNewExecutableName = "kavix.new";  // and "kavix.new.*", one per writer
inline constexpr const char* kInstallFolderName = "Kavix";

// The rule behind install_dir, from the entry's InstallLocation text and the LOCALAPPDATA base.
std::optional<std::filesystem::path> install_dir_from(const std::optional<std::string>& install_location,
                                                      const std::optional<std::filesystem::path>& localappdata);

// The install folder; none only when there is neither a registered folder nor a base folder.
std::optional<std::filesystem::path> install_dir();

// The folder the uninstall entry names, when it names an absolute one; never a default.
std::optional<std::filesystem::path> registered_install_dir();

// The folder an uninstall cleans up: the one the entry names; without one, the install folder
// when the running executable lies in it (an install whose entry is gone); else none.
std::optional<std::filesystem::path> uninstall_folder();

// The install folder for a folder the user picked: the folder itself when its last part is
// already "Kavix" (ASCII case-insensitively), else the folder with "Kavix" appended.
std::filesystem::path install_dir_from_pick(const std::filesystem::path& picked);

// Whether two folders are the same (see the header). False when a is absent.
bool same_folder(const std::optional<std::filesystem::path>& a, const std::filesystem::path& b);

// Whether the running executable lies in the install folder.
bool runs_from_install_dir();

// The installed copy's version: none without an install folder, without "kavix" in it, or while
// an uninstall of it has begun; else the entry's DisplayVersion.
std::optional<std::string> installed_version();

}  // namespace kavix
