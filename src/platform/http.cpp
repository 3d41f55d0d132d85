/*
 * Sends one HTTPS exchange through libcurl, opened at run time with dlopen instead of calling its
 * symbols directly. http_send builds the full URL from the form-encoded query and sets up one easy
 * handle with strict TLS, time-outs and optional stall detection. It hands a Transfer to two
 * callbacks: on_body collects or streams the reply within max_body, and on_progress polls the
 * cancel flag and should_stop. Curl's function table is set up once per process, and the extra
 * anchor bundle is cached per KAVIX_CA_FILE value under a mutex. A curl error, an abort flagged in
 * the Transfer or a missing status all become TransportFailure.
 */
#include "platform/http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <type_traits>

namespace kavix {
namespace {

constexpr const char* kSystemBundle = "/etc/ssl/certs/ca-certificates.crt";
// 4 << 20 is 4 MiB; a file longer than this is read as nothing.
constexpr std::size_t kMaxAnchorFile = 4 << 20;

// libcurl is loaded by the first request, not at start-up: it and the libraries it brings
// (TLS, compression, name lookup) cost every process start several milliseconds of loading,
// and a player may never reach a server in a session. Only the calls made here are looked up.
struct CurlLibrary {
  CURLcode (*global_init)(long flags) = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...) = nullptr;
  CURLcode (*easy_perform)(CURL* curl) = nullptr;
  CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...) = nullptr;
  void (*easy_cleanup)(CURL* curl) = nullptr;
  curl_slist* (*slist_append)(curl_slist* list, const char* text) = nullptr;
  void (*slist_free_all)(curl_slist* list) = nullptr;
};

// The loaded library, initialised once; null when it is not on the system (every request then
// fails as a transport failure). Any thread.
const CurlLibrary* curl_library() {
  // The function-local static runs the load once, even when several threads make their first
  // request at once. A failed load is cached too, so a missing libcurl is not tried again.
  static const CurlLibrary* const library = []() -> const CurlLibrary* {
    // RTLD_NOW resolves everything at load, so a broken install fails here instead of in the
    // middle of a request; RTLD_LOCAL keeps curl's symbols out of the global namespace.
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    static CurlLibrary c;
    bool found = true;
    // Each pointer's own type drives the cast, so one lambda serves every signature; found turns
    // false as soon as any symbol is missing.
    const auto look_up = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
      found = found && fn != nullptr;
    };
    look_up(c.global_init, "curl_global_init");
    look_up(c.easy_init, "curl_easy_init");
    look_up(c.easy_setopt, "curl_easy_setopt");
    look_up(c.easy_perform, "curl_easy_perform");
    look_up(c.easy_getinfo, "curl_easy_getinfo");
    look_up(c.easy_cleanup, "curl_easy_cleanup");
    look_up(c.slist_append, "curl_slist_append");
    look_up(c.slist_free_all, "curl_slist_free_all");
    // global_init runs once, inside the static initialiser, before any easy handle exists; if it
    // fails, or any lookup did, the library counts as absent.
    if (!found || c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &c;
  }();
  return library;
}

std::string read_small_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes;
  char buf[65536];
  // The gcount test keeps the final short chunk, which read reports as a failure. A file that
  // cannot be opened gives empty text.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.append(buf, static_cast<std::size_t>(in.gcount()));
    // Past the limit the whole result is empty, never a cut-off bundle.
    if (bytes.size() > kMaxAnchorFile) return {};
  }
  return bytes;
}

// The system's anchors plus the one KAVIX_CA_FILE names, as one PEM blob; empty when the
// variable is unset (curl then uses the system store on its own). Read once per path.
const std::string& extra_anchor_bundle() {
  static std::mutex mutex;
  static std::string cached_path;
  static std::string cached_bundle;
  // The variable is read on every call, so a change between requests is seen, while an unchanged
  // path is not read again.
  const char* extra = std::getenv("KAVIX_CA_FILE");
  std::lock_guard lock(mutex);
  if (extra == nullptr || *extra == '\0') {
    cached_path.clear();
    cached_bundle.clear();
    return cached_bundle;
  }
  if (cached_path != extra) {
    cached_path = extra;
    // A missing system bundle adds nothing, leaving just the line break and the extra file; the
    // line break keeps the two PEM texts from running together.
    cached_bundle = read_small_file(kSystemBundle);
    cached_bundle += '\n';
    cached_bundle += read_small_file(extra);
  }
  return cached_bundle;
}

// Per-exchange state shared by the two callbacks through curl's user pointer; it lives on
// http_send's stack for the whole perform.
struct Transfer {
  const HttpRequest* request = nullptr;
  std::string body;
  bool over_limit = false;  // the reply grew past max_body
  bool sink_stopped = false;
  std::size_t received = 0;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // The count is checked before the sink or append, so a chunk that crosses max_body is dropped
  // whole: with max_body 100, chunks of 60 and 50 keep only the first 60.
  t->received += n;
  if (t->received > t->request->max_body) {
    t->over_limit = true;
    return 0;  // curl stops with a write error
  }
  if (t->request->sink) {
    if (!t->request->sink(std::string_view(data, n))) {
      t->sink_stopped = true;
      // Returning 0 makes curl abort; the flag lets http_send treat the stop as a failure even if
      // curl's result looked otherwise.
      return 0;
    }
  } else {
    t->body.append(data, n);
  }
  return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  const auto* cancel = t->request->cancel;
  // A relaxed load is enough because only the flag's own value is read. Any nonzero return makes
  // curl abort the exchange.
  if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return 1;
  return t->request->should_stop && t->request->should_stop() ? 1 : 0;
}

bool starts_with_https(std::string_view url) { return url.substr(0, 8) == "https://"; }

}  // namespace

std::string form_encode(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    // The RFC 3986 unreserved set. Everything else, including '+', '&' and '=', is percent-encoded
    // so that it cannot split a pair; e.g. "a b&c" becomes "a+b%26c".
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

HttpReply http_send(const HttpRequest& request) {
  HttpReply reply;
  // Checked before curl is loaded, so a non-https url never opens the library.
  if (!starts_with_https(request.url)) return reply;
  const CurlLibrary* lib = curl_library();
  if (lib == nullptr) return reply;

  std::string url = request.url;
  for (std::size_t i = 0; i < request.query.size(); ++i) {
    url += i == 0 ? '?' : '&';
    url += form_encode(request.query[i].first);
    url += '=';
    url += form_encode(request.query[i].second);
  }

  CURL* curl = lib->easy_init();
  if (curl == nullptr) return reply;

  Transfer transfer;
  transfer.request = &request;
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) {
    headers = lib->slist_append(headers, (name + ": " + value).c_str());
  }

  lib->easy_setopt(curl, CURLOPT_URL, url.c_str());
  lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  lib->easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  // NOSIGNAL keeps curl from using signals for name-lookup time-outs, which is needed when several
  // threads call at once.
  lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout_ms));
  lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout_ms));
  if (request.stall_seconds > 0) {
    // Curl ends the exchange once the speed stays below this many bytes a second for stall_seconds
    // in a row.
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.stall_seconds));
  }
  lib->easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // whatever curl can unpack
  lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  lib->easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // Progress must be switched on, or on_progress, and with it cancel and should_stop, is never
  // called.
  lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  if (headers != nullptr) lib->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const std::string& bundle = extra_anchor_bundle();
  // The blob only has to outlive perform. NOCOPY makes curl read straight from the cached bundle
  // string, which therefore must not change while perform runs.
  curl_blob blob{};
  if (!bundle.empty()) {
    blob.data = const_cast<char*>(bundle.data());
    blob.len = bundle.size();
    blob.flags = CURL_BLOB_NOCOPY;
    lib->easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
  }

  if (request.method == "POST") {
    lib->easy_setopt(curl, CURLOPT_POST, 1L);
    // POSTFIELDS keeps a pointer rather than a copy, which holds because the request outlives
    // perform. The explicit size lets an empty body or one with zero bytes go out as given.
    lib->easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    lib->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else if (request.method != "GET") {
    lib->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  const CURLcode code = lib->easy_perform(curl);
  long status = 0;
  // Read before cleanup; it stays 0 when no status line arrived.
  lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  lib->slist_free_all(headers);
  lib->easy_cleanup(curl);

  // A 0 status counts as failure even with CURLE_OK, so an exchange that ended without any reply
  // never reads as Success.
  if (code != CURLE_OK || transfer.over_limit || transfer.sink_stopped || status == 0) return reply;
  reply.status = status;
  reply.body = std::move(transfer.body);
  reply.outcome = status >= 400 ? HttpOutcome::ErrorStatus : HttpOutcome::Success;
  return reply;
}

}  // namespace kavix
