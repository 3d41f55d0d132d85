#pragma once
// Numbers appended to a growing text, for the files Kavix writes: integers in decimal and
// fixed-point values with exactly n digits after the point ("0.8000", "-1.000", "212.5000"),
// rounded from the value's exact binary form, never through the user's locale. Non-finite
// values are written "nan", "inf" or "-inf"; callers that must not write them check first.
#include <charconv>
#include <concepts>
#include <string>

namespace kavix {

template <std::integral Int>
void append_int(std::string& out, Int v) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, end);
}

void append_fixed(std::string& out, float v, int decimals);
std::string format_fixed(float v, int decimals);

}  // namespace kavix
