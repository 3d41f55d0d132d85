/*
 * Runs zenity as a folder chooser and takes its standard output as the chosen path. Separately, it
 * scans PATH for an executable zenity so callers can tell whether a dialog can appear at all. The
 * two functions share nothing, and pick_folder does not run the PATH check itself.
 */
#include "platform/folder_picker.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/spawn.h"

namespace kavix {

std::optional<std::filesystem::path> pick_folder(const std::string& title) {
  constexpr std::size_t kMaxPathText = 4096;
  auto out = read_program_output(
      {.program = "zenity", .args = {"--file-selection", "--directory", "--title=" + title}}, kMaxPathText);
  if (!out) return std::nullopt;
  if (!out->empty() && out->back() == '\n') out->pop_back();  // zenity ends its answer with a line break
  std::filesystem::path picked(*out);
  // The empty check comes after the line break is stripped, so an answer of "\n" alone also counts
  // as empty; a relative answer is refused as well.
  if (out->empty() || !picked.is_absolute()) return std::nullopt;
  return picked;
}

bool folder_picker_available() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  const std::string_view folders(path);
  // The bound is <= so that text after the last colon is still visited. Empty entries are skipped
  // rather than read as the current folder; e.g. "/usr/bin::/bin:" checks /usr/bin and /bin only.
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string_view::npos) end = folders.size();
    const std::string_view folder = folders.substr(start, end - start);
    if (!folder.empty()) {
      const std::string candidate = std::string(folder) + "/zenity";
      if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace kavix
