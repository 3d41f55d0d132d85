#pragma once
// Test fixture: the web host for updates on the loopback address. It serves /latest.json and the
// executables under /dl/, each set by the test, plus two hosts that misbehave: /dl/endless never
// ends its body, /slow/... answers only once the fixture ends, so a check given any time-out
// times out. /gate/kavix-0.2.0 serves the payload's first 64 KiB at once and the rest once the
// test opens that download's gate (downloads are numbered from 0 as they arrive), so a test can
// hold checks in the middle of their downloads. /trickle/... stalls: a byte every 2 s, never
// ending until the fixture does. Starting it points KAVIX_WEB_BASE at it.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

#include "https_server.h"
#include "temp_home.h"
#include "update/digest.h"

namespace kavix_test {

class UpdateHost {
 public:
  explicit UpdateHost(TempHome& home) {
    server_.http().Get("/latest.json", [this](const httplib::Request&, httplib::Response& r) {
      std::lock_guard lock(mutex_);
      ++manifest_requests_;
      if (manifest_.empty()) r.status = 404;
      else r.set_content(manifest_, "application/json");
    });
    server_.http().Get("/dl/endless", [](const httplib::Request&, httplib::Response& r) {
      r.set_chunked_content_provider("application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
        static const std::string block = "\x7f" "ELF" + std::string(65532, 'e');
        return sink.write(block.data(), block.size());  // stops only when the client hangs up
      });
    });
    server_.http().Get(R"(/dl/(.+))", [this](const httplib::Request& q, httplib::Response& r) {
      std::lock_guard lock(mutex_);
      if (q.matches[1] != "kavix-0.2.0") r.status = 404;
      else r.set_content(payload_, "application/octet-stream");
    });
    server_.http().Get("/gate/kavix-0.2.0", [this](const httplib::Request&, httplib::Response& r) {
      std::unique_lock lock(mutex_);
      const std::size_t index = gated_++;
      gate_changed_.notify_all();
      const std::string payload = payload_;
      lock.unlock();
      r.set_content_provider(payload.size(), "application/octet-stream",
                             [this, index, payload](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               constexpr std::size_t kFirst = 64 << 10;
                               if (offset >= kFirst) {
                                 std::unique_lock wait(mutex_);
                                 gate_changed_.wait(wait, [&] { return closing_ || open_gates_.count(index) > 0; });
                                 if (closing_) return false;
                               }
                               const std::size_t n = std::min(length, offset < kFirst ? kFirst - offset : length);
                               return sink.write(payload.data() + offset, n);
                             });
    });
    server_.http().Get(R"(/trickle/(.+))", [this](const httplib::Request&, httplib::Response& r) {
      trickle_.answer(r);
    });
    server_.http().Get(R"(/slow/(.+))", [this](const httplib::Request& q, httplib::Response& r) {
      std::unique_lock lock(mutex_);
      gate_changed_.wait(lock, [this] { return closing_; });
      r.set_content(q.matches[1] == "latest.json" ? manifest_ : payload_, "application/octet-stream");
    });
    server_.start();
    home.set("KAVIX_WEB_BASE", base());
  }
  ~UpdateHost() {
    std::lock_guard lock(mutex_);
    closing_ = true;  // slow answers, downloads held at a gate and trickles end now, so the server can stop
    gate_changed_.notify_all();
    trickle_.end();
  }
  UpdateHost(const UpdateHost&) = delete;
  UpdateHost& operator=(const UpdateHost&) = delete;

  std::string base() const { return server_.base(); }

  // Waits up to `limit` until `gated` downloads of /gate/ have begun, or `stop` holds; whether
  // they have.
  template <class Stop>
  bool wait_for_gated(std::size_t gated, std::chrono::seconds limit, Stop stop) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(mutex_);
    while (gated_ < gated && !stop() && std::chrono::steady_clock::now() < end)
      gate_changed_.wait_for(lock, std::chrono::milliseconds(20));
    return gated_ >= gated;
  }
  // Lets download `index` of /gate/ send the rest of its body.
  void open_gate(std::size_t index) {
    std::lock_guard lock(mutex_);
    open_gates_.insert(index);
    gate_changed_.notify_all();
  }

  // Ends every /trickle/ body now, as a host that finally hangs up.
  void end_trickles() { trickle_.end(); }

  // The manifest text served at /latest.json; empty: 404.
  void set_manifest(const std::string& text) {
    std::lock_guard lock(mutex_);
    manifest_ = text;
  }
  // Requests for /latest.json so far.
  int manifest_requests() {
    std::lock_guard lock(mutex_);
    return manifest_requests_;
  }
  // The bytes served at /dl/kavix-0.2.0.
  void set_payload(const std::string& bytes) {
    std::lock_guard lock(mutex_);
    payload_ = bytes;
  }

  // A manifest for version 0.2.0 at url (relative to the host unless it has a scheme).
  std::string manifest_for(const std::string& bytes, const std::string& url = "/dl/kavix-0.2.0",
                           long long size_delta = 0) const {
    const std::string full = url.find("://") == std::string::npos ? base() + url : url;
    return R"({"version":"0.2.0","url":")" + full + R"(","sha256":")" + kavix::digest_hex(kavix::sha256(bytes)) +
           R"(","size":)" + std::to_string(static_cast<long long>(bytes.size()) + size_delta) + "}";
  }

 private:
  std::mutex mutex_;  // guards the fields below
  std::condition_variable gate_changed_;
  int manifest_requests_ = 0;
  std::string manifest_;
  std::string payload_;
  std::size_t gated_ = 0;             // downloads of /gate/ begun
  std::set<std::size_t> open_gates_;  // downloads of /gate/ let through
  bool closing_ = false;
  Trickle trickle_{std::chrono::seconds(2)};
  LoopbackHttps server_;  // last: stopped before what its handlers read goes away
};

}  // namespace kavix_test
