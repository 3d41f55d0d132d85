#pragma once
// Fetching one drill's online board: GET /board?drill=<name> on the API host (6 s for the whole
// exchange, reply body bounded), the outcome turned into a BoardState, stored in the cache.
//
//   outcome                                   state stored
//   transport failure (or demo mode)          Failed  "Couldn't reach the board. ..."
//   status 404 or 503                         Failed  "The online board isn't live yet. ..."
//   any other status of 400 or more           Failed  "The board said no (<status>). ..."
//   below 400, body not JSON                  Failed  "The board sent back something odd. ..."
//   below 400, JSON                           Loaded  the rows of its "entries" array, else none
//
// The worker runs on a thread of its own, started by request_board (board_cache.h); it takes
// the cache's lock only to store its result.
#include <string>
#include <string_view>

#include "board/board_entry.h"
#include "platform/http.h"

namespace kavix {

inline constexpr std::string_view kBoardUnreachable = "Couldn't reach the board. Check your connection.";
inline constexpr std::string_view kBoardNotLive = "The online board isn't live yet. Your own runs are on the left.";
inline constexpr std::string_view kBoardOdd = "The board sent back something odd. Try again in a bit.";

// The state a board reply gives. Pure.
BoardState board_state_from_reply(const HttpReply& reply, std::string_view own_id);

// The worker body of one fetch: asks the host and stores the drill's entry, fetched now.
void board_fetch_thread(const std::string& drill, const std::string& own_id);

}  // namespace kavix
