#pragma once
// What is sent to the lyrics service and how its answers are read: the artist and title a query
// names, the /get query pairs, the cleaning of names for /search, the choice among search
// results, and the reading of one answer object into a LyricsState.
//
// Pure functions of their inputs; the requests themselves are lyrics_lookup.h's.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "nowplaying/lyrics_state.h"
#include "platform/http.h"

namespace kavix {

struct LyricsQueryNames {
  std::string artist;
  std::string title;
};

// Players that file a track under an upload channel ("X - Topic", "…VEVO") or under no artist
// often title it "Artist - Song": then the part before the first " - " is the artist and the rest
// the title. Otherwise the trimmed artist and the title as they are.
LyricsQueryNames lyrics_query_names(std::string_view artist, std::string_view title);

// The /get query: artist_name, track_name, then album_name (only when the album is not empty) and
// duration (only above 0, whole seconds, halves to even).
HttpPairs lyrics_get_query(const LyricsQueryNames& names, std::string_view album, double duration_s);

// A name as /search wants it: bracketed parts and featuring credits dropped, " - Topic" cut off
// the end, white space trimmed and collapsed.
std::string clean_lyrics_query(std::string_view text);

// The /search result to read, by preference: synced lyrics within 4 s of the track's duration,
// synced lyrics at any duration, then the first result whose duration fits (any result when the
// duration is not above 0). Null when none qualifies or the value is not an array.
const nlohmann::json* choose_search_result(const nlohmann::json& results, double duration_s);

// One answer object: Instrumental, Synced (when its LRC gives a line), Plain (when its plain text
// has a line that is not blank), else NotFound. Never Loading.
LyricsState parse_lyrics(const nlohmann::json& value);

}  // namespace kavix
