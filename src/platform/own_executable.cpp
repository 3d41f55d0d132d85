/*
 * Reads the /proc/self/exe link and returns its target only when that target is an absolute path.
 */
#include "platform/own_executable.h"

namespace kavix {

std::optional<std::filesystem::path> own_executable_path(std::error_code* why) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.is_absolute()) {
    // A relative target without an error still reports no_such_file_or_directory.
    if (why != nullptr) *why = ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory);
    return std::nullopt;
  }
  return exe;
}

}  // namespace kavix
