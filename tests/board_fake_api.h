#pragma once
// Test fixture: a fake Kavix API host on the loopback address, with real state. Accounts sign up,
// log in (a fresh token each time), log out and are deleted; boards hold one row per posted run;
// posts are stored once per Idempotency-Key. Every request is recorded as it arrived. A test can
// script the reply to any request (a status, a body, a dropped connection, an endless body) or
// hold requests until it releases them.
//
// BoardNetTest is the fixture of the board's network tests: it starts the host, points
// KAVIX_API_BASE at it, shortens the time-outs, and leaves the process-wide board state empty
// before and after each test (it waits for every worker first).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "board/account_status.h"
#include "board/api_client.h"
#include "board/board_cache.h"
#include "https_server.h"
#include "store/settings.h"
#include "wait_until.h"

namespace kavix {

// Readable failures for the board's records.
inline void PrintTo(const BoardEntry& e, std::ostream* os) {
  *os << "{" << e.name << " score " << e.score << " when " << e.when << " acc " << e.acc << " rating "
      << (e.rating ? std::to_string(*e.rating) : "none") << (e.own ? " own" : "") << "}";
}
inline void PrintTo(const BoardState& s, std::ostream* os) {
  *os << "{kind " << static_cast<int>(s.kind) << " message \"" << s.message << "\" rows";
  for (const BoardEntry& e : s.rows) PrintTo(e, os);
  *os << "}";
}
inline void PrintTo(const AccountStatus& s, std::ostream* os) {
  *os << "{kind " << static_cast<int>(s.kind) << " message \"" << s.message << "\" name " << s.name << "}";
}

}  // namespace kavix

namespace kavix_test {

using Clock = std::chrono::steady_clock;

struct SeenRequest {
  std::string method;
  std::string path;
  std::string target;  // path and query as sent
  std::string authorization;
  std::string idempotency_key;
  std::string content_type;
  std::string body;
  Clock::time_point at;
};

// What a scripted reply does instead of the fake's own handling.
enum class Scripted { No, Handled };

// Drops the connection after the status line and headers: the client sees a cut reply.
inline void drop_connection(httplib::Response& r) {
  r.set_content_provider(1000, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
    sink.write("{\"entr", 6);
    return false;
  });
}

// A reply body of the given size, streamed until the client stops reading.
inline void endless_body(httplib::Response& r, std::size_t size) {
  r.set_content_provider(size, "application/json", [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
    static const std::string chunk(64 * 1024, '[');
    const std::size_t n = std::min(length, chunk.size());
    (void)offset;
    return sink.write(chunk.data(), n);
  });
}

class FakeApi {
 public:
  FakeApi() {
    server_.http().Post("/account", [this](const httplib::Request& q, httplib::Response& r) { handle(q, r); });
    server_.http().Post("/board", [this](const httplib::Request& q, httplib::Response& r) { handle(q, r); });
    server_.http().Get("/board", [this](const httplib::Request& q, httplib::Response& r) { handle(q, r); });
    server_.start();
  }
  ~FakeApi() { release(); }

  std::string base() const { return server_.base(); }

  std::vector<SeenRequest> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  std::size_t count(const std::string& method, const std::string& path) {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const SeenRequest& s : seen_) n += s.method == method && s.path == path;
    return n;
  }
  std::size_t stored_runs() {
    std::lock_guard lock(mutex_);
    return runs_.size();
  }
  std::vector<std::string> tokens_of(const std::string& name) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [token, owner] : tokens_) if (owner == name) out.push_back(token);
    return out;
  }
  bool account_exists(const std::string& name) {
    std::lock_guard lock(mutex_);
    return accounts_.count(name) != 0;
  }
  // A valid token for an account made directly, without a request.
  std::pair<std::string, std::string> make_account(const std::string& name, const std::string& pass) {
    std::lock_guard lock(mutex_);
    const std::string uid = next_id(32);
    accounts_[name] = Account{pass, uid};
    const std::string token = next_id(64);
    tokens_[token] = name;
    return {token, uid};
  }
  void add_board_row(const std::string& drill, nlohmann::json row) {
    std::lock_guard lock(mutex_);
    boards_[drill].push_back(std::move(row));
  }

  // Replaces the fake's own handling while it answers Handled.
  void script(std::function<Scripted(const httplib::Request&, httplib::Response&)> f) {
    std::lock_guard lock(mutex_);
    script_ = std::move(f);
  }
  // Requests to this path wait until release() (recorded on arrival).
  void hold(const std::string& path) {
    std::lock_guard lock(mutex_);
    held_path_ = path;
    released_ = false;
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    released_cv_.notify_all();
  }
  // The next n posts are stored, then their connection is dropped before the reply.
  void drop_next_posts(int n) {
    std::lock_guard lock(mutex_);
    drop_posts_ = n;
  }

 private:
  struct Account {
    std::string pass;
    std::string uid;
  };

  std::string next_id(int digits) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(0x5eed0000 + ++ids_));
    return buf;
  }

  static void reply(httplib::Response& r, int status, const nlohmann::json& body) {
    r.status = status;
    r.set_content(body.dump(), "application/json");
  }

  std::string bearer_owner(const httplib::Request& q) {
    const std::string auth = q.get_header_value("Authorization");
    if (auth.rfind("Bearer ", 0) != 0) return {};
    const auto it = tokens_.find(auth.substr(7));
    return it == tokens_.end() ? std::string() : it->second;
  }

  void handle(const httplib::Request& q, httplib::Response& r) {
    std::unique_lock lock(mutex_);
    seen_.push_back(SeenRequest{q.method, q.path, q.target, q.get_header_value("Authorization"),
                                q.get_header_value("Idempotency-Key"), q.get_header_value("Content-Type"), q.body,
                                Clock::now()});
    if (held_path_ == q.path) released_cv_.wait(lock, [this] { return released_; });
    if (script_ && script_(q, r) == Scripted::Handled) return;
    if (q.path == "/account") handle_account(q, r);
    else if (q.method == "GET") handle_board_get(q, r);
    else handle_board_post(q, r);
  }

  void handle_account(const httplib::Request& q, httplib::Response& r) {
    const nlohmann::json body = nlohmann::json::parse(q.body, nullptr, false);
    const std::string op = body.value("op", "");
    const std::string name = body.value("name", "");
    const std::string pass = body.value("pass", "");
    if (op == "signup") {
      if (accounts_.count(name) != 0) return reply(r, 409, {{"error", "That name is taken."}});
      accounts_[name] = Account{pass, next_id(32)};
    }
    if (op == "signup" || op == "login") {
      const auto it = accounts_.find(name);
      if (it == accounts_.end() || it->second.pass != pass) return reply(r, 401, {{"error", "Wrong name or password."}});
      const std::string token = next_id(64);
      tokens_[token] = name;
      return reply(r, 200, {{"token", token}, {"name", name}, {"uid", it->second.uid}, {"extra", 1}});
    }
    const std::string owner = bearer_owner(q);
    if (owner.empty()) return reply(r, 401, {{"error", "Log in again."}});
    if (op == "logout") {
      tokens_.erase(q.get_header_value("Authorization").substr(7));
      return reply(r, 200, nlohmann::json::object());
    }
    if (op == "delete") {
      if (accounts_[owner].pass != pass) return reply(r, 403, {{"error", "Wrong password."}});
      accounts_.erase(owner);
      std::erase_if(tokens_, [&](const auto& t) { return t.second == owner; });
      return reply(r, 200, {{"ok", true}});
    }
    reply(r, 400, {{"error", "Unknown request."}});
  }

  void handle_board_get(const httplib::Request& q, httplib::Response& r) {
    const auto it = boards_.find(q.get_param_value("drill"));
    if (it == boards_.end()) return reply(r, 200, {{"entries", nlohmann::json::array()}});
    reply(r, 200, {{"entries", it->second}});
  }

  void handle_board_post(const httplib::Request& q, httplib::Response& r) {
    const std::string owner = bearer_owner(q);
    if (owner.empty()) return reply(r, 401, {{"error", "Log in again."}});
    const std::string key = q.get_header_value("Idempotency-Key");
    if (runs_.count(key) == 0) {
      const nlohmann::json run = nlohmann::json::parse(q.body, nullptr, false);
      runs_[key] = run;
      boards_[run.value("drill", "")].push_back({{"name", owner},
                                                 {"score", run.value("score", 0)},
                                                 {"acc", run["acc"]},
                                                 {"id", accounts_[owner].uid}});
    }
    if (drop_posts_ > 0) {
      --drop_posts_;
      return drop_connection(r);
    }
    reply(r, 200, {{"ok", true}});
  }

  LoopbackHttps server_;
  std::mutex mutex_;
  std::condition_variable released_cv_;
  std::vector<SeenRequest> seen_;
  std::map<std::string, Account> accounts_;
  std::map<std::string, std::string> tokens_;  // token -> account name
  std::map<std::string, nlohmann::json> boards_;
  std::map<std::string, nlohmann::json> runs_;  // by Idempotency-Key
  std::function<Scripted(const httplib::Request&, httplib::Response&)> script_;
  std::string held_path_;
  bool released_ = true;
  int drop_posts_ = 0;
  unsigned long long ids_ = 0;
};

// A loopback https base whose port takes connections and never answers (nothing accepts them;
// the kernel completes the handshake into the backlog).
class SilentPort {
 public:
  SilentPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    base_ = "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  }
  ~SilentPort() { ::close(fd_); }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
  const std::string& base() const { return base_; }

 private:
  int fd_ = -1;
  std::string base_;
};

// The board cache's clock in tests: stands still until the test moves it.
inline std::atomic<long long> fake_board_ns{1'000'000'000'000LL};
inline kavix::BoardInstant fake_board_now() {
  return kavix::BoardInstant(std::chrono::nanoseconds(fake_board_ns.load()));
}
inline void advance_board_clock(std::chrono::duration<double> d) {
  fake_board_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

// True once every board worker has finished; false when one is still running after the patience.
inline bool wait_for_workers() {
  return wait_until([] { return kavix::api_workers_running() == 0; });
}

// Test time-outs: room for the host to answer (a sanitizer build on a busy machine can be slow to
// answer) with a short resend delay; and short ones for the host that never answers, so waiting
// them out stays cheap.
inline constexpr kavix::ApiTimings kTestTimings{.account_ms = kAnsweringHostTimeoutMs,
                                                .delete_ms = kAnsweringHostTimeoutMs,
                                                .logout_ms = kAnsweringHostTimeoutMs,
                                                .fetch_ms = kAnsweringHostTimeoutMs,
                                                .post_ms = kAnsweringHostTimeoutMs,
                                                .resend_delay_ms = 300};
inline constexpr kavix::ApiTimings kSilentHostTimings{.account_ms = 400,
                                                      .delete_ms = 400,
                                                      .logout_ms = 400,
                                                      .fetch_ms = 400,
                                                      .post_ms = 400,
                                                      .resend_delay_ms = 300};

// What a request may take beyond its time-out on a loaded machine in a sanitizer build. Still well
// below the program's own time-outs, so a request that ignored the test's time-out would show.
inline constexpr int kSlackMs = 4'000;

class BoardNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_board_state();
    kavix::set_api_timings(kTestTimings);
    kavix::set_api_demo_mode(false);  // an earlier test in the same process may have run a demo scene
    kavix::set_board_clock(&fake_board_now);
    use_base(api.base());
  }
  void TearDown() override {
    api.release();
    EXPECT_TRUE(wait_for_workers());
    reset_board_state();
    kavix::set_api_timings(kavix::ApiTimings{});
    kavix::set_board_clock(nullptr);
    unsetenv("KAVIX_API_BASE");
  }
  static void use_base(const std::string& base) { setenv("KAVIX_API_BASE", base.c_str(), 1); }

  // The account slot Idle, the logged-out flag down, the cache empty, demo mode off.
  static void reset_board_state() {
    kavix::take_account_status();
    kavix::set_account_status(kavix::AccountStatus{});
    kavix::Settings none;
    kavix::AccountPanel panel;
    kavix::poll_account_status(none, panel);
    kavix::clear_board_cache();
  }

  FakeApi api;
};

}  // namespace kavix_test
