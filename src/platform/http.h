#pragma once
// A blocking HTTPS client over libcurl, for the worker threads that talk to Kavix's services.
//
// One call is one exchange: the request goes out, the reply is read whole (or streamed into a
// sink for downloads), and the caller learns one of three outcomes: the exchange failed on the
// way (connection, name lookup, TLS, time-out, a reply larger than allowed), the server answered
// with a status of 400 or more (status and body kept), or it answered below 400.
//
// Peer and host verification are always on. The trust store is the system's; KAVIX_CA_FILE adds
// one more anchor (the tests' own CA). Only https is spoken, redirects are not followed, gzip
// replies are unpacked. One time-out covers the whole exchange, connection included; a request
// may also end an exchange that stalls: one whose data moves slower than kStallBytesPerSecond
// for stall_seconds on end, as a host that trickles a byte every few seconds does.
//
// This module does not retry, cache, log, or run on a thread of its own: callers decide all that.
// Any thread may call http_send; calls on different threads share nothing.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavix {

enum class HttpOutcome {
  TransportFailure,  // no reply: connection, name lookup, TLS, time-out, over-long reply, cancel
  ErrorStatus,       // a reply with status >= 400; status and body are kept
  Success,           // a reply with status < 400
};

using HttpPairs = std::vector<std::pair<std::string, std::string>>;

// Below this many bytes a second an exchange counts as stalled.
inline constexpr long kStallBytesPerSecond = 1024;

struct HttpRequest {
  std::string method = "GET";          // GET or POST
  std::string url;                     // https://host[:port]/path, without the query
  HttpPairs query;                     // added in order, form-encoded (a space becomes "+")
  HttpPairs headers;                   // name, value; none beyond these is set
  std::string body;                    // sent as is with POST
  int timeout_ms = 10'000;             // the whole exchange
  std::size_t max_body = 1 << 20;      // a longer reply body is a transport failure
  // Downloads: when set, the body goes here chunk by chunk instead of into the reply (still
  // bounded by max_body); returning false stops the exchange as a transport failure.
  std::function<bool(std::string_view chunk)> sink;
  const std::atomic<bool>* cancel = nullptr;  // when it turns true the exchange stops as a failure
  // Asked about once a second while the exchange runs, and as data arrives; true stops it as a
  // transport failure. Runs on the calling thread.
  std::function<bool()> should_stop;
  int stall_seconds = 0;  // a stall this long ends the exchange as a failure; 0: only the time-out
};

struct HttpReply {
  HttpOutcome outcome = HttpOutcome::TransportFailure;
  long status = 0;   // the HTTP status; 0 on a transport failure
  std::string body;  // the reply body (empty when a sink took it, or on a transport failure)
};

// Sends one request and waits for its outcome. A url that is not https fails without a
// connection. Any thread.
HttpReply http_send(const HttpRequest& request);

// application/x-www-form-urlencoded: unreserved bytes as they are, space as "+", the rest %XX.
std::string form_encode(std::string_view text);

}  // namespace kavix
