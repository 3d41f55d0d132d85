/*
 * These tests pin down the number helpers. Parsing accepts only the whole text and never a locale
 * comma. Formatting gives the shortest digits, in plain decimal or with an exponent. The
 * saturating casts and the add, subtract and multiply clamp to the target range and never wrap.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/numbers.h"

using namespace kavix;

TEST(Numbers, ParsesWholeTextWithoutLocale) {
  struct Case { const char* text; std::optional<float> want; };
  const Case cases[] = {
      {"0.35", 0.35f}, {"+2", 2.0f}, {"-1.5", -1.5f}, {"1e3", 1000.0f}, {".5", 0.5f},
      {"", std::nullopt}, {"12x", std::nullopt}, {" 1", std::nullopt}, {"1,5", std::nullopt},
      {"+-1", std::nullopt}, {"1e40", INFINITY}, {"-1e40", -INFINITY}, {"1e-60", 0.0f},
  };
  for (const auto& c : cases) {
    auto got = parse_f32(c.text);
    // ASSERT rather than EXPECT ends the test when one side has a value and the other has none, so
    // the dereference of want below runs only when both hold one.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
    if (got) {
      // Exact float equality is intended: 1e40 must come back as infinity and 1e-60 as zero, not
      // as an error.
      EXPECT_EQ(*got, *c.want) << c.text;
    }
  }
  // NaN never equals itself, so it is checked with isnan outside the table.
  EXPECT_TRUE(std::isnan(*parse_f32("nan")));
  EXPECT_EQ(parse_i64("+42"), 42);
  EXPECT_EQ(parse_i64("-9223372036854775808"), INT64_MIN);
  // One past INT64_MAX gives no value instead of wrapping, while the negative bound on the line
  // above still parses.
  EXPECT_EQ(parse_i64("9223372036854775808"), std::nullopt);
  EXPECT_EQ(parse_u32("-1"), std::nullopt);
}

// The shortest digits that read back to the same value, written without an exponent, across
// the magnitudes: past 2^24 a float's exact binary value has more digits than it needs.
TEST(Numbers, FormatsShortestDigitsInPlainDecimal) {
  struct Case { float v; const char* f32; const char* exponent; };
  const Case cases[] = {
      {0.0f, "0", "0e0"},
      {-0.0f, "-0", "-0e0"},
      {1.0f, "1", "1e0"},
      {0.35f, "0.35", "3.5e-1"},
      {-0.001f, "-0.001", "-1e-3"},
      {1e-5f, "0.00001", "1e-5"},
      {1.17549435e-38f, "0.000000000000000000000000000000000000011754944", "1.1754944e-38"},
      {1e-45f, "0.000000000000000000000000000000000000000000001", "1e-45"},
      {212.5f, "212.5", "2.125e2"},
      {16777216.0f, "16777216", "1.6777216e7"},
      {16777218.0f, "16777218", "1.6777218e7"},
      {67108872.0f, "67108870", "6.710887e7"},
      {3e10f, "30000000000", "3e10"},
      {-3e10f, "-30000000000", "-3e10"},
      {2.5e16f, "25000000000000000", "2.5e16"},
      {1e20f, "100000000000000000000", "1e20"},
      {3.4028235e38f, "340282350000000000000000000000000000000", "3.4028235e38"},
      {INFINITY, "inf", "inf"},
      {-INFINITY, "-inf", "-inf"},
      {NAN, "NaN", "NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_f32(c.v), c.f32) << c.exponent;
    EXPECT_EQ(format_f32_exponent(c.v), c.exponent) << c.f32;
    if (std::isfinite(c.v)) {
      // Every finite case must read back to the same float. For example, 67108870 lies 2 from
      // 67108872 and 6 from 67108864, since floats near 2^26 are 8 apart, so it parses to
      // 67108872.
      EXPECT_EQ(parse_f32(format_f32(c.v)), c.v) << c.f32;
    }
  }
  EXPECT_EQ(format_f64(0.1), "0.1");
  EXPECT_EQ(format_f64(3e10), "30000000000");
  EXPECT_EQ(format_f64(INFINITY), "inf");
}

TEST(Numbers, SaturatingConversionsNeverOverflow) {
  // NaN has no integer value and maps to zero.
  EXPECT_EQ((saturate_cast<std::int64_t>(NAN)), 0);
  EXPECT_EQ((saturate_cast<std::int64_t>(1e300)), INT64_MAX);
  EXPECT_EQ((saturate_cast<std::int64_t>(-1e300)), INT64_MIN);
  EXPECT_EQ((saturate_cast<std::uint8_t>(300.0f)), 255);
  EXPECT_EQ((saturate_cast<std::uint32_t>(-5.0f)), 0u);
  // Conversion truncates toward zero, so -2.9 gives -2, not -3.
  EXPECT_EQ((saturate_cast<std::int32_t>(-2.9)), -2);
  EXPECT_EQ(saturating_add(INT64_MAX, 1), INT64_MAX);
  EXPECT_EQ(saturating_sub(INT64_MIN, 1), INT64_MIN);
  // INT64_MAX/2 times 3 exceeds INT64_MAX and clamps to it; the negated product clamps to
  // INT64_MIN.
  EXPECT_EQ(saturating_mul(INT64_MAX / 2, 3), INT64_MAX);
  EXPECT_EQ(saturating_mul(-(INT64_MAX / 2), 3), INT64_MIN);
}
