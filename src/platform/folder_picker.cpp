#include "platform/folder_picker.h"

#include "platform/spawn.h"

namespace kavix {

std::optional<std::filesystem::path> pick_folder(const std::string& title) {
  constexpr std::size_t kMaxPathText = 4096;
  auto out = read_program_output(
      {.program = "zenity", .args = {"--file-selection", "--directory", "--title=" + title}}, kMaxPathText);
  if (!out) return std::nullopt;
  if (!out->empty() && out->back() == '\n') out->pop_back();  // zenity ends its answer with a line break
  std::filesystem::path picked(*out);
  if (out->empty() || !picked.is_absolute()) return std::nullopt;
  return picked;
}

}  // namespace kavix
