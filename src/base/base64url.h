#pragma once
// The URL-safe base64 alphabet (A-Z, a-z, 0-9, "-", "_") as six-bit digits: one character per
// value and back. Whole-byte base64 (padding, groups of four) is not needed anywhere and not here.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kavix {

// One character per value; only a value's low six bits count.
std::string sixbits_to_base64url(std::span<const std::uint8_t> values);
// The value 0..63 of one character of the alphabet; none for any other byte.
std::optional<std::uint8_t> base64url_value(unsigned char byte);

}  // namespace kavix
