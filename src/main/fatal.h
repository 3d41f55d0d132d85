#pragma once
// Start-up failures that leave nothing to run end the program with one short line on the
// standard error stream and a non-zero exit code.
#include <string_view>

namespace kavix {

[[noreturn]] void exit_with_message(std::string_view message);

}  // namespace kavix
