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
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(*got, *c.want) << c.text;
    }
  }
  EXPECT_TRUE(std::isnan(*parse_f32("nan")));
  EXPECT_EQ(parse_i64("+42"), 42);
  EXPECT_EQ(parse_i64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(parse_i64("9223372036854775808"), std::nullopt);
  EXPECT_EQ(parse_u32("-1"), std::nullopt);
}

TEST(Numbers, FormatsShortestPlainDecimal) {
  EXPECT_EQ(format_f32(1.0f), "1");
  EXPECT_EQ(format_f32(0.35f), "0.35");
  EXPECT_EQ(format_f32(-0.001f), "-0.001");
  EXPECT_EQ(format_f32(1e20f), "100000002004087734272");
  EXPECT_EQ(format_f32(NAN), "NaN");
  EXPECT_EQ(format_f64(INFINITY), "inf");
}

TEST(Numbers, SaturatingConversionsNeverOverflow) {
  EXPECT_EQ((saturate_cast<std::int64_t>(NAN)), 0);
  EXPECT_EQ((saturate_cast<std::int64_t>(1e300)), INT64_MAX);
  EXPECT_EQ((saturate_cast<std::int64_t>(-1e300)), INT64_MIN);
  EXPECT_EQ((saturate_cast<std::uint8_t>(300.0f)), 255);
  EXPECT_EQ((saturate_cast<std::uint32_t>(-5.0f)), 0u);
  EXPECT_EQ((saturate_cast<std::int32_t>(-2.9)), -2);
  EXPECT_EQ(saturating_add(INT64_MAX, 1), INT64_MAX);
  EXPECT_EQ(saturating_sub(INT64_MIN, 1), INT64_MIN);
  EXPECT_EQ(saturating_mul(INT64_MAX / 2, 3), INT64_MAX);
  EXPECT_EQ(saturating_mul(-(INT64_MAX / 2), 3), INT64_MIN);
}
