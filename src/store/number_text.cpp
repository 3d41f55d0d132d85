/*
 * Writes floats with a fixed number of decimals through std::to_chars, so the text does not depend
 * on the locale.
 */
#include "store/number_text.h"

#include <cassert>
#include <charconv>

namespace kavix {

void append_fixed(std::string& out, float v, int decimals) {
  assert(decimals >= 0 && decimals <= 9 && "fixed decimals are for short fractions");
  char buf[64];  // the largest float is 39 digits before the point
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  // When to_chars fails, nothing is appended and out keeps its earlier text.
  if (ec == std::errc{}) out.append(buf, end);
}

std::string format_fixed(float v, int decimals) {
  std::string out;
  append_fixed(out, v, decimals);
  return out;
}

}  // namespace kavix
