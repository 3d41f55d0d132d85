/*
 * Keeps the time-outs under a mutex, and the demo switch and the count of running workers as
 * atomics. send_api_request copies an ApiRequest into an HttpRequest aimed at the API host's base
 * address and passes it to http_send. start_api_worker wraps each job so the count falls once the
 * job returns.
 */
#include "board/api_client.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/service_hosts.h"

namespace kavix {
namespace {

std::mutex timings_mutex;
ApiTimings timings;  // guarded by timings_mutex

std::atomic<bool> demo_mode{false};
std::atomic<int> workers_running{0};

}  // namespace

ApiTimings api_timings() {
  std::lock_guard lock(timings_mutex);
  return timings;
}

void set_api_timings(const ApiTimings& t) {
  std::lock_guard lock(timings_mutex);
  timings = t;
}

void set_api_demo_mode(bool on) { demo_mode.store(on); }
bool api_demo_mode() { return demo_mode.load(); }

HttpReply send_api_request(const ApiRequest& request) {
  // In demo mode a default-built reply comes back before any address is built or anything is sent.
  if (demo_mode.load()) return HttpReply{};
  HttpRequest http{.method = request.method,
                   .url = service_base(Service::Api) + request.path,
                   .query = request.query,
                   .headers = request.headers,
                   .body = request.body,
                   .timeout_ms = request.timeout_ms,
                   .max_body = request.max_body};
  if (request.method == "POST") http.headers.emplace_back("Content-Type", "application/json");
  return http_send(http);
}

bool start_api_worker(std::function<void()> work) {
  // The count rises before the thread exists, so a test waiting for 0 cannot see 0 while a worker
  // is being launched. If the thread cannot be created, the increment is undone and work never
  // runs.
  workers_running.fetch_add(1);
  try {
    std::thread([work = std::move(work)] {
      work();
      workers_running.fetch_sub(1);
    }).detach();
  } catch (const std::system_error&) {
    workers_running.fetch_sub(1);
    return false;
  }
  return true;
}

int api_workers_running() { return workers_running.load(); }

}  // namespace kavix
