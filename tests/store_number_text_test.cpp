/*
 * Checks the project's fixed-decimal formatting and float reading against std::to_chars and
 * std::from_chars. Each direction is tried first on hand-picked edge cases and then on 200000
 * seeded random inputs, so a failure can be reproduced from the printed bits or text. Formatting
 * takes its decimal count as a template argument, so a small helper turns the run-time count drawn
 * by the loops into the matching instantiation.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

#include "base/number_text.h"
#include "base/numbers.h"

using namespace kavix;

namespace {

// format_fixed needs the count at compile time, so this switch picks an instantiation; any count
// above 5 falls to six decimals, which the random loop never passes since it draws 0..6.
std::string fixed(float v, int decimals) {
  switch (decimals) {
    case 0: return format_fixed<0>(v);
    case 1: return format_fixed<1>(v);
    case 2: return format_fixed<2>(v);
    case 3: return format_fixed<3>(v);
    case 4: return format_fixed<4>(v);
    case 5: return format_fixed<5>(v);
    default: return format_fixed<6>(v);
  }
}

}  // namespace

TEST(StoreNumberText, FixedDecimalsMatchTheLibrary) {
  struct Case { float v; int decimals; const char* want; };
  // 0.125 and 0.375 are exact binary halves at two decimals, so the tie goes to the even digit
  // ("0.12", "0.38"), as 2.5 becomes "2"; -1e-30 keeps its minus sign after rounding to zero.
  const Case cases[] = {
      {0.8f, 4, "0.8000"},    {-1.0f, 3, "-1.000"},   {212.5f, 4, "212.5000"}, {-41.0f, 4, "-41.0000"},
      {0.125f, 2, "0.12"},    {0.375f, 2, "0.38"},    {2.5f, 0, "2"},          {-0.0f, 4, "-0.0000"},
      {-1e-30f, 4, "-0.0000"}, {1e-45f, 4, "0.0000"}, {1e10f, 2, "10000000000.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(fixed(c.v, c.decimals), c.want) << c.v;

  // Any float, any short precision: the same text as the library's exact rounding.
  std::mt19937 rng(7);
  for (int i = 0; i < 200000; ++i) {
    std::uint32_t bits = rng();
    // Odd draws keep the sign and mantissa but replace the exponent field; even draws use raw
    // bits, subnormals included.
    if (i % 2) bits = (bits & 0x807fffff) | ((100u + bits % 60u) << 23);  // many near 2^-27 .. 2^32
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    const int decimals = static_cast<int>(rng() % 7);
    char buf[128];
    // A precision given to to_chars rounds the exact binary value, which is the reference text.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    ASSERT_EQ(fixed(v, decimals), std::string(buf, end)) << bits << " " << decimals;
  }
}

TEST(StoreNumberText, ShortDecimalsReadAsTheLibraryReadsThem) {
  // Exactly halfway between two floats (ties go to the even one), and the plain forms around them.
  for (const char* text : {"16777217", "16777219", "-16777217.0", "0.5", "-0", "00012.50", "1e3", "5.", ".5"}) {
    float want = 0;
    std::from_chars(text, text + std::strlen(text), want);
    EXPECT_EQ(parse_f32(text), want) << text;
  }
  std::mt19937 rng(11);
  for (int i = 0; i < 200000; ++i) {
    std::string text = (rng() % 2) ? "-" : "";
    const int before = static_cast<int>(rng() % 12);
    const int after = static_cast<int>(rng() % 24);
    for (int d = 0; d < before; ++d) text.push_back(static_cast<char>('0' + rng() % 10));
    // Text is a sign, 0..11 digits, then a fraction; with no digits before the point a "0" is
    // written first and at least one fraction digit follows, so "0.7" but never ".7" or "-".
    if (after > 0 || before == 0) {
      if (before == 0) text.push_back('0');
      text.push_back('.');
      for (int d = 0; d < std::max(after, 1); ++d) text.push_back(static_cast<char>('0' + rng() % 10));
    }
    float want = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), want);
    // The reference must consume the whole text, or the comparison would be against a partial
    // read.
    ASSERT_TRUE(ec == std::errc{} && end == text.data() + text.size()) << text;
    const auto got = parse_f32(text);
    ASSERT_TRUE(got) << text;
    // Checked apart because -0.0 == 0.0 holds, so "-0.000" read as +0 would pass the next line.
    ASSERT_EQ(std::signbit(*got), std::signbit(want)) << text;
    ASSERT_EQ(*got, want) << text;
  }
}
