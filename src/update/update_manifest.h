#pragma once
// The update manifest: the JSON document /latest.json on the web host that names the newest
// executable, and the rules it must meet before anything is downloaded.
//
//   {"version": "0.2.0", "url": "https://kavix.gg/dl/kavix-0.2.0", "sha256": "<64 hex>", "size": 1234}
//
// "version" is what the version comparison reads (update/version.h): ASCII letters, digits,
// ".", "-" and "+" ("0.2.0", "0.2.0-beta", "0.2.0+1", "v0.2"), at most 32 bytes, so what
// the menu and the uninstall entry show of it is short and plain text. "url" must lie on
// the web host the manifest came from: it begins with that https origin and "/" and is at least
// 24 bytes long. "sha256" is 64 bytes, lower-cased before use. "size" is a
// JSON integer from 1 to 200 MiB. A member missing or of another type, or a document that is not
// an object, means no update; other members are ignored.
//
// This module only reads text; it fetches nothing and does not compare versions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavix {

inline constexpr std::uint64_t kMaxUpdateBytes = 209'715'200;  // 200 MiB
inline constexpr std::size_t kMaxManifestBytes = 64 << 10;
inline constexpr std::size_t kMaxVersionBytes = 32;

struct UpdateManifest {
  std::string version;  // the offered version text
  std::string url;      // the executable, on the web host
  std::string sha256;   // 64 characters, lower-case
  std::uint64_t size;   // exact length in bytes, 1..kMaxUpdateBytes
};

// The manifest in body, checked against the web host's origin web_base ("https://host[:port]").
std::optional<UpdateManifest> parse_update_manifest(std::string_view body, std::string_view web_base);

}  // namespace kavix
