#pragma once
// Posting a finished run to the online board.
//
// The end of a counted run of an unchanged built-in drill calls post_run_to_board after the
// settings are saved. When the player is logged in, has posting on and no demo runs, it
//   1. takes the finish time (Unix seconds) and the player's overall rating,
//   2. computes the run key (run_key.h) and the body, compact JSON with sorted keys:
//        {"acc":..,"drill":..,"hits":..,"key":..,"misses":..,"rating":..,"score":..,"time":..,"v":1}
//      acc rounded to 3 decimals and rating to 2, both in 32-bit floats; acc, rating and time
//      written as the 64-bit value of the float, null when not finite (rating also when the
//      player has no ranked skill),
//   3. writes the run into the drill's cached board at once (a Loaded entry only), and
//   4. hands the post to a worker of its own:
//
//   worker step                      what happens
//   send                             POST /board, Idempotency-Key + Authorization, 8 s
//   transport failure                wait 1.5 s, send once more with the same key and body
//   final status 401                 the token is refused (the next frame logs it out, if still in use)
//   any outcome                      the drill's cached board is made stale
//
// Nothing of a post is stored or retried later; the run record itself is the drill engine's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http.h"

namespace kavix {

struct Settings;

// settings: for the posting switch, the account, the name, the history and the demo flag.
// misses: misses plus escapes; time: the drill's run length, s. Main thread; never waits.
void post_run_to_board(const Settings& settings, std::string_view drill, std::int64_t score, float accuracy,
                       std::uint32_t hits, std::uint32_t misses, float time);

// The player's overall rating as posted: the mean of the ranked skills' means, rounded to 2
// decimals; none when no skill has three rated runs. May be non-finite.
std::optional<float> overall_board_rating(const Settings& settings);

struct BoardPostFields {
  std::string_view drill;
  std::string_view key;       // the run key
  std::int64_t score = 0;
  float accuracy = 0.0f;      // 0..1, rounded to 3 decimals in the body
  std::uint32_t hits = 0;
  std::uint32_t misses = 0;   // misses plus escapes
  std::optional<float> rating;
  float time = 0.0f;          // the drill's run length, s
};

// The JSON body of POST /board.
std::string board_post_body(const BoardPostFields& fields);

// One POST /board. Worker threads.
HttpReply send_board_post(const std::string& key, const std::string& authorization, const std::string& body);

struct BoardPostJob {
  std::string key;            // the run key
  std::string authorization;  // "Bearer " and the token
  std::string token;          // the token itself: a 401 logs out this token only
  std::string drill;          // for the cache's stale marking
  std::string body;
};

// The worker body: send, one resend after a transport failure, the 401 check, the stale marking.
void board_post_thread(const BoardPostJob& job);

}  // namespace kavix
