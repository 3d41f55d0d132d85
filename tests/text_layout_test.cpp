// The kit's text operations against a fake measurer: every character is 10 px wide except
// '1' (6), 'i' (4) and 'W' (14), whatever the size, and layout calls are recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "kit/anim_store.h"
#include "kit/font_metrics.h"
#include "kit/text.h"
#include "kit/text_reveal.h"
#include "kit/text_wrap.h"
#include "menu/pages/text_cache.h"

using namespace kavix;

namespace {

float fake_width(char32_t c) {
  switch (c) {
    case U'1': return 6;
    case U'i': return 4;
    case U'W': return 14;
    default: return 10;
  }
}

struct FakeMeasure final : TextMeasure {
  struct Layout {
    std::string text;
    float size, x, top;
    Color color;
  };
  std::vector<Layout> layouts;
  std::vector<TextStyle> seen;  // the style at each measure
  std::size_t measured = 0;      // characters measured, all calls together

  float measure(std::string_view text, float) override {
    seen.push_back(style);
    float w = 0;
    for (std::size_t pos = 0; pos < text.size(); ++measured) w += fake_width(next_utf8_char(text, pos));
    return w;
  }
  float line_height(float size) override { return size; }
  void layout_into(std::string_view text, float size, float x, float y, const Color& color,
                   std::vector<GlyphQuad>& quads) override {
    layouts.push_back({std::string(text), size, x, y, color});
    quads.clear();
    for (std::size_t pos = 0; pos < text.size(); next_utf8_char(text, pos)) quads.push_back({{x, y, 1, 1}, color, {}});
  }
};

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    dl.measurer = &fake;  // default metrics: ascent 0.9, cap 0.7
  }
  std::vector<std::string> drawn() const {
    std::vector<std::string> out;
    for (const auto& l : fake.layouts) out.push_back(l.text);
    return out;
  }
  FakeMeasure fake;
  DrawList dl;
  const Color white{1, 1, 1, 1};
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(Text, DrawTextSitsOnItsBaselineAndSetsTheStyleFirst) {
  EXPECT_EQ(draw_text(dl, 2, 20, 0.08f, 5, 100, "abc", white), 30.0f);
  ASSERT_EQ(fake.layouts.size(), 1u);
  EXPECT_FLOAT_EQ(fake.layouts[0].top, 100 - 0.9f * 20);
  EXPECT_EQ(fake.layouts[0].x, 5.0f);
  EXPECT_EQ(dl.cmds.size(), 3u);
  ASSERT_FALSE(fake.seen.empty());
  EXPECT_EQ(fake.seen.back().font, 2u);
  EXPECT_EQ(fake.seen.back().tracking, 0.08f);

  EXPECT_EQ(draw_text(dl, 0, 20, 0, 5, 100, "", white), 0.0f);
  EXPECT_EQ(dl.cmds.size(), 3u);

  EXPECT_EQ(draw_text_right(dl, 1, 20, 0, 200, 50, "abcd", white), 40.0f);
  EXPECT_EQ(fake.layouts.back().x, 160.0f);

  // A font index past 3 reads font 3's metrics instead of running off the table.
  EXPECT_EQ(&kit_font_metric(dl, 9), &kit_font_metric(dl, 3));
  EXPECT_EQ(draw_text(dl, 9, 20, 0, 0, 100, "a", white), 10.0f);
}

TEST_F(Text, WithoutAMeasurerNothingIsDrawnAndWidthsAreZero) {
  dl.measurer = nullptr;
  EXPECT_EQ(draw_text(dl, 0, 20, 0, 0, 0, "abc", white), 0.0f);
  EXPECT_EQ(measure_text(dl, 0, 20, 0, "abc"), 0.0f);
  EXPECT_TRUE(dl.cmds.empty());
  EXPECT_EQ(wrap_text(dl, 0, 20, 0, 0, "aa bb cc"), (Lines{"aa bb cc"}));
  EXPECT_EQ(wrap_text(dl, 0, 20, 0, -1, "aa bb cc"), (Lines{"aa", "bb", "cc"}));
  EXPECT_EQ(fit_text_ellipsis(dl, 0, 20, 0, "abc", 0), "abc");
  EXPECT_EQ(fit_text_ellipsis(dl, 0, 20, 0, "abc", -1), "");
}

TEST_F(Text, TabularDigitsTakeTheWidthOfZero) {
  EXPECT_EQ(measure_text_tabular(dl, 2, 20, 0, "12:34"), 50.0f);
  EXPECT_EQ(measure_text_tabular(dl, 2, 20, 0, "10:00"), 50.0f);
  EXPECT_EQ(measure_text_tabular(dl, 2, 20, 0, "1i"), 14.0f);  // a non-digit keeps its own width
  EXPECT_EQ(draw_text_tabular(dl, 2, 20, 0, 100, 50, "11:1", white), 40.0f);
  ASSERT_EQ(drawn(), (Lines{"1", "1", ":", "1"}));
  EXPECT_EQ(fake.layouts[0].x, 102.0f);  // a '1' is centred in its cell
  EXPECT_EQ(fake.layouts[1].x, 112.0f);
  EXPECT_EQ(fake.layouts[2].x, 120.0f);
  EXPECT_EQ(fake.layouts[3].x, 132.0f);
}

TEST_F(Text, WrapTextIsGreedyByWords) {
  struct Case { std::string text; float width; Lines want; };
  const Case cases[] = {
      {"", 50, {}},
      {" \t\n \u3000 ", 50, {}},
      {"aa bb cc", 50, {"aa bb", "cc"}},
      {"aa     bb", 50, {"aa bb"}},
      {"  aa\r\nbb  ", 50, {"aa bb"}},
      {"aa\u00a0bb\u2003cc", 50, {"aa bb", "cc"}},
      {"a verylongword b", 50, {"a", "verylongword", "b"}},
      {"aa bb cc", 49, {"aa", "bb", "cc"}},
      {"x", -5, {"x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrap_text(dl, 0, 16, 0, c.width, c.text), c.want) << c.text;
}

TEST_F(Text, FitTextEllipsis) {
  struct Case { std::string text; float width; std::string want; };
  const Case cases[] = {
      {"ab cd", 50, "ab cd"},       // fits as it is
      {"ab cdef", 60, "ab..."},     // "ab c..." is too wide; "ab " loses its space before "..."
      {"ab cd", 45, "a..."},
      {"ab cd", 30, "..."},
      {"ab cd", 29, ""},            // not even "..." fits
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 50, "\u00e9\u00e9..."},  // cut between characters
      {"\u00e9\u00e9\u00e9\u00e9", 40, "\u00e9\u00e9\u00e9\u00e9"},
  };
  for (const Case& c : cases) EXPECT_EQ(fit_text_ellipsis(dl, 0, 16, 0, c.text, c.width), c.want) << c.width;
}

// The ellipsis fit as the walk down from the longest prefix defines it: every prefix tried in
// turn, trailing white space dropped, "..." added.
std::string fit_by_walking_down(const DrawList& dl, std::string_view text, float width) {
  if (measure_text(dl, 0, 16, 0, text) <= width) return std::string(text);
  std::vector<std::size_t> ends;
  for (std::size_t pos = 0; pos < text.size();) {
    next_utf8_char(text, pos);
    ends.push_back(pos);
  }
  for (std::size_t k = ends.size(); k-- > 0;) {
    std::string_view prefix = text.substr(0, k == 0 ? 0 : ends[k - 1]);
    while (!prefix.empty() && (prefix.back() == ' ' || prefix.back() == '\t')) prefix.remove_suffix(1);
    const std::string candidate = std::string(prefix) + "...";
    if (measure_text(dl, 0, 16, 0, candidate) <= width) return candidate;
  }
  return {};
}

TEST_F(Text, FitTextEllipsisFindsWhatTheWalkDownFinds) {
  const std::string texts[] = {
      "Couldn't reach Kavix. Check your connection.",
      "Wide Wii 111 iii WWW",
      "a    b \t  c      d",
      "\u00e9t\u00e9 \u00e0 la plage, 1 2 3",
      "x",
      "",
  };
  for (const std::string& text : texts) {
    for (float width = -1; width <= 10 * static_cast<float>(text.size()) + 10; width += 1)
      EXPECT_EQ(fit_text_ellipsis(dl, 0, 16, 0, text, width), fit_by_walking_down(dl, text, width)) << text << " / " << width;
  }
}

// A host's long text costs one measure of itself, not one per prefix.
TEST_F(Text, FitTextEllipsisOfALongTextMeasuresItOnce) {
  struct Case { std::string text; float width; std::size_t shown; };
  const Case cases[] = {
      {std::string(20'000, 'a'), 176, 14},
      {std::string(20'000, ' ') + "a", 176, 0},
      {std::string(10'000, 'a') + std::string(10'000, ' '), 176, 14},
  };
  for (const Case& c : cases) {
    fake.measured = 0;
    const std::string fitted = fit_text_ellipsis(dl, 0, 16, 0, c.text, c.width);
    EXPECT_EQ(fitted, std::string(c.shown, 'a') + "...");
    EXPECT_LT(fake.measured, c.text.size() + 1'000) << c.shown;
  }
}

TEST_F(Text, WrappedAndClampedTextSteppedByLineHeight) {
  EXPECT_EQ(draw_text_wrapped(dl, 0, 16, 0, 10, 100, 50, 20, "aa bb cc", white), 120.0f);
  EXPECT_EQ(drawn(), (Lines{"aa bb", "cc"}));
  EXPECT_FLOAT_EQ(fake.layouts[1].top, 120 - 0.9f * 16);
  fake.layouts.clear();
  EXPECT_EQ(draw_text_wrapped(dl, 0, 16, 0, 10, 100, 50, 20, "  ", white), 100.0f);
  EXPECT_TRUE(drawn().empty());

  struct Case { std::uint32_t max_lines; Lines want; float last; };
  const Case cases[] = {
      {0, {}, 100},
      {1, {"aa..."}, 100},                  // "aa bb" + " cc dd" fitted to 50
      {2, {"aa bb", "cc..."}, 120},
      {3, {"aa bb", "cc dd", "ee"}, 140},  // every line, unchanged
      {9, {"aa bb", "cc dd", "ee"}, 140},
  };
  for (const Case& c : cases) {
    fake.layouts.clear();
    EXPECT_EQ(draw_text_clamped(dl, 0, 16, 0, 10, 100, 50, 20, "aa bb cc dd ee", white, c.max_lines), c.last)
        << c.max_lines;
    EXPECT_EQ(drawn(), c.want) << c.max_lines;
  }
}

TEST_F(Text, BalancedTextEvensOutLinesWithoutAddingOne) {
  // Greedy at 110 gives "aaaa bb cc" and "dd"; balanced moves "cc" down.
  EXPECT_EQ(wrap_text(dl, 0, 16, 0, 110, "aaaa bb cc dd"), (Lines{"aaaa bb cc", "dd"}));
  EXPECT_EQ(draw_text_balanced(dl, 0, 16, 0, 0, 100, 110, 20, "aaaa bb cc dd", white), 120.0f);
  EXPECT_EQ(drawn(), (Lines{"aaaa bb", "cc dd"}));

  struct Case { std::string text; float width; Lines want; };
  const Case cases[] = {
      {"aaaa", 100, {"aaaa"}},                        // one line is drawn as it is
      {"aa bb cc dd ee ff", 150, {"aa bb cc", "dd ee ff"}},
      {"aaaaaaaaa b", 100, {"aaaaaaaaa", "b"}},       // a long word keeps its line
      {"aa bb cc dd ee", 50, {"aa bb", "cc dd", "ee"}},  // no narrower width keeps three lines
  };
  for (const Case& c : cases) {
    fake.layouts.clear();
    draw_text_balanced(dl, 0, 16, 0, 0, 100, c.width, 20, c.text, white);
    EXPECT_EQ(drawn(), c.want) << c.text;
  }
}

// A balanced block tries a dozen widths over the same words; each line they can make is measured
// once, not once a width (about 87 times the text's characters before), so the frame that first
// lays out a coach's paragraph stays cheap.
TEST_F(Text, BalancedBlockMeasuresEachCandidateLineOnce) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += i % 3 == 0 ? "move " : "aim ";
  fake.measured = 0;
  draw_text_block(dl, 0, 16, 0, 0, 100, 400, 20, text, white, 9);
  EXPECT_EQ(drawn().size(), 6u);
  EXPECT_LT(fake.measured, 25 * text.size()) << "characters measured for a text of " << text.size();
}

TEST_F(Text, BlockClampsOnlyWhenTheTextNeedsMoreLines) {
  EXPECT_EQ(draw_text_block(dl, 0, 16, 0, 0, 100, 110, 20, "aaaa bb cc dd", white, 2), 120.0f);
  EXPECT_EQ(drawn(), (Lines{"aaaa bb", "cc dd"}));  // balanced
  fake.layouts.clear();
  EXPECT_EQ(draw_text_block(dl, 0, 16, 0, 0, 100, 110, 20, "aaaa bb cc dd", white, 1), 100.0f);
  EXPECT_EQ(drawn(), (Lines{"aaaa bb..."}));  // clamped
}

// A block with a line limit stays inside its width: a word too wide for any line (a long drill
// name written without spaces) is cut with "..." where the line ends, in the clamped text, the
// block and the pages' remembered block alike.
TEST_F(Text, ABlockCutsAWordTooWideForItsWidth) {
  struct Case { std::string text; std::uint32_t max_lines; Lines want; };
  const Case cases[] = {
      {"aa bbbbbbbbbb cc", 3, {"aa", "bbb...", "cc"}},
      {"aa bbbbbbbbbb cc", 2, {"aa", "bbb..."}},
      {std::string(5000, 'w') + " and more", 3, {"www...", "and", "more"}},
  };
  using Draw = float (*)(DrawList&, std::uint32_t, float, float, float, float, float, float, std::string_view,
                         const Color&, std::uint32_t);
  const std::pair<const char*, Draw> draws[] = {
      {"clamped", draw_text_clamped}, {"block", draw_text_block}, {"remembered block", draw_text_block_cached}};
  for (const auto& [what, draw] : draws) {
    for (const Case& c : cases) {
      fake.layouts.clear();
      draw(dl, 0, 16, 0, 0, 100, 60, 20, c.text, white, c.max_lines);
      EXPECT_EQ(drawn(), c.want) << what << ": " << c.text.substr(0, 20);
    }
  }
}

TEST_F(Text, RevealBringsWordsInOneAfterAnother) {
  AnimStore anims;
  // First frame at t = 0: every word drawn at alpha 0, 0.45 em low; the full width is returned.
  EXPECT_EQ(draw_text_reveal(dl, anims, "hd", 0, 20, 0, 0, 100, "ab cd ef", white, 0, 0.016f), 80.0f);
  ASSERT_EQ(drawn(), (Lines{"ab", "cd", "ef"}));
  for (const auto& l : fake.layouts) {
    EXPECT_EQ(l.color.a, 0.0f);
    EXPECT_FLOAT_EQ(l.top, 100 + 0.45f * 20 - 0.9f * 20);
  }
  EXPECT_EQ(fake.layouts[1].x, 30.0f);
  EXPECT_EQ(anims.springs.count("hd#w0"), 1u);
  EXPECT_EQ(anims.springs.count("hd#w2"), 1u);

  // Word 0 starts once t passes 0.04; word 1 (0.095) not yet.
  for (float t : {0.04f, 0.0401f}) {
    fake.layouts.clear();
    draw_text_reveal(dl, anims, "hd", 0, 20, 0, 0, 100, "ab cd ef", white, t, 0.016f);
    EXPECT_EQ(anims.springs.at("hd#w0").value > 0, t > 0.04f) << t;
    EXPECT_EQ(anims.springs.at("hd#w1").value, 0.0f) << t;
  }
  // Mid-rise a faint trail is drawn before the word; a settled word has full alpha on the line.
  for (int frame = 0; frame < 3; ++frame) {
    fake.layouts.clear();
    draw_text_reveal(dl, anims, "hd", 0, 20, 0, 0, 100, "ab cd ef", white, 0.1f + 0.016f * frame, 0.016f);
  }
  ASSERT_GE(fake.layouts.size(), 4u);
  EXPECT_EQ(fake.layouts[0].text, "ab");
  EXPECT_EQ(fake.layouts[1].text, "ab");
  EXPECT_LT(fake.layouts[0].color.a, 0.04f);
  for (int frame = 0; frame < 200; ++frame) {
    fake.layouts.clear();
    draw_text_reveal(dl, anims, "hd", 0, 20, 0, 0, 100, "ab cd ef", white, 2, 0.016f);
  }
  ASSERT_EQ(drawn(), (Lines{"ab", "cd", "ef"}));
  EXPECT_NEAR(fake.layouts[2].color.a, 1.0f, 1e-3f);
  EXPECT_NEAR(fake.layouts[2].top, 100 - 0.9f * 20, 1e-2f);

  // Word 10 waits until t passes 0.59; double spaces make empty words that still take a space.
  AnimStore fresh;
  const std::string eleven = "a b c d e f g h i j k";
  draw_text_reveal(dl, fresh, "w", 0, 20, 0, 0, 100, eleven, white, 0.589f, 0.016f);
  EXPECT_EQ(fresh.springs.at("w#w10").value, 0.0f);
  draw_text_reveal(dl, fresh, "w", 0, 20, 0, 0, 100, eleven, white, 0.591f, 0.016f);
  EXPECT_GT(fresh.springs.at("w#w10").value, 0.0f);
  EXPECT_EQ(draw_text_reveal(dl, fresh, "s", 0, 20, 0, 0, 100, "a  b", white, 0, 0.016f), 40.0f);
}

TEST_F(Text, SplitRowAndCaption) {
  EXPECT_EQ(draw_split_row(dl, 10, 300, 50, "Sensitivity", "0.35", 2.0f), 40.0f);
  ASSERT_EQ(fake.layouts.size(), 2u);
  EXPECT_EQ(fake.layouts[0].size, 15.0f);
  EXPECT_EQ(fake.layouts[0].color.a, 1.0f);  // alpha clamped
  EXPECT_EQ(fake.layouts[0].color.r, 0.961f);
  EXPECT_EQ(fake.layouts[1].size, 13.5f);
  EXPECT_EQ(fake.layouts[1].x, 260.0f);
  EXPECT_EQ(fake.layouts[1].color.g, 0.380f);
  fake.layouts.clear();
  EXPECT_EQ(draw_split_row(dl, 10, 300, 50, "abc", "", 0.5f), 30.0f);  // no caption
  EXPECT_EQ(drawn(), (Lines{"abc"}));
  EXPECT_EQ(fake.layouts[0].color.a, 0.5f);
  EXPECT_EQ(draw_caption_right(dl, 100, 20, "ab", white), 20.0f);
  EXPECT_EQ(fake.seen.back().tracking, -0.005f);
  EXPECT_EQ(fake.layouts.back().x, 80.0f);
}
