/*
 * Prints "kavix: " plus the message as one line to stderr, flushes it, then ends the process with
 * status 1.
 */
#include "main/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kavix {

void exit_with_message(std::string_view message) {
  const std::string line = "kavix: " + std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace kavix
