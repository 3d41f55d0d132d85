/*
 * Builds the uninstall entry's values and writes them through the platform entry functions.
 * write_uninstall_entry reads the executable's size, builds the eleven fixed values, then appends
 * one CreatedFolder value per folder: first those the existing entry already lists, then the newly
 * made ones. The other functions read or rewrite a single value of an existing entry.
 */
#include "update/uninstall_entry_values.h"

#include <algorithm>

#include "platform/service_hosts.h"
#include "update/version.h"

namespace kavix {

// Example: it's becomes 'it'\''s', which closes the quote, adds an escaped quote and reopens it.
std::string shell_quote(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

std::vector<EntryValue> uninstall_entry_values(const std::filesystem::path& exe, const std::filesystem::path& folder,
                                               std::uint64_t exe_bytes) {
  const std::string quoted = shell_quote(exe.string());
  // EstimatedSize is exe_bytes shifted right by 10, so whole KiB rounded down: 1,500,000 bytes
  // gives 1464.
  return {
      {"DisplayName", std::string("Kavix")},
      {"DisplayVersion", std::string(kVersionText)},
      {"Publisher", std::string("Kavix")},
      {"DisplayIcon", exe.string()},
      {"InstallLocation", folder.string()},
      {"UninstallString", quoted + " --uninstall"},
      {"QuietUninstallString", quoted + " --uninstall --quiet"},
      {"URLInfoAbout", service_base(Service::Web)},
      {"EstimatedSize", static_cast<std::uint32_t>(exe_bytes >> 10)},
      {"NoModify", std::uint32_t{1}},
      {"NoRepair", std::uint32_t{1}},
  };
}

std::vector<std::filesystem::path> created_folders() {
  std::vector<std::filesystem::path> folders;
  for (std::string& text : read_uninstall_texts(kCreatedFolderValue)) folders.emplace_back(std::move(text));
  return folders;
}

WriteResult write_uninstall_entry(const std::filesystem::path& exe, const std::filesystem::path& folder,
                           const std::vector<std::filesystem::path>& made_now) {
  std::error_code ec;
  std::uint64_t bytes = std::filesystem::file_size(exe, ec);
  // An unreadable size still writes the entry, with EstimatedSize 0.
  if (ec) bytes = 0;
  std::vector<EntryValue> values = uninstall_entry_values(exe, folder, bytes);
  // Folders already listed keep their place, and a path equal to one of them is not added twice.
  std::vector<std::filesystem::path> made = created_folders();
  for (const std::filesystem::path& f : made_now)
    if (std::find(made.begin(), made.end(), f) == made.end()) made.push_back(f);
  for (const std::filesystem::path& f : made) values.push_back({kCreatedFolderValue, f.string()});
  return write_uninstall_entry_values(values);
}

bool mark_uninstall_begun() { return static_cast<bool>(set_uninstall_text_value(kUninstallingValue, "1")); }

bool uninstall_begun() { return read_uninstall_value(kUninstallingValue).has_value(); }

void set_display_version(std::string_view version) { set_uninstall_text_value("DisplayVersion", version); }

}  // namespace kavix
