#pragma once
// Where Kavix's services live: the API host (accounts, board, uninstall feedback), the web host
// (update manifest and executables), and the lyrics service with its mirror.
//
// Each base is an https origin without a trailing slash. The defaults are built in; the
// variables KAVIX_API_BASE, KAVIX_WEB_BASE, KAVIX_LYRICS_BASE and KAVIX_LYRICS_MIRROR replace
// them for tests. The API and web hosts carry the player's account and the code the program
// runs, so an override of those two is taken only when it points at the loopback address
// (127.0.0.1, [::1] or localhost); a build configured with KAVIX_ANY_SERVICE_HOST takes any
// https override. An override that is not taken leaves the default in force.
//
// This module only computes addresses; it connects to nothing.
#include <string>
#include <string_view>

namespace kavix {

enum class Service { Api, Web, Lyrics, LyricsMirror };

// The base address of a service, e.g. "https://api.kavix.gg". Any thread.
std::string service_base(Service service);

// The host name of the web host, as the setup screens print it (no scheme, no port).
std::string web_host_name();

// True when base is an https origin on the loopback address.
bool is_loopback_https(std::string_view base);

}  // namespace kavix
