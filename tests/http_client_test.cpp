// The HTTPS client against a loopback server of the test's own: the three outcomes, the query
// and header forms, the body bound, the time-out, and the service-host override rule.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <thread>

#include "https_server.h"
#include "platform/http.h"
#include "platform/service_hosts.h"
#include "wait_until.h"

namespace kavix {
namespace {

using kavix_test::LoopbackHttps;

// Requests to a host that answers get this much time, so that only the cases meant to time out run
// out of time.
constexpr int kRoom = kavix_test::kAnsweringHostTimeoutMs;  // for a host that answers

TEST(HttpClient, OutcomesStatusesAndWhatWasSent) {
  // Handlers are registered on the server before start().
  LoopbackHttps server;
  std::string seen_query, seen_type, seen_auth, seen_body;
  server.http().Get("/board", [&](const httplib::Request& q, httplib::Response& r) {
    seen_query = q.get_param_value("drill");
    r.set_content(R"({"ok":true})", "application/json");
  });
  server.http().Post("/account", [&](const httplib::Request& q, httplib::Response& r) {
    seen_type = q.get_header_value("Content-Type");
    seen_auth = q.get_header_value("Authorization");
    seen_body = q.body;
    r.status = 401;
    r.set_content("no", "text/plain");
  });
  server.start();

  // The query value holds a space and an ampersand. The handler reads it back decoded and whole,
  // which shows it was encoded on the way out.
  HttpReply ok = http_send({.url = server.base() + "/board", .query = {{"drill", "Grid Shot & co"}}, .timeout_ms = kRoom});
  EXPECT_EQ(ok.outcome, HttpOutcome::Success);
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, R"({"ok":true})");
  EXPECT_EQ(seen_query, "Grid Shot & co");

  HttpReply refused = http_send({.method = "POST",
                                 .url = server.base() + "/account",
                                 .headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer ab"}},
                                 .body = R"({"op":"logout"})",
                                 .timeout_ms = kRoom});
  // A 401 is ErrorStatus, not a transport failure, and the reply still carries the status and the
  // body.
  EXPECT_EQ(refused.outcome, HttpOutcome::ErrorStatus);
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(refused.body, "no");
  EXPECT_EQ(seen_type, "application/json");
  EXPECT_EQ(seen_auth, "Bearer ab");
  EXPECT_EQ(seen_body, R"({"op":"logout"})");

  // There is no handler for /nothing, so the server answers 404, which is also ErrorStatus.
  HttpReply missing = http_send({.url = server.base() + "/nothing", .timeout_ms = kRoom});
  EXPECT_EQ(missing.outcome, HttpOutcome::ErrorStatus);
  EXPECT_EQ(missing.status, 404);
}

TEST(HttpClient, TransportFailures) {
  // The slow reply waits until the test lets it go: a 0.3 s time-out must give up long before,
  // however loaded the machine running the tests is. The hosts that answer get room to.
  std::mutex mutex;
  // The /slow handler blocks on this until the test sets released after the failure cases.
  std::condition_variable release;
  bool released = false;
  LoopbackHttps server;
  server.http().Get("/big", [](const httplib::Request&, httplib::Response& r) {
    r.set_content(std::string(200'000, 'x'), "text/plain");
  });
  server.http().Get("/slow", [&](const httplib::Request&, httplib::Response& r) {
    std::unique_lock lock(mutex);
    release.wait(lock, [&] { return released; });
    r.set_content("late", "text/plain");
  });
  server.start();

  struct Case {
    const char* what;
    HttpRequest request;
  };
  const Case cases[] = {
      {"refused port", {.url = kavix_test::closed_loopback_base() + "/x"}},
      {"plain http", {.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/big", .timeout_ms = kRoom}},
      {"body over the bound", {.url = server.base() + "/big", .timeout_ms = kRoom, .max_body = 100'000}},
      {"time-out", {.url = server.base() + "/slow", .timeout_ms = 300}},
  };
  for (const Case& c : cases) {
    HttpReply r = http_send(c.request);
    EXPECT_EQ(r.outcome, HttpOutcome::TransportFailure) << c.what;
    // Every transport failure reports status 0.
    EXPECT_EQ(r.status, 0) << c.what;
  }
  {
    // Releasing the handler lets the server thread blocked in /slow finish its reply.
    std::lock_guard lock(mutex);
    released = true;
  }
  release.notify_all();
}

// A body that trickles in (a byte every 2 s: never silent, never done) ends as a failure once it
// has moved slower than the stall bound for stall_seconds, long before its whole time-out.
TEST(HttpClient, AStalledBodyEndsAfterTheStallTime) {
  LoopbackHttps server;
  kavix_test::Trickle trickle(std::chrono::seconds(2));
  server.http().Get("/trickle", [&](const httplib::Request&, httplib::Response& r) { trickle.answer(r); });
  server.start();

  std::atomic<bool> ended = false;
  HttpReply reply;
  // The exchange runs on its own thread, so the test can stop waiting and end the trickle even if
  // the exchange never ends by itself.
  std::thread exchange([&] {
    std::string got;
    reply = http_send({.url = server.base() + "/trickle",
                       .timeout_ms = 3'600'000,  // an hour: only the stall can end it within the test
                       .sink = [&](std::string_view c) { return got.append(c), true; },
                       .stall_seconds = 1});
    ended = true;
  });
  EXPECT_TRUE(kavix_test::wait_until([&] { return ended.load(); })) << "the stalled exchange went on";
  trickle.end();  // lets a failed test go on
  exchange.join();
  EXPECT_EQ(reply.outcome, HttpOutcome::TransportFailure);
}

TEST(HttpClient, UntrustedCertificateIsRefused) {
  LoopbackHttps server;
  server.http().Get("/x", [](const httplib::Request&, httplib::Response& r) { r.set_content("x", "text/plain"); });
  server.start();
  unsetenv("KAVIX_CA_FILE");  // the fixture puts it back
  // The request sets no time-out of its own.
  EXPECT_EQ(http_send({.url = server.base() + "/x"}).outcome, HttpOutcome::TransportFailure);
}

TEST(HttpClient, SinkTakesTheBodyAndCanStopIt) {
  LoopbackHttps server;
  server.http().Get("/file", [](const httplib::Request&, httplib::Response& r) {
    r.set_content(std::string(50'000, 'k'), "application/octet-stream");
  });
  server.start();
  std::string got;
  HttpReply r = http_send({.url = server.base() + "/file", .timeout_ms = kRoom, .sink = [&](std::string_view c) {
                             got.append(c);
                             return true;
                           }});
  EXPECT_EQ(r.outcome, HttpOutcome::Success);
  // When a sink takes the body, the reply's own body stays empty.
  EXPECT_TRUE(r.body.empty());
  EXPECT_EQ(got, std::string(50'000, 'k'));

  HttpReply stopped =
      http_send({.url = server.base() + "/file", .timeout_ms = kRoom, .sink = [](std::string_view) { return false; }});
  EXPECT_EQ(stopped.outcome, HttpOutcome::TransportFailure);
}

TEST(HttpClient, FormEncoding) {
  // A space becomes +, reserved characters become %XX, é becomes its two UTF-8 bytes, and ~ is
  // kept.
  EXPECT_EQ(form_encode("a b&c=d/é~"), "a+b%26c%3Dd%2F%C3%A9~");
}

TEST(ServiceHosts, OverridesOfAccountAndCodeHostsMustBeLoopback) {
  struct Case {
    Service service;
    const char* variable;
    const char* value;
    bool taken;
  };
  const Case cases[] = {
      {Service::Api, "KAVIX_API_BASE", "https://127.0.0.1:8443", true},
      {Service::Api, "KAVIX_API_BASE", "https://localhost:9/", true},
      {Service::Api, "KAVIX_API_BASE", "https://evil.example", false},
      {Service::Api, "KAVIX_API_BASE", "https://127.0.0.1.evil.example", false},
      {Service::Api, "KAVIX_API_BASE", "http://127.0.0.1:80", false},
      {Service::Web, "KAVIX_WEB_BASE", "https://[::1]:4000", true},
      {Service::Web, "KAVIX_WEB_BASE", "https://mirror.example", false},
      {Service::Lyrics, "KAVIX_LYRICS_BASE", "https://lyrics.example", true},
      {Service::LyricsMirror, "KAVIX_LYRICS_MIRROR", "http://lyrics.example", false},
  };
  for (const Case& c : cases) {
    // The fallback is read with the variable unset. The variable is then set, read and unset
    // again, so no override reaches later cases or tests.
    unsetenv(c.variable);
    const std::string fallback = service_base(c.service);
    setenv(c.variable, c.value, 1);
    const std::string got = service_base(c.service);
    unsetenv(c.variable);
    std::string expected = c.taken ? std::string(c.value) : fallback;
    while (expected.back() == '/') expected.pop_back();
    EXPECT_EQ(got, expected) << c.value;
  }
}

}  // namespace
}  // namespace kavix
