// The lyrics lookup against loopback stubs of the service and its mirror: which requests go out,
// in what order and with which keys, what the answers make of it, and that server faults (slow,
// reset, garbage, 404, a huge body) end without a crash: a slow host at the time-out, the others
// at once. Hosts that answer get a time-out far above what an answer takes (a loaded machine must
// not turn an answer into a time-out); the slow hosts get a short one of the test's own.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "https_server.h"
#include "nowplaying/lyrics_lookup.h"

namespace kavix {
namespace {

using kavix_test::kAnsweringHostTimeoutMs;
using kavix_test::LoopbackHttps;
using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
using namespace std::chrono_literals;

// Points the lyrics hosts at the given bases for one test.
class LyricsHosts {
 public:
  LyricsHosts(const std::string& service, const std::string& mirror) {
    setenv("KAVIX_LYRICS_BASE", service.c_str(), 1);
    setenv("KAVIX_LYRICS_MIRROR", mirror.c_str(), 1);
  }
  ~LyricsHosts() {
    unsetenv("KAVIX_LYRICS_BASE");
    unsetenv("KAVIX_LYRICS_MIRROR");
  }
};

Handler reply(int status, std::string body) {
  return [status, body](const httplib::Request&, httplib::Response& r) {
    r.status = status;
    r.set_content(body, "application/json");
  };
}

const char* kSynced = R"({"syncedLyrics": "[00:01.00]hello"})";
const char* kPlain = R"({"plainLyrics": "just words"})";

// One stub server holding both the service's and the mirror's paths, logging every request. Each
// path answers with the handler the test last gave it.
class LyricsStub {
 public:
  LyricsStub() {
    route("svc get", "/api/get");
    route("svc search", "/api/search");
    route("mirror get", "/compat/lrclib/api/get");
    route("mirror search", "/compat/lrclib/api/search");
    server_.start();
  }
  std::string base() const { return server_.base(); }

  // New answers for the four paths; the log starts afresh.
  void answer(Handler svc_get, Handler svc_search, Handler mir_get, Handler mir_search) {
    std::lock_guard g(mutex_);
    handlers_ = {{"svc get", std::move(svc_get)}, {"svc search", std::move(svc_search)},
                 {"mirror get", std::move(mir_get)}, {"mirror search", std::move(mir_search)}};
    log_.clear();
  }
  std::vector<std::string> log() {
    std::lock_guard g(mutex_);
    return log_;
  }
  // The value of one query key of the last request to a path; empty when there was none.
  std::string param(const std::string& name, const std::string& key) {
    std::lock_guard g(mutex_);
    const auto it = params_[name].find(key);
    return it == params_[name].end() ? std::string() : it->second;
  }
  std::size_t param_count(const std::string& name) {
    std::lock_guard g(mutex_);
    return params_[name].size();
  }
  std::string agent(const std::string& name) {
    std::lock_guard g(mutex_);
    return agents_[name];
  }

 private:
  void route(const std::string& name, const std::string& path) {
    server_.http().Get(path, [this, name](const httplib::Request& q, httplib::Response& r) {
      Handler h;
      {
        std::lock_guard g(mutex_);
        log_.push_back(name);
        params_[name] = q.params;
        agents_[name] = q.get_header_value("User-Agent");
        h = handlers_[name];
      }
      if (h) h(q, r);
      else r.status = 500;
    });
  }

  std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
  std::vector<std::string> log_;  // "svc get", "mirror search", ...
  std::map<std::string, httplib::Params> params_;
  std::map<std::string, std::string> agents_;
  LoopbackHttps server_;  // last: stopped first, before anything its handlers touch
};

TEST(NowPlayingLookup, OrderOfRequests) {
  struct Case {
    const char* name;
    Handler svc_get, svc_search, mir_get, mir_search;
    LyricsKind kind;
    std::vector<std::string> log;
  };
  const Handler unused = reply(500, "{}");
  const Case cases[] = {
      {"synced at once", reply(200, kSynced), unused, unused, unused, LyricsKind::Synced, {"svc get"}},
      {"instrumental: no search", reply(200, R"({"instrumental": true})"), unused, unused, unused,
       LyricsKind::Instrumental, {"svc get"}},
      {"plain: the search's synced wins", reply(200, kPlain), reply(200, std::string("[") + kSynced + "]"), unused,
       unused, LyricsKind::Synced, {"svc get", "svc search"}},
      {"404: the search decides, plain again", reply(404, "{}"), reply(200, std::string("[") + kPlain + "]"), unused,
       unused, LyricsKind::Plain, {"svc get", "svc search"}},
      {"plain, the search fails: no mirror", reply(200, kPlain), reply(500, "[]"), unused, unused,
       LyricsKind::NotFound, {"svc get", "svc search"}},
      {"service down: the mirror", reply(503, ""), unused, reply(200, kSynced), unused, LyricsKind::Synced,
       {"svc get", "mirror get"}},
      {"garbage at the service, 404 at the mirror", reply(200, "{\"syncedLyrics\": "), unused, reply(404, ""),
       reply(200, "[]"), LyricsKind::NotFound, {"svc get", "mirror get", "mirror search"}},
      {"both down", reply(500, ""), unused, reply(502, ""), unused, LyricsKind::NotFound, {"svc get", "mirror get"}},
      {"search answers an object, not an array", reply(404, ""), reply(200, kSynced), unused, unused,
       LyricsKind::NotFound, {"svc get", "svc search"}},
  };
  LyricsStub stub;
  LyricsHosts hosts(stub.base(), stub.base());
  for (const Case& c : cases) {
    stub.answer(c.svc_get, c.svc_search, c.mir_get, c.mir_search);
    EXPECT_EQ(fetch_lyrics("Band", "Song", "", 0, kAnsweringHostTimeoutMs).kind, c.kind) << c.name;
    EXPECT_EQ(stub.log(), c.log) << c.name;
  }
}

TEST(NowPlayingLookup, WhatTheRequestsCarry) {
  LyricsStub stub;
  stub.answer(reply(200, kPlain), reply(200, "[]"), reply(200, "{}"), reply(200, "[]"));
  LyricsHosts hosts(stub.base(), stub.base());
  fetch_lyrics("Artist X - Topic", "Artist X - Song Y (Live) feat. Z", "Album & Co", 215.4, kAnsweringHostTimeoutMs);

  EXPECT_EQ(stub.param("svc get", "artist_name"), "Artist X");
  EXPECT_EQ(stub.param("svc get", "track_name"), "Song Y (Live) feat. Z") << "/get sends the names uncleaned";
  EXPECT_EQ(stub.param("svc get", "album_name"), "Album & Co");
  EXPECT_EQ(stub.param("svc get", "duration"), "215");
  EXPECT_EQ(stub.param_count("svc get"), 4u);
  EXPECT_EQ(stub.param("svc search", "artist_name"), "Artist X");
  EXPECT_EQ(stub.param("svc search", "track_name"), "Song Y");
  EXPECT_EQ(stub.param_count("svc search"), 2u);
  EXPECT_EQ(stub.agent("svc get"), "kavix/0.1.5 (aim trainer, now playing lyrics)");
  EXPECT_EQ(stub.agent("svc search"), "kavix/0.1.5 (aim trainer, now playing lyrics)");
}

// A TCP server on 127.0.0.1 that takes each connection and resets it at once.
class ResettingServer {
 public:
  ResettingServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) continue;
        linger hard{1, 0};
        ::setsockopt(c, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(c);
      }
    });
  }
  ~ResettingServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string base() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(NowPlayingLookup, ServerFaultsEndWithinTheTimeout) {
  // The slow hosts hold their answer until the test releases them after the case, far past the
  // time-out.
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  const Handler slow = [&](const httplib::Request&, httplib::Response& r) {
    std::unique_lock lock(mutex);
    released.wait(lock, [&] { return release; });
    r.set_content(kSynced, "application/json");
  };
  // A body that never ends: only the lookup's bound on the reply's size stops it.
  const Handler endless = [](const httplib::Request&, httplib::Response& r) {
    r.set_chunked_content_provider("application/json", [](std::size_t offset, httplib::DataSink& sink) {
      const std::string chunk = offset == 0 ? std::string(R"({"plainLyrics": ")") : std::string(1 << 16, 'a');
      return sink.write(chunk.data(), chunk.size());
    });
  };
  constexpr int kShortMs = 10'000;  // a loaded machine may take seconds over the other requests
  struct Case {
    const char* name;
    Handler svc_get;
    bool reset_service;
    Handler mir_get;  // the mirror's answer to /get; its search finds nothing
    int timeout_ms;
    int timed_out;  // requests that end at the time-out; the lookup takes as many time-outs, and less than one more
    LyricsKind kind;
    std::vector<std::string> log;
  };
  const Handler synced = reply(200, kSynced);
  const Case cases[] = {
      {"slow service and mirror", slow, false, slow, kShortMs, 2, LyricsKind::NotFound, {"svc get", "mirror get"}},
      {"reset", nullptr, true, synced, kAnsweringHostTimeoutMs, 0, LyricsKind::Synced, {"mirror get"}},
      {"garbage JSON", reply(200, "\x01\xff<html>"), false, synced, kAnsweringHostTimeoutMs, 0, LyricsKind::Synced,
       {"svc get", "mirror get"}},
      {"cut-off nested JSON", reply(200, std::string(100'000, '[')), false, synced, kAnsweringHostTimeoutMs, 0,
       LyricsKind::Synced, {"svc get", "mirror get"}},
      {"deeply nested JSON", reply(200, std::string(100'000, '[') + std::string(100'000, ']')), false, synced,
       kAnsweringHostTimeoutMs, 0, LyricsKind::NotFound, {"svc get", "svc search"}},
      {"404", reply(404, "not here"), false, synced, kAnsweringHostTimeoutMs, 0, LyricsKind::NotFound,
       {"svc get", "svc search"}},
      {"endless body", endless, false, synced, kAnsweringHostTimeoutMs, 0, LyricsKind::Synced,
       {"svc get", "mirror get"}},
  };
  LyricsStub stub;
  ResettingServer resetter;
  for (const Case& c : cases) {
    stub.answer(c.svc_get, reply(200, "[]"), c.mir_get, reply(200, "[]"));
    LyricsHosts hosts(c.reset_service ? resetter.base() : stub.base(), stub.base());

    const auto start = std::chrono::steady_clock::now();
    const LyricsState state = fetch_lyrics("Band", "Song", "Album", 100, c.timeout_ms);
    const auto took = std::chrono::steady_clock::now() - start;
    {
      std::lock_guard lock(mutex);
      release = true;
    }
    released.notify_all();
    EXPECT_EQ(state.kind, c.kind) << c.name;
    EXPECT_EQ(stub.log(), c.log) << c.name;
    const std::chrono::milliseconds timeout(c.timeout_ms);
    EXPECT_GE(took, c.timed_out * timeout) << c.name;
    EXPECT_LT(took, (c.timed_out + 1) * timeout) << c.name;
  }
}

TEST(NowPlayingLookup, NoNetworkIsNotFound) {
  const std::string closed = kavix_test::closed_loopback_base();
  LyricsHosts hosts(closed, closed);
  EXPECT_EQ(fetch_lyrics("Band", "Song", "", 0, 1000).kind, LyricsKind::NotFound);
}

}  // namespace
}  // namespace kavix
