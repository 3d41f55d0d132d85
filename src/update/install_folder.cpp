/*
 * Resolves the install folder from the uninstall entry's InstallLocation and the LOCALAPPDATA
 * base, and derives from it the folder an uninstall cleans, the folder for a user's pick, whether
 * the running executable sits there and the installed version.
 */
#include "update/install_folder.h"

#include "base/ascii_case.h"
#include "platform/folders.h"
#include "platform/own_executable.h"
#include "platform/uninstall_entry.h"
#include "update/uninstall_entry_values.h"

namespace kavix {
namespace {

std::string without_trailing_slashes(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool is_ascii_kavix(std::string_view name) {
  return equal_ignoring_ascii_case(name, "kavix");
}

}  // namespace

std::optional<std::filesystem::path> install_dir_from(const std::optional<std::string>& install_location,
                                                      const std::optional<std::filesystem::path>& localappdata) {
  // Only text starting with '/' counts; an empty or relative value such as "Games/Kavix" falls
  // back to the base folder.
  if (install_location && !install_location->empty() && (*install_location)[0] == '/') {
    return std::filesystem::path(*install_location);
  }
  if (localappdata) return *localappdata / "Programs" / kInstallFolderName;
  return std::nullopt;
}

std::optional<std::filesystem::path> install_dir() {
  return install_dir_from(read_uninstall_value("InstallLocation"), localappdata_base());
}

std::optional<std::filesystem::path> registered_install_dir() {
  // With no base passed, a missing or relative InstallLocation gives none rather than the default.
  return install_dir_from(read_uninstall_value("InstallLocation"), std::nullopt);
}

std::optional<std::filesystem::path> uninstall_folder() {
  if (std::optional<std::filesystem::path> registered = registered_install_dir()) return registered;
  if (runs_from_install_dir()) return install_dir();
  return std::nullopt;
}

std::filesystem::path install_dir_from_pick(const std::filesystem::path& picked) {
  // Slashes are stripped first because the filename of "/games/Kavix/" is empty; stripped, it is
  // "Kavix" and nothing is appended.
  const std::filesystem::path folder(without_trailing_slashes(picked.string()));
  if (is_ascii_kavix(folder.filename().string())) return folder;
  return folder / kInstallFolderName;
}

bool same_folder(const std::optional<std::filesystem::path>& a, const std::filesystem::path& b) {
  if (!a) return false;
  std::error_code ec;
  const bool same = std::filesystem::equivalent(*a, b, ec);
  // equivalent reports an error when either path is missing; then only the texts are compared.
  if (!ec) return same;
  return without_trailing_slashes(a->string()) == without_trailing_slashes(b.string());
}

bool runs_from_install_dir() {
  auto folder = install_dir();
  auto exe = own_executable_path();
  if (!folder || !exe) return false;
  return same_folder(exe->parent_path(), *folder);
}

std::optional<std::string> installed_version() {
  auto folder = install_dir();
  if (!folder) return std::nullopt;
  std::error_code ec;
  // A begun uninstall hides the version even while the executable still exists.
  if (!std::filesystem::exists(*folder / kExecutableName, ec) || uninstall_begun()) return std::nullopt;
  return read_uninstall_value("DisplayVersion");
}

}  // namespace kavix
