#pragma once
// Test fixture: an HTTPS server of the test's own on 127.0.0.1, signed by a throw-away CA that is
// made with the openssl command the first time a test asks for it. Starting a server points
// KAVIX_CA_FILE at that CA, so the program's HTTP client trusts it and nothing else changes;
// the destructor stops the server and puts the variable back.
//
//   LoopbackHttps server;
//   server.http().Post("/account", [](const httplib::Request& q, httplib::Response& r) { ... });
//   server.start();
//   setenv("KAVIX_API_BASE", server.base().c_str(), 1);
//
// closed_loopback_base() names a port on 127.0.0.1 that nothing listens on (a refused connection).
// A Trickle answers with a body that stalls: a byte every few seconds, never ending.
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "wait_until.h"

namespace kavix_test {

// The time-out a test gives each request that its loopback host answers: far above the
// milliseconds an answer takes on a quiet machine, so a sanitizer build sharing a loaded machine
// still gets its answer, while a host that never answers still ends the test. A test that needs a
// request to time out gives it a short time-out of its own instead.
inline constexpr int kAnsweringHostTimeoutMs = 120'000;

// The CA and the server's key pair, made once per test process.
struct TestCertificates {
  std::filesystem::path folder;
  std::string ca() const { return (folder / "ca.crt").string(); }
  std::string cert() const { return (folder / "srv.crt").string(); }
  std::string key() const { return (folder / "srv.key").string(); }
};

inline const TestCertificates& test_certificates() {
  static const TestCertificates certs = [] {
    char pattern[] = "/tmp/kavix-ca-XXXXXX";
    TestCertificates c{mkdtemp(pattern)};
    const std::string d = c.folder.string();
    std::ofstream(c.folder / "ext.cnf") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                           "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
    const std::string cmd =
        "cd '" + d + "' && "
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.crt "
        "-days 2 -subj /CN=kavix-test-ca -addext basicConstraints=critical,CA:TRUE "
        "-addext keyUsage=critical,keyCertSign,cRLSign >/dev/null 2>&1 && "
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout srv.key -out srv.csr "
        "-subj /CN=127.0.0.1 >/dev/null 2>&1 && "
        "openssl x509 -req -in srv.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out srv.crt -days 2 "
        "-extfile ext.cnf >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl could not make the test CA");
    return c;
  }();
  return certs;
}

class LoopbackHttps {
 public:
  LoopbackHttps() : server_(test_certificates().cert().c_str(), test_certificates().key().c_str()) {
    const char* old = std::getenv("KAVIX_CA_FILE");
    if (old != nullptr) saved_ca_ = old;
    setenv("KAVIX_CA_FILE", test_certificates().ca().c_str(), 1);
  }
  ~LoopbackHttps() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
    if (saved_ca_) setenv("KAVIX_CA_FILE", saved_ca_->c_str(), 1);
    else unsetenv("KAVIX_CA_FILE");
  }
  LoopbackHttps(const LoopbackHttps&) = delete;
  LoopbackHttps& operator=(const LoopbackHttps&) = delete;

  httplib::SSLServer& http() { return server_; }

  // Binds a free port on 127.0.0.1 and serves on a thread until the fixture ends.
  void start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("could not bind the loopback server");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    if (!wait_until([this] { return server_.is_running(); })) throw std::runtime_error("the loopback server never ran");
  }
  int port() const { return port_; }
  std::string base() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::SSLServer server_;
  std::thread thread_;
  int port_ = 0;
  std::optional<std::string> saved_ca_;
};

// A host that stalls without falling silent: its body is one byte every `pause`, and never ends
// until end() is called or the Trickle ends (or the client hangs up). Declare it after the server
// that answers with it, so it ends first and lets the server's threads go.
class Trickle {
 public:
  explicit Trickle(std::chrono::milliseconds pause) : pause_(pause) {}
  ~Trickle() { end(); }
  Trickle(const Trickle&) = delete;
  Trickle& operator=(const Trickle&) = delete;

  // Ends every body at once (the client sees its transfer cut short).
  void end() const {
    std::lock_guard lock(state_->mutex);
    state_->closing = true;
    state_->changed.notify_all();
  }
  // Makes r that body.
  void answer(httplib::Response& r) const {
    r.set_chunked_content_provider("application/octet-stream",
                                   [state = state_, pause = pause_](std::size_t, httplib::DataSink& sink) {
                                     std::unique_lock lock(state->mutex);
                                     if (state->changed.wait_for(lock, pause, [&] { return state->closing; }))
                                       return false;
                                     return sink.write("\x7f", 1);
                                   });
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool closing = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();  // shared with answers still being sent
  std::chrono::milliseconds pause_;
};

// An https base on 127.0.0.1 whose port refuses connections.
inline std::string closed_loopback_base() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

}  // namespace kavix_test
