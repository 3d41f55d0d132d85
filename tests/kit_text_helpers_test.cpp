// The text helpers: character filters, the base64url digits, grouped numbers and skill styles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/base64url.h"
#include "base/count_text.h"
#include "base/grouped_numbers.h"
#include "base/text_filters.h"
#include "kit/skill_style.h"

using namespace kavix;

// Each filter counts only the characters it keeps toward the limit and stops once it has that
// many.
TEST(KitTextHelpers, FiltersKeepTheFirstNCharactersThatPass) {
  const std::string hex40 = "0123456789abcdefABCDEF0123456789abcdef01";
  struct Case { std::string got, want; };
  const Case cases[] = {
      {keep_hex_digits(hex40, 32), hex40.substr(0, 32)},
      {keep_hex_digits("12-zz-ab CD\xff" "ef", 32), "12abCDef"},  // skipped ones do not count
      {keep_hex_digits("abcdef", 3), "abc"},
      {keep_account_name_chars("Ann_92 é-x!", 16), "Ann_92x"},
      {keep_account_name_chars("abcdefghijklmnopqrstu", 16), "abcdefghijklmnop"},
      {keep_player_name_chars("Zoë Smith-Jr. _1;=", 16), "Zo Smith-Jr. _1"},  // accented letters drop
      {take_chars("héllo wörld", 4), "héll"},
      {take_chars("ab", 20), "ab"},
      {take_chars("a\xffz", 2), "a\xEF\xBF\xBD"},  // a malformed byte becomes U+FFFD
      {strip_config_separators("Warm|up;=\r\nmix, 1"), "Warmupmix, 1"},
      {strip_config_separators(";|=\n"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(KitTextHelpers, Base64UrlDigitsAndCharacters) {
  const std::vector<std::uint8_t> values = {0, 25, 26, 51, 52, 61, 62, 63, 64 + 1};
  // 0..25 map to A..Z, 26..51 to a..z, 52..61 to the digits, 62 to '-' and 63 to '_'; 65 wraps to
  // 1, 'B'.
  EXPECT_EQ(sixbits_to_base64url(values), "AZaz09-_B");
  const std::vector<char32_t> chars = {U'a', U'é', U'→', U'😀', 0xD800, 0x110000};
  // A lone surrogate and a value past U+10FFFF each become U+FFFD.
  EXPECT_EQ(chars_to_string(chars), "aé→😀\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(KitTextHelpers, GroupedNumbers) {
  struct IntCase { std::int64_t n; std::string want; };
  const IntCase ints[] = {
      {0, "0"}, {100, "100"}, {999, "999"}, {1000, "1,000"}, {-1000, "-1,000"}, {1234567, "1,234,567"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
      {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
  };
  for (const IntCase& c : ints) EXPECT_EQ(format_int_grouped(c.n), c.want);

  struct FloatCase { float v; std::string want; };
  const FloatCase floats[] = {
      {1234.5f, "1,235"}, {0.4f, "0"}, {0.5f, "1"}, {-2500.5f, "2,501"}, {NAN, "0"},
      {INFINITY, "9,223,372,036,854,775,807"}, {-INFINITY, "9,223,372,036,854,775,808"},
  };
  for (const FloatCase& c : floats) EXPECT_EQ(format_float_grouped(c.v), c.want) << c.v;
}

TEST(KitTextHelpers, CountsOfOneAreSingular) {
  const std::pair<std::uint64_t, const char*> cases[] = {{0, "0 runs"}, {1, "1 run"}, {2, "2 runs"}, {1000, "1000 runs"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(count_text(n, "run", "runs"), text);
  // The singular and plural forms are passed in, so irregular plurals work.
  EXPECT_EQ(count_text(1, "miss", "misses"), "1 miss");
  // A count already written as the text shows it (grouped, or a number with decimals) is singular
  // only when it reads 1.
  const std::pair<const char*, const char*> written[] = {{"1", "1 point"},         {"-1", "-1 point"},
                                                         {"0", "0 points"},        {"1.5", "1.5 points"},
                                                         {"1,000", "1,000 points"}, {"11", "11 points"},
                                                         {"0.1", "0.1 points"}};
  for (const auto& [count, text] : written) EXPECT_EQ(count_text(count, "point", "points"), text) << count;
}

TEST(KitTextHelpers, SkillIndexAndColour) {
  struct Case { const char* name; std::uint32_t index; Color color; };
  // Names match in any letter case but must be exact: a trailing space or an unknown skill gives
  // index 99 and the grey colour.
  const Case cases[] = {
      {"Clicking", 0, {1.0f, 0.416f, 0.122f, 1}},
      {"clicking", 0, {1.0f, 0.416f, 0.122f, 1}},
      {"CLICKING", 0, {1.0f, 0.416f, 0.122f, 1}},
      {"Tracking", 1, {106 / 255.0f, 168 / 255.0f, 1, 1}},
      {"switching", 2, {149 / 255.0f, 181 / 255.0f, 229 / 255.0f, 1}},
      {"Reaction", 3, {1, 179 / 255.0f, 71 / 255.0f, 1}},
      {"PRECISION", 4, {62 / 255.0f, 224 / 255.0f, 160 / 255.0f, 1}},
      {"Movement", 5, {181 / 255.0f, 107 / 255.0f, 1, 1}},
      {"Strafing", 99, {0.604f, 0.612f, 0.639f, 1}},
      {"", 99, {0.604f, 0.612f, 0.639f, 1}},
      {"Clicking ", 99, {0.604f, 0.612f, 0.639f, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(skill_index(c.name), c.index) << c.name;
    const Color got = skill_color(c.name);
    EXPECT_FLOAT_EQ(got.r, c.color.r) << c.name;
    EXPECT_FLOAT_EQ(got.g, c.color.g) << c.name;
    EXPECT_FLOAT_EQ(got.b, c.color.b) << c.name;
    EXPECT_EQ(got.a, 1.0f);
  }
}
