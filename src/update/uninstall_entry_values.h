#pragma once
// What the uninstall entry says about an installed copy: eleven values in a fixed order, from
// DisplayName to NoRepair, the one value an update rewrites (DisplayVersion), and after them the
// folders the install made.
//
// The uninstall commands quote the executable's path for a POSIX shell (single quotes), so a
// tool that runs them through one starts exactly that file whatever the path holds.
//
// This module does not delete the entry (the uninstaller does) and reports no failure: an
// entry that cannot be written is simply missing, and the install goes on without it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uninstall_entry.h"

namespace kavix {

// The eleven values for the executable exe (exe_bytes long) installed in folder, in order.
std::vector<EntryValue> uninstall_entry_values(const std::filesystem::path& exe, const std::filesystem::path& folder,
                                               std::uint64_t exe_bytes);

// The name under which the entry lists, once per folder, each folder an install made (so the
// uninstall can remove them again once they are empty).
inline constexpr const char* kCreatedFolderValue = "CreatedFolder";

// Writes the whole entry for exe in folder; the size is read from the file (0 when it cannot
// be). The folders an earlier install made stay listed, with the newly made ones after them.
// The errno of a failed write. Any thread.
WriteResult write_uninstall_entry(const std::filesystem::path& exe, const std::filesystem::path& folder,
                           const std::vector<std::filesystem::path>& created_folders = {});

// The folders the entry lists as made by the install. Any thread.
std::vector<std::filesystem::path> created_folders();

// The value an uninstall adds to the entry when it begins. The entry itself goes last, once the
// delayed clean-up has started, so an uninstall cut short finds the folder and the folders the
// install made again when it is run once more; meanwhile update checks take a marked entry as
// no install (update/update_check.h), and the setup window shows no installed version.
inline constexpr const char* kUninstallingValue = "Uninstalling";

// Marks an existing entry as being uninstalled; without an entry nothing happens. False when the
// entry could not be rewritten. Any thread.
bool mark_uninstall_begun();

// Whether the entry is marked as being uninstalled. Any thread.
bool uninstall_begun();

// Rewrites DisplayVersion of an existing entry; without an entry nothing happens. Any thread.
void set_display_version(std::string_view version);

// The text as one word of a POSIX shell command: in single quotes, each ' written as '\''.
std::string shell_quote(std::string_view text);

}  // namespace kavix
