/*
 * Turns a finished run into a board post. post_run_to_board runs on the main thread: it builds the
 * run key and the JSON body, writes the run into the drill's cached board, and hands a
 * BoardPostJob to start_api_worker. board_post_thread then runs on that worker and sends the post
 * through send_board_post. It resends once after a transport failure, raises a logout for the
 * job's own token on a 401, and marks the drill's cached board stale at the end. The key and the
 * body are fixed before the worker starts, so a resend carries the same bytes.
 */
#include "board/run_posting.h"

#include <chrono>
#include <cmath>
#include <span>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/text_values.h"
#include "board/account_status.h"
#include "board/api_client.h"
#include "board/board_cache.h"
#include "board/run_key.h"
#include "store/run_queries.h"
#include "store/settings.h"

namespace kavix {
namespace {

using nlohmann::json;

std::uint64_t unix_seconds_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  // A clock set before the epoch gives a negative count. That case becomes 0, because the finish
  // time is unsigned.
  return secs > 0 ? static_cast<std::uint64_t>(secs) : 0;
}

// A 32-bit float as its 64-bit value, or null when it is not finite.
json float_or_null(std::optional<float> v) {
  // An absent rating and a NaN or infinite value both become JSON null, so the body always has
  // every key.
  if (!v || !std::isfinite(*v)) return nullptr;
  // Widening keeps the float's own value rather than the decimal it was rounded to, so 0.967f is
  // written as a double slightly above 0.967.
  return static_cast<double>(*v);
}

}  // namespace

std::optional<float> overall_board_rating(const Settings& settings) {
  const std::optional<float> rank = overall_rank(settings);
  if (!rank) return std::nullopt;
  // Rounds to 2 decimals in float arithmetic: a rank of 3.14159 becomes 314.159, then 314, then
  // 3.14. A non-finite rank stays non-finite.
  return std::round(*rank * 100.0f) / 100.0f;
}

std::string board_post_body(const BoardPostFields& f) {
  json body = json::object();
  // Accuracy 0.98765 becomes 987.65, then 988, then 0.988. A NaN accuracy stays NaN and is written
  // as null.
  body["acc"] = float_or_null(std::round(f.accuracy * 1000.0f) / 1000.0f);
  body["drill"] = f.drill;
  body["hits"] = f.hits;
  body["key"] = f.key;
  body["misses"] = f.misses;
  body["rating"] = float_or_null(f.rating);
  body["score"] = f.score;
  body["time"] = float_or_null(f.time);
  body["v"] = 1;
  // Writes compact output with no indent and keeps UTF-8 as is. Invalid UTF-8, for example in a
  // drill name, is replaced instead of throwing. A json object keeps its keys in sorted order,
  // which gives the key order of the body.
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

HttpReply send_board_post(const std::string& key, const std::string& authorization, const std::string& body) {
  return send_api_request(ApiRequest{.path = "/board",
                                     .headers = {{"Idempotency-Key", key}, {"Authorization", authorization}},
                                     .body = body,
                                     .timeout_ms = api_timings().post_ms,
                                     .max_body = kMaxPostReply});
}

void board_post_thread(const BoardPostJob& job) {
  HttpReply reply = send_board_post(job.key, job.authorization, job.body);
  // Only a transport failure is resent, and with the same key, so the host can take the two sends
  // as one run. An error status is never resent.
  if (reply.outcome == HttpOutcome::TransportFailure) {
    std::this_thread::sleep_for(std::chrono::milliseconds(api_timings().resend_delay_ms));
    reply = send_board_post(job.key, job.authorization, job.body);
  }
  // Only the final reply is checked. Passing job.token means a 401 logs out only the token this
  // post used, not one the player has since switched to.
  if (reply.outcome == HttpOutcome::ErrorStatus && reply.status == 401) raise_board_logged_out(job.token);
  // Runs on every path, after success and failure alike.
  mark_board_stale_after_post(job.drill);
}

void post_run_to_board(const Settings& settings, std::string_view drill, std::int64_t score, float accuracy,
                       std::uint32_t hits, std::uint32_t misses, float time) {
  // Returns before any work when posting is off, there is no token, or demo runs are on. In that
  // case no key is made, nothing is cached and no worker starts.
  if (!settings.post_scores || settings.acct_token.empty() || settings.demo) return;
  const std::uint64_t now = unix_seconds_now();
  const std::optional<float> rating = overall_board_rating(settings);
  std::string key = run_key(RunKeyInput{
      .uid = settings.acct_uid, .drill = drill, .score = score, .hits = hits, .misses = misses, .now = now});
  std::string body = board_post_body(BoardPostFields{.drill = drill,
                                                     .key = key,
                                                     .score = score,
                                                     .accuracy = accuracy,
                                                     .hits = hits,
                                                     .misses = misses,
                                                     .rating = rating,
                                                     .time = time});

  // The row keeps a rating only within the rank tiers, as every board row does.
  const bool rating_shown = rating && *rating >= 0.0f && *rating < 9.0f;
  // The cached row is written before the post is even sent, so the player sees it at once. The
  // worker later marks that board stale whatever the post's outcome.
  add_own_run_to_board(drill, BoardEntry{.name = std::string(trim_text(settings.name)),
                                         .rating = rating_shown ? rating : std::nullopt,
                                         .score = score,
                                         .when = now,
                                         .acc = accuracy,
                                         .own = true});

  // The lambda holds the whole job by value, with the key and body moved in and drill copied out
  // of its view. The worker therefore uses no storage of this caller after it returns.
  start_api_worker([job = BoardPostJob{.key = std::move(key),
                                       .authorization = "Bearer " + settings.acct_token,
                                       .token = settings.acct_token,
                                       .drill = std::string(drill),
                                       .body = std::move(body)}] { board_post_thread(job); });
}

}  // namespace kavix
