/*
 * Reads version text as up to three numbers and compares the resulting lists lexicographically.
 */
#include "update/version.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace kavix {
namespace {

std::vector<std::uint32_t> version_numbers(std::string_view text) {
  std::vector<std::uint32_t> numbers;
  for (;;) {
    if (numbers.size() == 3) break;
    const std::size_t cut = text.find_first_of(".-+");
    const std::string_view piece = text.substr(0, cut);
    std::uint32_t n = 0;
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
    // A piece parsed only in part, like 2a, counts as 0 rather than 2.
    if (ec != std::errc() || ptr != piece.data() + piece.size()) n = 0;
    numbers.push_back(n);
    if (cut == std::string_view::npos) break;
    text = text.substr(cut + 1);
  }
  return numbers;
}

}  // namespace

bool version_is_newer(std::string_view candidate, std::string_view current) {
  // The vector comparison is lexicographic, so 0.2.0 counts as newer than 0.2.
  return version_numbers(candidate) > version_numbers(current);
}

}  // namespace kavix
