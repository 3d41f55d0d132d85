#pragma once
// The lyrics lookup: one track's lyrics from the lyrics service, or from its mirror when the
// service cannot be reached.
//
//   /get at the service ── failure ──> /get at the mirror ── failure ──> NotFound
//        │ Synced or Instrumental: done      │ (the same branches, at the mirror)
//        │ Plain, NotFound, 404
//        └──> /search at the same base ──> the chosen result, read as it is
//
// At most three requests, each bounded by the time-out (8 s in the program) and by a 2 MiB reply
// body; peer verification is always on (platform/http.h). The hosts come from
// platform/service_hosts.h. The lookup keeps no state and never retries; it blocks the calling
// thread (a lyrics worker) for the whole exchange.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "nowplaying/lyrics_state.h"
#include "platform/http.h"

namespace kavix {

inline constexpr int kLyricsTimeoutMs = 8'000;

enum class LyricsReplyKind : std::uint8_t {
  Json,      // a reply below 400 whose body reads as JSON
  NotFound,  // status 404
  Failure,   // anything else: transport failure, another error status, a body that is not JSON
};

struct LyricsReply {
  LyricsReplyKind kind = LyricsReplyKind::Failure;
  nlohmann::json value;  // Json only
};

// One GET of base + path with the query pairs in order.
LyricsReply lyrics_get(std::string_view base, std::string_view path, const HttpPairs& query,
                       int timeout_ms = kLyricsTimeoutMs);

// The lyrics of one track; never Loading.
LyricsState fetch_lyrics(std::string_view artist, std::string_view title, std::string_view album, double duration_s,
                         int timeout_ms = kLyricsTimeoutMs);

}  // namespace kavix
