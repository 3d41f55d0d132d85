#pragma once
// ASCII case: the one rule every name, key and digest comparison in the program uses. Only the
// letters A-Z and a-z change; every other byte, UTF-8 included, is kept as it is, so the rule
// never depends on the user's locale.
#include <string>
#include <string_view>

namespace kavix {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string to_ascii_lower(std::string_view s);
std::string to_ascii_upper(std::string_view s);
void make_ascii_lower(std::string& s);

constexpr bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

}  // namespace kavix
