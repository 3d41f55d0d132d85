#pragma once
// Numbers written into the files Kavix saves: integers in decimal and fixed-point values with
// exactly n digits after the point ("0.8000", "-1.000", "212.5000"), rounded from the value's
// exact binary form, never through the user's locale. Non-finite values are written "nan",
// "inf" or "-inf"; callers that must not write them check first.
//
// The write_* forms put the text at a cursor with room for the kMax*Chars bound and return the
// new end, for lines built a whole line at a time; the append_* forms grow a string.
#include <bit>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kavix {

inline constexpr std::size_t kMaxIntChars = 20;    // -9223372036854775808, 18446744073709551615
inline constexpr std::size_t kMaxFixedChars = 50;  // sign, 39 digits, point, at most 9 decimals

template <std::integral Int>
char* write_int(char* p, Int v) {
  return std::to_chars(p, p + kMaxIntChars, v).ptr;
}

template <std::integral Int>
void append_int(std::string& out, Int v) {
  char buf[kMaxIntChars];
  out.append(buf, write_int(buf, v));
}

// Any value, through the C++ library: the path for values of 10^9 and more, and non-finite ones.
char* write_fixed_by_library(char* p, float v, int decimals);

// A float is m x 2^e with m below 2^24, so v x 10^D = m x 10^D x 2^e is rounded exactly in
// 64-bit integers (ties to even, as the C library does) for every value below 10^9. The saved
// history writes some 250,000 such numbers, which the library formats several times slower.
template <int D>
char* write_fixed(char* p, float v) {
  static_assert(D >= 0 && D <= 9, "fixed decimals are for short fractions");
  if (!(v < 1e9f && v > -1e9f)) return write_fixed_by_library(p, v, D);
  constexpr std::uint64_t pow10 = [] {
    std::uint64_t r = 1;
    for (int i = 0; i < D; ++i) r *= 10;
    return r;
  }();
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
  const std::uint32_t biased = (bits >> 23) & 0xff;
  const std::uint64_t mantissa = biased == 0 ? (bits & 0x7fffff) : ((bits & 0x7fffff) | 0x800000);
  const int exponent = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  const std::uint64_t scaled = mantissa * pow10;  // below 2^54
  std::uint64_t q = 0;                            // the value in units of 10^-D, below 10^18
  if (exponent >= 0) {
    q = scaled << exponent;
  } else if (exponent > -64) {
    const int shift = -exponent;
    q = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  }
  if (bits >> 31) *p++ = '-';
  p = write_int(p, static_cast<std::uint32_t>(q / pow10));  // at most 10^9
  if constexpr (D > 0) {
    *p++ = '.';
    auto frac = static_cast<std::uint32_t>(q % pow10);
    for (int i = D - 1; i >= 0; --i) {
      p[i] = static_cast<char>('0' + frac % 10);
      frac /= 10;
    }
    p += D;
  }
  return p;
}

template <int D>
void append_fixed(std::string& out, float v) {
  char buf[kMaxFixedChars];
  out.append(buf, write_fixed<D>(buf, v));
}

template <int D>
std::string format_fixed(float v) {
  std::string out;
  append_fixed<D>(out, v);
  return out;
}

}  // namespace kavix
