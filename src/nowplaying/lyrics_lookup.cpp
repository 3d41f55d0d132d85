/*
 * Looks up one track's lyrics with blocking GETs, first at the lyrics service and then at its
 * mirror. lyrics_get turns each HTTP reply into Json, NotFound or Failure, and fetch_lyrics uses
 * those kinds to choose among /get, /search and the next base. The whole lookup keeps no state
 * between calls.
 */
#include "nowplaying/lyrics_lookup.h"

#include "nowplaying/lyrics_answer.h"
#include "platform/service_hosts.h"

namespace kavix {
namespace {

constexpr const char* kUserAgent = "kavix/" KAVIX_VERSION " (aim trainer, now playing lyrics)";
// 2 << 20 bytes is 2 MiB.
constexpr std::size_t kMaxReplyBytes = 2 << 20;

}  // namespace

LyricsReply lyrics_get(std::string_view base, std::string_view path, const HttpPairs& query, int timeout_ms) {
  HttpRequest request;
  request.url = std::string(base) + std::string(path);
  request.query = query;
  request.headers = {{"User-Agent", kUserAgent}};
  request.timeout_ms = timeout_ms;
  request.max_body = kMaxReplyBytes;
  const HttpReply reply = http_send(request);

  LyricsReply out;
  if (reply.outcome == HttpOutcome::Success) {
    // Parsing does not throw; a body that is not JSON leaves the kind Failure, and the value is
    // reset to null.
    out.value = nlohmann::json::parse(reply.body, nullptr, /*allow_exceptions=*/false);
    if (!out.value.is_discarded()) out.kind = LyricsReplyKind::Json;
    else out.value = nullptr;
  } else if (reply.outcome == HttpOutcome::ErrorStatus && reply.status == 404) {
    out.kind = LyricsReplyKind::NotFound;
  }
  return out;
}

LyricsState fetch_lyrics(std::string_view artist, std::string_view title, std::string_view album, double duration_s,
                         int timeout_ms) {
  const LyricsQueryNames names = lyrics_query_names(artist, title);
  const HttpPairs get_query = lyrics_get_query(names, album, duration_s);
  const std::string bases[] = {service_base(Service::Lyrics) + "/api",
                               service_base(Service::LyricsMirror) + "/compat/lrclib/api"};
  for (const std::string& base : bases) {
    const LyricsReply got = lyrics_get(base, "/get", get_query, timeout_ms);
    // A failed /get moves on to the mirror, and /search is not tried at this base.
    if (got.kind == LyricsReplyKind::Failure) continue;
    if (got.kind == LyricsReplyKind::Json) {
      LyricsState state = parse_lyrics(got.value);
      // A Plain or NotFound answer, or a 404, goes on to /search at the same base.
      if (state.kind == LyricsKind::Synced || state.kind == LyricsKind::Instrumental) return state;
    }
    const HttpPairs search_query = {{"artist_name", clean_lyrics_query(names.artist)},
                                    {"track_name", clean_lyrics_query(names.title)}};
    const LyricsReply found = lyrics_get(base, "/search", search_query, timeout_ms);
    // Once /get has answered, a failed or empty search ends the lookup with NotFound; the mirror
    // is not tried.
    if (found.kind != LyricsReplyKind::Json) break;
    const nlohmann::json* chosen = choose_search_result(found.value, duration_s);
    if (chosen == nullptr) break;
    // The chosen result is returned as read, so it may be Plain or NotFound.
    return parse_lyrics(*chosen);
  }
  LyricsState none;
  none.kind = LyricsKind::NotFound;
  return none;
}

}  // namespace kavix
