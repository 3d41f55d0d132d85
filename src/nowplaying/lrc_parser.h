#pragma once
// The LRC form of time-synced lyrics: "[mm:ss.xx]words" lines, several time tags a line,
// "<mm:ss.xx>" word timings inside the words (dropped), metadata tags such as "[ar:…]" (dropped)
// and an "[offset:±ms]" tag that moves every line (the last one in the text counts).
//
// Times are finite numbers only: a tag whose minutes or seconds read as "nan" or "inf", or whose
// time overflows, is not a time. Pure functions; no state.
//
// A lyrics text comes from a host and is bounded to what any song needs, so a hostile one costs
// time in proportion to its length and memory within the limits below: a line's words are cut to
// a sentence (base/text_filters.h kMaxSentenceChars); time tags past the first
// kMaxLyricTimesPerLine of a line are dropped; lines past kMaxLyricLines, or past
// kMaxLyricsTextBytes of words in all, are dropped (offset tags are still read to the end); a
// "<...>" longer than kMaxWordTimingBytes is never read as a word timing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nowplaying/lyrics_state.h"

namespace kavix {

inline constexpr std::size_t kMaxLyricTimesPerLine = 64;          // a line sung again and again
inline constexpr std::size_t kMaxLyricLines = 4096;                // lines of one song, as parsed
inline constexpr std::size_t kMaxLyricsTextBytes = 256u << 10;     // words of all lines together
inline constexpr std::size_t kMaxWordTimingBytes = 32;             // inside "<" and ">"

// The lines of a plain lyrics text (split at line feeds, a carriage return before a line feed
// removed) within the bounds above: at most kMaxLyricLines lines, each cut to a sentence, as long
// as the text budget lasts.
std::vector<std::string> plain_lyric_lines(std::string_view text);

// "mm:ss.xx" as seconds: minutes (fractions allowed) before the first ':', seconds after it
// with any further ':' read as '.'; none unless minutes >= 0 and 0 <= seconds < 60.
std::optional<double> parse_lrc_time(std::string_view text);

// Every timed line of an LRC text within the bounds above, sorted by time (lines of equal time
// keep their order). Empty when no line carries a time tag.
std::vector<LyricLine> parse_lrc(std::string_view text);

}  // namespace kavix
