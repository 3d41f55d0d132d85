/*
 * Puts a count before its noun; the integer form writes plain decimal digits and then follows the
 * text form's rule.
 */
#include "base/count_text.h"

namespace kavix {

std::string count_text(std::uint64_t n, std::string_view one, std::string_view many) {
  return count_text(std::to_string(n), one, many);
}

std::string count_text(std::string_view count, std::string_view one, std::string_view many) {
  // A leading '-' is skipped only for the test, so "-1" also takes the singular.
  const std::string_view magnitude = count.starts_with('-') ? count.substr(1) : count;
  std::string out(count);
  out += ' ';
  out += magnitude == "1" ? one : many;
  return out;
}

}  // namespace kavix
