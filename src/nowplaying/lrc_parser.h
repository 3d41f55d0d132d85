#pragma once
// The LRC form of time-synced lyrics: "[mm:ss.xx]words" lines, several time tags a line,
// "<mm:ss.xx>" word timings inside the words (dropped), metadata tags such as "[ar:…]" (dropped)
// and an "[offset:±ms]" tag that moves every line (the last one in the text counts).
//
// Times are finite numbers only: a tag whose minutes or seconds read as "nan" or "inf", or whose
// time overflows, is not a time. Pure functions; no state.
#include <optional>
#include <string_view>
#include <vector>

#include "nowplaying/lyrics_state.h"

namespace kavix {

// The lines of a text split at line feeds, a carriage return before a line feed removed.
std::vector<std::string_view> split_lyric_lines(std::string_view text);

// "mm:ss.xx" as seconds: minutes (fractions allowed) before the first ':', seconds after it
// with any further ':' read as '.'; none unless minutes >= 0 and 0 <= seconds < 60.
std::optional<double> parse_lrc_time(std::string_view text);

// Every timed line of an LRC text, sorted by time (lines of equal time keep their order).
// Empty when no line carries a time tag.
std::vector<LyricLine> parse_lrc(std::string_view text);

}  // namespace kavix
