/*
 * Formats any float in fixed-point through std::to_chars; on failure it writes nothing and returns
 * the cursor unchanged.
 */
#include "base/number_text.h"

namespace kavix {

char* write_fixed_by_library(char* p, float v, int decimals) {
  const auto [end, ec] = std::to_chars(p, p + kMaxFixedChars, v, std::chars_format::fixed, decimals);
  return ec == std::errc{} ? end : p;
}

}  // namespace kavix
