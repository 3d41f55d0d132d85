#pragma once
// The uninstall entry: the record of an installed copy for the current user, kept as a
// key=value file at $XDG_CONFIG_HOME/kavix/uninstall.entry (else ~/.config/kavix/...).
//
// Each value has a name and a type, text or a 32-bit number, and the file keeps them in the
// order they were written, one a line:
//
//   # Kavix uninstall entry
//   DisplayName=Kavix
//   EstimatedSize:dword=13671
//
// Text values escape a backslash as "\\", a line feed as "\n" and a carriage return as "\r";
// numbers are decimal. The file is written whole and atomically, so a crash leaves the old or
// the new entry and never half of one. Reading is bounded: a file over 64 KiB reads as no entry,
// a value longer than 1023 characters as absent.
//
// This module does not know what the values mean; the installer decides their names and order.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/files.h"

namespace kavix {

struct EntryValue {
  std::string name;                                // letters only, e.g. "InstallLocation"
  std::variant<std::string, std::uint32_t> data;  // text, or a 32-bit number
};

// The entry file's path; none without a config home.
std::optional<std::filesystem::path> uninstall_entry_path();

// The file text for these values, in order.
std::string format_uninstall_entry(const std::vector<EntryValue>& values);
// The values of a file text, in order; lines that are not values are skipped.
std::vector<EntryValue> parse_uninstall_entry(std::string_view text);

// Replaces the whole entry with these values; the errno of a failed step (ENOENT without a
// config home). Any thread.
WriteResult write_uninstall_entry_values(const std::vector<EntryValue>& values);

// A text value of the entry; none when there is no entry, no such value, a number of that name,
// or a value longer than 1023 characters. Any thread.
std::optional<std::string> read_uninstall_value(std::string_view name);

// Every text value of that name, in order, whole (a name may be given more than once); empty when
// there is no entry or no such value. Any thread.
std::vector<std::string> read_uninstall_texts(std::string_view name);

// The longest text value, in characters, that reads back.
inline constexpr std::size_t kMaxUninstallValueChars = 1023;

// Whether a text value reads back: at most kMaxUninstallValueChars characters.
bool uninstall_value_fits(std::string_view text);

// Sets one text value of an existing entry, keeping the others and their order (a new name
// goes last). Does nothing when there is no entry. The errno of a failed rewrite. Any thread.
WriteResult set_uninstall_text_value(std::string_view name, std::string_view text);

// Deletes the entry file, and the temporary files rewrites of it that were killed midway left in
// its folder; a missing file is no failure. Any thread.
void delete_uninstall_entry_file();

}  // namespace kavix
