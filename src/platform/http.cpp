#include "platform/http.h"

#include <curl/curl.h>

#include <cstdlib>
#include <fstream>
#include <mutex>

namespace kavix {
namespace {

constexpr const char* kSystemBundle = "/etc/ssl/certs/ca-certificates.crt";
constexpr std::size_t kMaxAnchorFile = 4 << 20;

std::string read_small_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.append(buf, static_cast<std::size_t>(in.gcount()));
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
  const char* extra = std::getenv("KAVIX_CA_FILE");
  std::lock_guard lock(mutex);
  if (extra == nullptr || *extra == '\0') {
    cached_path.clear();
    cached_bundle.clear();
    return cached_bundle;
  }
  if (cached_path != extra) {
    cached_path = extra;
    cached_bundle = read_small_file(kSystemBundle);
    cached_bundle += '\n';
    cached_bundle += read_small_file(extra);
  }
  return cached_bundle;
}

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
  t->received += n;
  if (t->received > t->request->max_body) {
    t->over_limit = true;
    return 0;  // curl stops with a write error
  }
  if (t->request->sink) {
    if (!t->request->sink(std::string_view(data, n))) {
      t->sink_stopped = true;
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
  return (cancel != nullptr && cancel->load(std::memory_order_relaxed)) ? 1 : 0;
}

bool starts_with_https(std::string_view url) { return url.substr(0, 8) == "https://"; }

}  // namespace

std::string form_encode(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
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
  static std::once_flag curl_ready;
  std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  HttpReply reply;
  if (!starts_with_https(request.url)) return reply;

  std::string url = request.url;
  for (std::size_t i = 0; i < request.query.size(); ++i) {
    url += i == 0 ? '?' : '&';
    url += form_encode(request.query[i].first);
    url += '=';
    url += form_encode(request.query[i].second);
  }

  CURL* curl = curl_easy_init();
  if (curl == nullptr) return reply;

  Transfer transfer;
  transfer.request = &request;
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) {
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  }

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout_ms));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout_ms));
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // whatever curl can unpack
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  if (headers != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const std::string& bundle = extra_anchor_bundle();
  curl_blob blob{};
  if (!bundle.empty()) {
    blob.data = const_cast<char*>(bundle.data());
    blob.len = bundle.size();
    blob.flags = CURL_BLOB_NOCOPY;
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
  }

  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else if (request.method != "GET") {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  if (code != CURLE_OK || transfer.over_limit || transfer.sink_stopped || status == 0) return reply;
  reply.status = status;
  reply.body = std::move(transfer.body);
  reply.outcome = status >= 400 ? HttpOutcome::ErrorStatus : HttpOutcome::Success;
  return reply;
}

}  // namespace kavix
