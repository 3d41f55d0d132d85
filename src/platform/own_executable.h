#pragma once
// The path of the running program's own executable, as the kernel names it in /proc/self/exe.
//
// This module does not resolve what the path points at beyond that, nor follow a file that was
// renamed or replaced after the program started (the kernel's answer then ends in " (deleted)").
#include <filesystem>
#include <optional>
#include <system_error>

namespace kavix {

// The running executable's absolute path; none (with the reason in why, when given) when the
// system will not say. Any thread.
std::optional<std::filesystem::path> own_executable_path(std::error_code* why = nullptr);

}  // namespace kavix
