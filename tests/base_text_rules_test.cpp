/*
 * Unit tests of the shared text helpers: trimming and word splitting by Unicode White_Space, UTF-8
 * decoding and validation, ASCII-only case changes, and comma splitting with trimmed parts. Each
 * table row pairs one input with what several helpers must give for it, so trim_text and
 * for_each_word, or decode_utf8, is_valid_utf8 and next_utf8_char, are checked against the same
 * bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ascii_case.h"
#include "base/text_values.h"
#include "base/utf8.h"
#include "base/white_space.h"

using namespace kavix;

// The one white-space rule: every Unicode White_Space character at either end goes, malformed
// bytes and look-alikes (the byte-order mark, the zero-width space) stay.
TEST(BaseTextRules, TrimmingAndWordsFollowUnicodeWhiteSpace) {
  // words is what for_each_word yields, in order; a text of white space alone yields none.
  struct Case { std::string text; std::string trimmed; std::vector<std::string> words; };
  const Case cases[] = {
      {"", "", {}},
      {" \t\r\n\v\f", "", {}},
      {"\u00a0\u3000a b\u2028", "a b", {"a", "b"}},
      {"\u0085x\u2009y\u202f", "x\u2009y", {"x", "y"}},
      {"\ufeffa\ufeff", "\ufeffa\ufeff", {"\ufeffa\ufeff"}},
      {"\u200ba", "\u200ba", {"\u200ba"}},
      {"a \xc2", "a \xc2", {"a", "\xc2"}},          // a truncated sequence is never white space
      {"\xe3\x80 a", "\xe3\x80 a", {"\xe3\x80", "a"}},
      {"\xed\xa0\x80 ", "\xed\xa0\x80", {"\xed\xa0\x80"}},  // a surrogate is not a scalar
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim_text(c.text), c.trimmed) << c.text;
    std::vector<std::string> words;
    for_each_word(c.text, [&](std::string_view w) {
      words.emplace_back(w);
      return true;
    });
    EXPECT_EQ(words, c.words) << c.text;
  }
}

TEST(BaseTextRules, Utf8DecodingAndChecks) {
  struct Case { std::string text; std::size_t len; char32_t cp; bool valid; };
  const Case cases[] = {
      {"a", 1, U'a', true},           {"\u00e9", 2, 0xe9, true},     {"\u2500", 3, 0x2500, true},
      {"\U0001F600", 4, 0x1F600, true}, {"\xc0\xaf", 0, 0, false},   {"\xed\xa0\x80", 0, 0, false},
      {"\xf4\x90\x80\x80", 0, 0, false}, {"\xe2\x94", 0, 0, false},  {"\x80", 0, 0, false},
  };
  // A len of 0 marks bytes that do not start a valid character: decode_utf8 then returns 0, and
  // next_utf8_char gives kReplacementChar and steps over exactly one byte, so a scan still moves
  // on.
  for (const Case& c : cases) {
    char32_t cp = 0;
    EXPECT_EQ(decode_utf8(c.text, 0, cp), c.len) << c.text;
    if (c.len > 0) {
      EXPECT_EQ(cp, c.cp) << c.text;
    }
    EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.text;
    std::size_t pos = 0;
    EXPECT_EQ(next_utf8_char(c.text, pos), c.len > 0 ? c.cp : kReplacementChar) << c.text;
    EXPECT_EQ(pos, c.len > 0 ? c.len : 1u) << c.text;
  }
  // Long ASCII runs are checked a word at a time; a bad byte anywhere still fails.
  std::string long_text(1000, 'x');
  EXPECT_TRUE(is_valid_utf8(long_text));
  // The bad byte sits three bytes from the end, after 997 valid ASCII bytes.
  long_text[997] = '\xff';
  EXPECT_FALSE(is_valid_utf8(long_text));
}

TEST(BaseTextRules, AsciiCaseChangesOnlyAsciiLettersAndSplitsKeepEveryPart) {
  EXPECT_EQ(to_ascii_lower("Hub FLICK 9_\u00c9"), "hub flick 9_\u00c9");
  EXPECT_EQ(to_ascii_upper("numpad+1 \u00e9z"), "NUMPAD+1 \u00e9Z");
  EXPECT_TRUE(equal_ignoring_ascii_case("Kavix", "kAVIX"));
  EXPECT_FALSE(equal_ignoring_ascii_case("\u00c9", "\u00e9"));
  EXPECT_FALSE(equal_ignoring_ascii_case("kavix", "kavi"));
  std::array<std::string_view, 3> parts;
  EXPECT_EQ(split_trimmed(" a ,\u00a0b,, c ,d", ',', parts), 5u);
  EXPECT_EQ(parts[0], "a");
  EXPECT_EQ(parts[1], "b");
  EXPECT_EQ(parts[2], "");
}
