/*
 * Applies the header's per-byte ASCII case rules to whole strings, either in place or on a copy
 * returned to the caller.
 */
#include "base/ascii_case.h"

namespace kavix {

void make_ascii_lower(std::string& s) {
  for (char& c : s) c = ascii_lower(c);
}

std::string to_ascii_lower(std::string_view s) {
  std::string out(s);
  make_ascii_lower(out);
  return out;
}

std::string to_ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

}  // namespace kavix
