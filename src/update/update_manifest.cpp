#include "update/update_manifest.h"

#include <nlohmann/json.hpp>

#include "base/ascii_case.h"

namespace kavix {
namespace {

// What the version comparison reads: numbers and the words between them, split at ".", "-" and
// "+" ("0.2.0", "v0.2", "0.2.0-beta.1+build.7"). Only ASCII letters, digits and those three, at
// most kMaxVersionBytes, so what the menu and the uninstall entry show of it is short plain text.
bool looks_like_version(std::string_view text) {
  if (text.empty() || text.size() > kMaxVersionBytes) return false;
  for (const char c : text) {
    const bool letter_or_digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter_or_digit && c != '.' && c != '-' && c != '+') return false;
  }
  return true;
}

}  // namespace

std::optional<UpdateManifest> parse_update_manifest(std::string_view body, std::string_view web_base) {
  const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  const auto version = doc.find("version");
  const auto url = doc.find("url");
  const auto digest = doc.find("sha256");
  const auto size = doc.find("size");
  if (version == doc.end() || !version->is_string()) return std::nullopt;
  if (url == doc.end() || !url->is_string()) return std::nullopt;
  if (digest == doc.end() || !digest->is_string()) return std::nullopt;
  if (size == doc.end() || !size->is_number_unsigned()) return std::nullopt;

  UpdateManifest m{version->get<std::string>(), url->get<std::string>(), digest->get<std::string>(),
                   size->get<std::uint64_t>()};
  make_ascii_lower(m.sha256);
  if (!looks_like_version(m.version)) return std::nullopt;
  const std::string origin = std::string(web_base) + "/";
  if (origin.compare(0, 8, "https://") != 0) return std::nullopt;
  if (m.url.size() < 24 || m.url.compare(0, origin.size(), origin) != 0) return std::nullopt;
  if (m.sha256.size() != 64) return std::nullopt;
  if (m.size < 1 || m.size > kMaxUpdateBytes) return std::nullopt;
  return m;
}

}  // namespace kavix
