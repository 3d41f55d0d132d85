#pragma once
// The board's one door to the API host: every account request, board fetch and run post goes
// out through send_api_request, on a worker started by start_api_worker.
//
// send_api_request adds the API host's base address (service_hosts.h) to the path, sends the
// body as JSON, bounds the reply body and applies the request's time-out, which covers the
// whole exchange. While the demo mode is on it sends nothing and answers a transport failure,
// so a demo scene never talks to the network whatever a page asks for.
//
// The time-outs and the resend delay are process-wide values with the program's defaults; tests
// shorten them with set_api_timings.
//
// This module does not retry, parse replies or keep any state of the account or the board.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/http.h"

namespace kavix {

struct ApiTimings {
  int account_ms = 10'000;       // log-in and sign-up, whole exchange
  int delete_ms = 15'000;        // account deletion
  int logout_ms = 6'000;         // log-out
  int fetch_ms = 6'000;          // one board fetch
  int post_ms = 8'000;           // one run post
  int resend_delay_ms = 1'500;   // wait before a run post is sent again after a transport failure
};

// Reply bodies longer than these are transport failures.
inline constexpr std::size_t kMaxAccountReply = 64 * 1024;
inline constexpr std::size_t kMaxBoardReply = 1024 * 1024;
inline constexpr std::size_t kMaxPostReply = 64 * 1024;

struct ApiRequest {
  std::string method = "POST";  // GET or POST
  std::string path;             // "/account", "/board"
  HttpPairs query;              // form-encoded after the path
  HttpPairs headers;            // besides Content-Type, which every POST gets
  std::string body;             // compact JSON, POST only
  int timeout_ms = 10'000;      // the whole exchange
  std::size_t max_body = kMaxAccountReply;
};

// Any thread. A copy of the values in force.
ApiTimings api_timings();
void set_api_timings(const ApiTimings& timings);

// Any thread. While on, send_api_request sends nothing.
void set_api_demo_mode(bool on);
bool api_demo_mode();

// One exchange with the API host; blocks for at most the request's time-out. Worker threads.
HttpReply send_api_request(const ApiRequest& request);

// Runs work on a new detached thread. False when the system would not start one (work did not
// run). Main thread or workers.
bool start_api_worker(std::function<void()> work);

// How many workers started by start_api_worker have not finished yet. Tests wait for 0.
int api_workers_running();

}  // namespace kavix
