/*
 * The worker sends one GET with a bounded reply body through the API client. It sorts the reply by
 * outcome, parses a successful body into rows, and stores the resulting state in the cache with
 * the cache's current clock.
 */
#include "board/board_fetch.h"

#include <optional>
#include <vector>

#include "base/number_text.h"
#include "board/api_client.h"
#include "board/board_cache.h"
#include "board/board_parse.h"

namespace kavix {
namespace {

BoardState failed(std::string message) {
  return BoardState{.kind = BoardStateKind::Failed, .message = std::move(message)};
}

}  // namespace

BoardState board_state_from_reply(const HttpReply& reply, std::string_view own_id) {
  switch (reply.outcome) {
    case HttpOutcome::TransportFailure:
      return failed(std::string(kBoardUnreachable));
    case HttpOutcome::ErrorStatus: {
      // Both 404 and 503 give the not-live sentence. Any other error status is quoted by number;
      // for example, 500 gives "The board said no (500). Try again in a bit."
      if (reply.status == 404 || reply.status == 503) return failed(std::string(kBoardNotLive));
      std::string said_no = "The board said no (";
      append_int(said_no, reply.status);
      said_no += "). Try again in a bit.";
      return failed(std::move(said_no));
    }
    case HttpOutcome::Success:
      break;
  }
  // Only a body that is not JSON fails here. Valid JSON without a usable "entries" array gives a
  // Loaded board with no rows.
  std::optional<std::vector<BoardEntry>> rows = parse_board_reply(reply.body, own_id);
  if (!rows) return failed(std::string(kBoardOdd));
  return BoardState{.kind = BoardStateKind::Loaded, .rows = std::move(*rows)};
}

void board_fetch_thread(const std::string& drill, const std::string& own_id) {
  const HttpReply reply = send_api_request(ApiRequest{.method = "GET",
                                                      .path = "/board",
                                                      .query = {{"drill", drill}},
                                                      .timeout_ms = api_timings().fetch_ms,
                                                      .max_body = kMaxBoardReply});
  BoardState state = board_state_from_reply(reply, own_id);
  // The fetched time is taken after the reply arrives, so the 45 s freshness window counts from
  // arrival, not from when the fetch started.
  put_board_entry(drill, std::move(state), board_now());
}

}  // namespace kavix
