// The Signature page's text rules and code box, on their own functions: the flick-shape sentence
// at its edges (a median of exactly 0.3 or 0.45 cannot come out of a code's round trip), the
// line shown until a code exists, the code box's rows and the type-in.
#include <gtest/gtest.h>

#include "menu/pages/signature_page.h"

namespace kavix {
namespace {

TEST(SignaturePage, TextRules) {
  const std::string early = "You hit top speed early in a flick and spend the rest of it slowing down.";
  const std::string even = "You speed up and slow down about evenly through a flick.";
  const std::string late = "You build up speed and hit your fastest late in the flick.";
  const struct {
    float q50;
    const std::string& sentence;
  } shapes[] = {{0.1f, early}, {0.2999f, early}, {0.3f, even}, {0.4f, even}, {0.45f, even}, {0.4501f, late}};
  for (const auto& c : shapes) EXPECT_EQ(flick_shape_sentence(c.q50), c.sentence) << c.q50;

  EXPECT_EQ(missing_code_message(0), "Play 5 more runs and your code shows up here.");
  EXPECT_EQ(missing_code_message(4), "Play 1 more run and your code shows up here.");
  EXPECT_EQ(missing_code_message(3), "Play 2 more runs and your code shows up here.");
}

TEST(SignaturePage, CodeBoxRowsAndTypeIn) {
  const struct {
    float inner, m;
    std::size_t per_row;
  } rows[] = {{40 + 64 * 9, 9, 64}, {40 + 63.9f * 9, 9, 32}, {40 + 32 * 9, 9, 32}, {40 + 31 * 9, 9, 16}, {20, 9, 16}};
  for (const auto& c : rows) EXPECT_EQ(code_row_chars(c.inner, c.m), c.per_row) << c.inner;

  const std::string code(256, 'Q');
  EXPECT_NE(typed_in_code_char(code, 0, 0.15f), 'Q');  // not yet: the first shows just after 0.15 s
  EXPECT_EQ(typed_in_code_char(code, 0, 0.151f), 'Q');
  EXPECT_NE(typed_in_code_char(code, 255, 0.70f), 'Q');  // the last shows after about 0.71 s
  EXPECT_EQ(typed_in_code_char(code, 255, 0.72f), 'Q');
  EXPECT_NE(typed_in_code_char(code, 10, 0.0f), typed_in_code_char(code, 10, 0.034f));  // scrambles 30 times a second
}

}  // namespace
}  // namespace kavix
