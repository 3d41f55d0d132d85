#include "platform/service_hosts.h"

#include <cstdlib>

namespace kavix {
namespace {

struct ServiceEntry {
  const char* variable;
  const char* fallback;
  bool loopback_only;  // an override must point at this machine
};

// Rows follow the order of the Service enumerators, since service_base indexes this table by the
// enum's value.
constexpr ServiceEntry kServices[] = {
    {"KAVIX_API_BASE", "https://api.kavix.gg", true},
    {"KAVIX_WEB_BASE", "https://kavix.gg", true},
    {"KAVIX_LYRICS_BASE", "https://lrclib.net", false},
    {"KAVIX_LYRICS_MIRROR", "https://lyrics.kavix.gg", false},
};

#ifdef KAVIX_ANY_SERVICE_HOST
constexpr bool kAnyHost = true;
#else
constexpr bool kAnyHost = false;
#endif

std::string_view strip_slash(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return s;
}

}  // namespace

bool is_loopback_https(std::string_view base) {
  constexpr std::string_view scheme = "https://";
  if (base.substr(0, scheme.size()) != scheme) return false;
  std::string_view rest = base.substr(scheme.size());
  rest = rest.substr(0, rest.find('/'));
  for (std::string_view host : {"127.0.0.1", "[::1]", "localhost"}) {
    if (rest.substr(0, host.size()) != host) continue;
    std::string_view tail = rest.substr(host.size());
    if (tail.empty()) return true;
    if (tail[0] != ':' || tail.size() == 1) return false;
    for (char c : tail.substr(1)) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  }
  return false;
}

std::string service_base(Service service) {
  const ServiceEntry& e = kServices[static_cast<int>(service)];
  if (const char* v = std::getenv(e.variable); v != nullptr && *v != '\0') {
    std::string_view value = strip_slash(v);
    const bool https = value.substr(0, 8) == "https://";
    if (https && (!e.loopback_only || kAnyHost || is_loopback_https(value))) return std::string(value);
  }
  return e.fallback;
}

std::string web_host_name() {
  std::string base = service_base(Service::Web);
  std::string host = base.substr(base.find("://") + 3);
  // A bracketed IPv6 host keeps its brackets, so "[::1]:8443" gives "[::1]".
  if (host.front() == '[') return host.substr(0, host.find(']') + 1);
  return host.substr(0, host.find(':'));
}

}  // namespace kavix
