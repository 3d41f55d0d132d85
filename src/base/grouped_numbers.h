#pragma once
// Numbers as the pages show them: decimal digits with "," between groups of three (1,234,567).
// Locale-free and pure.
#include <cstdint>
#include <string>

namespace kavix {

// "-" before the grouped digits of a negative value; the lowest value's magnitude in full.
std::string format_int_grouped(std::int64_t n);
// The value rounded half away from zero to a whole number (saturating at the 64-bit limits, NaN as
// 0), its magnitude grouped; no sign is written.
std::string format_float_grouped(float v);

}  // namespace kavix
