#pragma once
// Test fixture: the web host for updates on the loopback address. It serves /latest.json and the
// executables under /dl/, each set by the test, plus two hosts that misbehave: /dl/endless never
// ends its body, /slow/... answers only once the fixture ends, so a check given any time-out
// times out. Starting it points KAVIX_WEB_BASE at it.
#include <condition_variable>
#include <mutex>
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
    server_.http().Get(R"(/slow/(.+))", [this](const httplib::Request& q, httplib::Response& r) {
      std::unique_lock lock(mutex_);
      ending_.wait(lock, [this] { return end_; });
      r.set_content(q.matches[1] == "latest.json" ? manifest_ : payload_, "application/octet-stream");
    });
    server_.start();
    home.set("KAVIX_WEB_BASE", base());
  }
  ~UpdateHost() {
    {
      std::lock_guard lock(mutex_);
      end_ = true;
    }
    ending_.notify_all();
  }
  UpdateHost(const UpdateHost&) = delete;
  UpdateHost& operator=(const UpdateHost&) = delete;

  std::string base() const { return server_.base(); }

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
  std::condition_variable ending_;
  bool end_ = false;
  int manifest_requests_ = 0;
  std::string manifest_;
  std::string payload_;
  LoopbackHttps server_;  // last: stopped before what its handlers read goes away
};

}  // namespace kavix_test
