/*
 * Shapes queries for the lyrics service and reads its answers. lyrics_query_names picks the artist
 * and title, lyrics_get_query and clean_lyrics_query turn them into /get and /search parameters,
 * choose_search_result picks one /search item, and parse_lyrics turns one answer object into a
 * LyricsState. All of them take and return values; nothing is kept between calls.
 */
#include "nowplaying/lyrics_answer.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "base/numbers.h"
#include "base/text_values.h"
#include "nowplaying/lrc_parser.h"
#include "nowplaying/track_text.h"

namespace kavix {
namespace {

// For a 214 s track, stated durations from 210 s to 218 s fit.
constexpr double kDurationSlack = 4.0;  // seconds a search result's duration may differ

bool has_synced_text(const nlohmann::json& item) {
  if (!item.is_object()) return false;
  const auto it = item.find("syncedLyrics");
  // An empty syncedLyrics string counts as no synced lyrics.
  return it != item.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

// True when the item states no numeric duration, or one within the slack of the track's.
bool duration_fits(const nlohmann::json& item, double duration_s) {
  // An item that is not an object passes this test, so the last pass of choose_search_result can
  // pick it.
  if (!item.is_object()) return true;
  const auto it = item.find("duration");
  if (it == item.end() || !it->is_number()) return true;
  return std::fabs(it->get<double>() - duration_s) <= kDurationSlack;
}

}  // namespace

LyricsQueryNames lyrics_query_names(std::string_view artist, std::string_view title) {
  constexpr std::string_view kDash = " - ";
  const std::string_view a = trim_text(artist);
  const std::string lower = lower_case(a);
  const std::size_t dash = title.find(kDash);
  // With no artist and the title "A - B - C", the artist becomes "A" and the title "B - C",
  // because the split is at the first " - ".
  const bool upload_channel = a.empty() || lower.ends_with(" - topic") || lower.find("vevo") != std::string::npos;
  if (dash != std::string_view::npos && upload_channel)
    return {std::string(title.substr(0, dash)), std::string(title.substr(dash + kDash.size()))};
  return {std::string(a), std::string(title)};
}

HttpPairs lyrics_get_query(const LyricsQueryNames& names, std::string_view album, double duration_s) {
  HttpPairs pairs = {{"artist_name", names.artist}, {"track_name", names.title}};
  if (!album.empty()) pairs.emplace_back("album_name", std::string(album));
  if (duration_s > 0) {
    std::string seconds;
    // With the default rounding mode nearbyint sends 214.5 to 214; saturate_cast keeps a huge
    // duration from overflowing the integer.
    append_int(seconds, saturate_cast<std::int64_t>(std::nearbyint(duration_s)));  // ties to even
    pairs.emplace_back("duration", seconds);
  }
  return pairs;
}

std::string clean_lyrics_query(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  int depth = 0;
  // Parentheses and square brackets share one depth, and an unmatched closer never takes it below
  // 0, so "Song (Live) [Remix]" keeps "Song " and trims to "Song".
  for (char c : text) {
    if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      depth = depth > 0 ? depth - 1 : 0;
    } else if (depth == 0) {
      kept.push_back(c);
    }
  }
  std::size_t cut = kept.size();
  // The name is cut at the earliest credit found in any case; a credit that is not found leaves
  // the cut as it is.
  for (std::string_view credit : {" ft.", " feat.", " ft ", " feat "}) {
    const std::size_t at = find_ascii_case_blind(kept, credit);
    if (at < cut) cut = at;
  }
  constexpr std::string_view kTopic = " - Topic";
  std::string_view rest = trim_text(std::string_view(kept).substr(0, cut));
  while (rest.ends_with(kTopic)) rest.remove_suffix(kTopic.size());
  return collapse_white_space(rest);
}

const nlohmann::json* choose_search_result(const nlohmann::json& results, double duration_s) {
  if (!results.is_array()) return nullptr;
  const bool timed = duration_s > 0;
  // The three passes apply the preferences in order, and within a pass the first item in array
  // order wins.
  for (const nlohmann::json& item : results)
    if (has_synced_text(item) && (!timed || duration_fits(item, duration_s))) return &item;
  for (const nlohmann::json& item : results)
    if (has_synced_text(item)) return &item;
  for (const nlohmann::json& item : results)
    if (!timed || duration_fits(item, duration_s)) return &item;
  return nullptr;
}

LyricsState parse_lyrics(const nlohmann::json& value) {
  LyricsState state;
  state.kind = LyricsKind::NotFound;
  if (!value.is_object()) return state;
  // A true instrumental flag wins over any lyrics text in the same object.
  if (const auto it = value.find("instrumental"); it != value.end() && it->is_boolean() && it->get<bool>()) {
    state.kind = LyricsKind::Instrumental;
    return state;
  }
  if (const auto it = value.find("syncedLyrics"); it != value.end() && it->is_string()) {
    state.synced = parse_lrc(it->get_ref<const std::string&>());
    // Synced text that yields no timed line falls through to the plain text.
    if (!state.synced.empty()) {
      state.kind = LyricsKind::Synced;
      return state;
    }
  }
  if (const auto it = value.find("plainLyrics"); it != value.end() && it->is_string()) {
    state.plain = plain_lyric_lines(it->get_ref<const std::string&>());
    // Plain text whose lines are all blank counts as NotFound.
    if (std::any_of(state.plain.begin(), state.plain.end(), [](const std::string& line) { return !is_blank(line); })) {
      state.kind = LyricsKind::Plain;
      return state;
    }
  }
  // Cleared so that plain holds lines only when the kind is Plain.
  state.plain.clear();
  return state;
}

}  // namespace kavix
