// The lyrics rules without a network: LRC times and lines, the names a query sends, the /get
// query keys, the cleaning for /search, the choice among search results and the reading of an
// answer object.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/text_filters.h"
#include "nowplaying/lrc_parser.h"
#include "nowplaying/lyrics_answer.h"

namespace kavix {
namespace {

using nlohmann::json;

// Turns each parsed line into a (text, time) pair, so a whole result compares against a case's
// list in one EXPECT_EQ and gtest prints both lists when they differ.
std::vector<std::pair<std::string, double>> lines_of(const std::vector<LyricLine>& lines) {
  std::vector<std::pair<std::string, double>> out;
  for (const LyricLine& l : lines) out.emplace_back(l.text, l.time);
  return out;
}

// Each case hands parse_lrc_time the text inside a tag's brackets and expects seconds or nullopt.
// Minutes are multiplied by 60 and may be fractional: "1.5:00" is 1.5 × 60 = 90. A third field
// adds a fraction of a second: "01:02:50" is 60 + 2 + 0.5 = 62.5.
TEST(NowPlayingLrc, TimeTags) {
  struct Case {
    const char* text;
    std::optional<double> seconds;
  };
  const Case cases[] = {
      {"00:12.50", 12.5},
      {"01:02.00", 62.0},
      {"1.5:00", 90.0},      // fractional minutes
      {"01:02:50", 62.5},    // a third field is a fraction of the seconds
      {" 02 : 03 ", 123.0},  // each part trimmed
      {"-0:05", 5.0},        // minus zero is not below 0
      {"-1:00", std::nullopt},
      {"00:60.00", std::nullopt},
      {"00:-1", std::nullopt},
      {"12.5", std::nullopt},  // no colon
      {"ar:Someone", std::nullopt},
      {"length: 03:20", std::nullopt},
      {"nan:00", std::nullopt},  // only finite numbers are times
      {"inf:00", std::nullopt},
      {"00:nan", std::nullopt},
      {"00:inf", std::nullopt},
      {"1e308:00", std::nullopt},  // finite minutes, but the time overflows
      {"00:12.50.3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_lrc_time(c.text), c.seconds) << c.text;
}

TEST(NowPlayingLrc, Lines) {
  struct Case {
    const char* name;
    const char* lrc;
    std::vector<std::pair<std::string, double>> lines;
  };
  // A line with two tags gives one entry per tag, and "<mm:ss>" word timings leave its text. The
  // offset is in milliseconds and is subtracted from every time: with +500, 0.20 − 0.5 stops at 0
  // and 1.00 − 0.5 gives 0.5. Synced text has its runs of spaces squeezed and its ends trimmed.
  const Case cases[] = {
      {"two time tags and a word timing", "[00:12.50][01:02.00]Hello <00:12.80>world",
       {{"Hello world", 12.5}, {"Hello world", 62.0}}},
      {"sorted, equal times keep text order", "[00:03]c\n[00:01]a\n[00:03]d\r\n[00:02]  b   b ",
       {{"a", 1}, {"b b", 2}, {"c", 3}, {"d", 3}}},
      {"offset anywhere moves every line earlier", "[00:00.20]x\n[00:01.00]y\n[offset:+500]",
       {{"x", 0}, {"y", 0.5}}},
      {"the last offset counts, a bad one resets", "[offset:250]\n[00:02]x\n[offset:abc]", {{"x", 2}}},
      {"a nan offset is not a number", "[offset:nan]\n[00:02]x", {{"x", 2}}},
      {"metadata dropped, empty lines kept", "[ar:Band]\n[length: 03:20]\n[00:01]\n[00:02]go",
       {{"", 1}, {"go", 2}}},
      {"a '<' that is no time stays", "[00:01]a < b <c> <00:01.5>d", {{"a < b <c> d", 1}}},
      {"bad time tags give no line", "[-1:00]x\n[00:60.00]y\n[nan:00]z\nplain words", {}},
      {"unclosed tag is text", "[00:01]a [b", {{"a [b", 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(parse_lrc(c.lrc)), c.lines) << c.name;
}

// Builds n copies of a piece; reserving first avoids regrowth when the cases ask for up to 750,000
// bytes.
std::string repeated(std::string_view piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// A lyrics text from a host is cut to what a song needs: parsing never copies a line per tag
// without end, never keeps more lines or words than the bounds, and never rescans a line.
TEST(NowPlayingLrc, HostileTextIsBounded) {
  // long_words is 150,000 characters on one line. sentence is the part of such a line the parser
  // keeps: its first kMaxSentenceChars characters.
  const std::string long_words = repeated("la ", 50'000);
  const std::string sentence = repeated("la ", kMaxSentenceChars).substr(0, kMaxSentenceChars);  // ends in "a"
  struct Case {
    const char* name;
    std::string lrc;
    std::size_t lines;      // how many lines come out
    std::string first_text;  // the first line's words
  };
  // Tags past kMaxLyricTimesPerLine are dropped rather than copied. In "more words than a song
  // has", each line holds kMaxSentenceChars characters, so the total text budget
  // kMaxLyricsTextBytes lets through kMaxLyricsTextBytes / kMaxSentenceChars lines.
  const Case cases[] = {
      {"150,000 time tags on one line", repeated("[0:0]", 150'000) + "hey", kMaxLyricTimesPerLine, "hey"},
      {"more lines than a song has", repeated("[00:01]x\n", 10'000), kMaxLyricLines, "x"},
      {"a line of 150,000 characters", "[00:01]" + long_words, 1, sentence},
      {"more words than a song has", repeated("[00:01]" + repeated("w", kMaxSentenceChars) + "\n", 2'000),
       kMaxLyricsTextBytes / kMaxSentenceChars, repeated("w", kMaxSentenceChars)},
      {"tags past the bound and a long line", repeated("[0:1]", 1'000) + long_words, kMaxLyricTimesPerLine, sentence},
      {"a run of '<' with no '>'", "[00:01]" + repeated("<", 200'000), 1, repeated("<", kMaxSentenceChars)},
      {"a run of '<' closed at the end", "[00:01]" + repeated("<", 20'000) + "00:01>", 1,
       repeated("<", kMaxSentenceChars)},
      {"a '<' far from its '>' is no word timing", "[00:01]<" + repeated(" ", 40) + "1:00>x", 1, "< 1:00>x"},
  };
  for (const Case& c : cases) {
    const std::vector<LyricLine> lines = parse_lrc(c.lrc);
    EXPECT_EQ(lines.size(), c.lines) << c.name;
    // front() on an empty vector is undefined, so the text is checked only when a line came out.
    if (!lines.empty()) {
      EXPECT_EQ(lines.front().text, c.first_text) << c.name;
    }
  }
  // An offset tag after the lines that were dropped still counts.
  const std::vector<LyricLine> shifted = parse_lrc(repeated("[00:02]x\n", 5'000) + "[offset:1000]");
  // The 5,000 lines pass the line cap, yet the offset tag at the very end still moves the kept
  // lines from 2 s to 2 − 1 = 1 s. Tags after the cap are therefore still read for offsets.
  ASSERT_EQ(shifted.size(), kMaxLyricLines);
  EXPECT_EQ(shifted.front().time, 1.0);

  // Plain lyrics are bounded the same way.
  const json plain = {{"plainLyrics", repeated("words\n", 100'000)}};
  // parse_lyrics caps plainLyrics at the same number of lines: 100,000 lines of "words" come back
  // as kMaxLyricLines entries.
  EXPECT_EQ(parse_lyrics(plain).plain.size(), kMaxLyricLines);
  const json one_long = {{"plainLyrics", long_words}};
  const LyricsState state = parse_lyrics(one_long);
  EXPECT_EQ(state.kind, LyricsKind::Plain);
  ASSERT_EQ(state.plain.size(), 1u);
  // A single 150,000-character plain line is cut to the same sentence a synced line keeps.
  EXPECT_EQ(state.plain[0], sentence);
}

TEST(NowPlayingLyrics, QueryNames) {
  struct Case {
    const char* artist;
    const char* title;
    const char* want_artist;
    const char* want_title;
  };
  // When the artist is " - Topic", a VEVO name or blank, a title of the form "X - Y" is split at
  // its first " - " into artist and title, so "Song Y - Live" keeps its tail. A plain artist such
  // as "Band" leaves the title whole, and with no " - " in the title nothing changes.
  const Case cases[] = {
      {"Artist X - Topic", "Artist X - Song Y", "Artist X", "Song Y"},
      {"artistxVEVO", "Artist X - Song Y", "Artist X", "Song Y"},
      {"  ", "Artist X - Song Y - Live", "Artist X", "Song Y - Live"},
      {"Band", "Artist X - Song Y", "Band", "Artist X - Song Y"},
      {" Band ", "Song", "Band", "Song"},
      {"Artist X - Topic", "Song Y", "Artist X - Topic", "Song Y"},  // nothing to split
  };
  for (const Case& c : cases) {
    const LyricsQueryNames n = lyrics_query_names(c.artist, c.title);
    EXPECT_EQ(n.artist, c.want_artist) << c.artist << " / " << c.title;
    EXPECT_EQ(n.title, c.want_title) << c.artist << " / " << c.title;
  }
}

TEST(NowPlayingLyrics, GetQueryKeys) {
  const LyricsQueryNames n{"A", "T"};
  // Duration is rounded to the nearest second with ties to even: 215.4 gives 215, 214.5 gives 214
  // and 215.5 gives 216. An empty album and a zero duration leave their keys out.
  EXPECT_EQ(lyrics_get_query(n, "Alb", 215.4),
            (HttpPairs{{"artist_name", "A"}, {"track_name", "T"}, {"album_name", "Alb"}, {"duration", "215"}}));
  EXPECT_EQ(lyrics_get_query(n, "", 0), (HttpPairs{{"artist_name", "A"}, {"track_name", "T"}}));
  EXPECT_EQ(lyrics_get_query(n, "", 214.5).back().second, "214");  // halves to even
  EXPECT_EQ(lyrics_get_query(n, "", 215.5).back().second, "216");
}

TEST(NowPlayingLyrics, CleaningForSearch) {
  struct Case {
    const char* text;
    const char* clean;
  };
  // Bracketed parts go, and a credit such as "feat."/"ft."/"FEAT" ends the text; an unclosed
  // bracket drops everything after it. " - Topic" is removed again and again, but only in that
  // exact case. Whitespace, including the ideographic space, collapses to single spaces. In "a) b]
  // (c" the stray closers are removed with depth held at 0, so "b" stays and "(c" drops.
  const Case cases[] = {
      {"Song (Live) [2019 Remaster] feat. Someone", "Song"},
      {"Song ft.Other", "Song"},
      {"Song FEAT Other", "Song"},
      {"Song (unclosed bracket never ends", "Song"},
      {"Artist - Topic - Topic", "Artist"},
      {"Artist - topic", "Artist - topic"},  // exact case only
      {"  A \t  lot   of\u3000space ", "A lot of space"},
      {"Gift", "Gift"},  // "ft" inside a word is no credit
      {"a) b] (c", "a b"},  // closing brackets never go below depth 0
  };
  for (const Case& c : cases) EXPECT_EQ(clean_lyrics_query(c.text), c.clean) << c.text;
}

TEST(NowPlayingLyrics, SearchChoice) {
  const json results = json::parse(R"([
    {"id": 0, "plainLyrics": "p", "duration": 210},
    {"id": 1, "syncedLyrics": "[00:01]a", "duration": 180},
    {"id": 2, "syncedLyrics": "[00:01]b", "duration": 212},
    {"id": 3, "syncedLyrics": "", "duration": 210}
  ])");
  struct Case {
    const char* name;
    const json& results;
    double duration;
    std::optional<int> id;
  };
  const json unsynced = json::parse(R"([{"id": 0, "duration": 100}, "junk", {"id": 2, "duration": 209}])");
  const json far = json::parse(R"([{"id": 0, "duration": 100}])");
  const json mixed = json::parse(R"([{"id": 0, "duration": 300, "syncedLyrics": "x"}, {"id": 1}])");
  // The ranking runs from synced within 4 s of the duration (|212 − 210| = 2, |212 − 216| = 4), to
  // any synced, to the first unsynced within range, to none. Id 3's empty syncedLyrics does not
  // count as synced. Duration 0 skips the range check.
  const Case cases[] = {
      {"synced within 4 s wins even second", results, 210, 2},
      {"4 s is within", results, 216, 2},
      {"synced at any duration next", results, 400, 1},
      {"no duration: first synced", results, 0, 1},
      {"unsynced: first that fits (not an object fits)", unsynced, 210, 1},
      {"unsynced, no duration: the first", unsynced, 0, 0},
      {"nothing fits", far, 210, std::nullopt},
      {"synced beats a fitting unsynced", mixed, 100, 0},
  };
  for (const Case& c : cases) {
    const json* chosen = choose_search_result(c.results, c.duration);
    std::optional<int> id;
    // Non-object results carry no "id", so they map to 1, the position "junk" holds in the
    // unsynced array.
    if (chosen != nullptr) id = chosen->is_object() ? chosen->value("id", -1) : 1;
    EXPECT_EQ(id, c.id) << c.name;
  }
  // Both an empty array and an object instead of an array yield no choice.
  EXPECT_EQ(choose_search_result(json::array(), 0), nullptr);
  EXPECT_EQ(choose_search_result(json::object(), 0), nullptr);
}

TEST(NowPlayingLyrics, ReadingAnAnswer) {
  struct Case {
    const char* name;
    const char* answer;
    LyricsKind kind;
  };
  // instrumental true wins even when synced text is present, but only as a JSON boolean. Synced
  // text with no time tags falls back to plainLyrics, and whitespace-only or null text is
  // NotFound.
  const Case cases[] = {
      {"instrumental", R"({"instrumental": true, "syncedLyrics": "[00:01]a"})", LyricsKind::Instrumental},
      {"synced", R"({"instrumental": false, "syncedLyrics": "[00:01]a", "plainLyrics": "a"})", LyricsKind::Synced},
      {"untimed synced falls back to plain", R"({"syncedLyrics": "a\nb", "plainLyrics": "a\n\nb"})", LyricsKind::Plain},
      {"blank plain", R"({"plainLyrics": " \n\t"})", LyricsKind::NotFound},
      {"nulls", R"({"syncedLyrics": null, "plainLyrics": null})", LyricsKind::NotFound},
      {"instrumental as text is no flag", R"({"instrumental": "true"})", LyricsKind::NotFound},
      {"not an object", R"([1, 2])", LyricsKind::NotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_lyrics(json::parse(c.answer)).kind, c.kind) << c.name;

  // Plain text splits on "\n" and drops a "\r" before it. Unlike synced lines, it keeps inner and
  // edge spaces and the empty line after the final "\n".
  const LyricsState plain = parse_lyrics(json::parse(R"({"plainLyrics": "one\r\n two \n"})"));
  EXPECT_EQ(plain.plain, (std::vector<std::string>{"one", " two ", ""}));
}

}  // namespace
}  // namespace kavix
