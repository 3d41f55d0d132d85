#include "nowplaying/cover_fetch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <span>

#include "nowplaying/cover_picture.h"
#include "platform/http.h"

namespace kavix {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path of a file:// address ("file:///p" or "file://localhost/p"), percent-decoded; none for
// another host, a bad escape or an embedded NUL.
std::optional<std::string> file_path_of(std::string_view url) {
  std::string_view rest = url.substr(7);  // after "file://"
  if (rest.starts_with("localhost/")) rest.remove_prefix(9);
  if (!rest.starts_with('/')) return std::nullopt;
  std::string path;
  path.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '%') {
      // An escape needs two hex digits after the '%': "%20" becomes a space, while a "%2" at the
      // end or a "%G0" gives none.
      const int hi = i + 2 < rest.size() ? hex_value(rest[i + 1]) : -1;
      const int lo = hi >= 0 ? hex_value(rest[i + 2]) : -1;
      if (lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // A NUL, whether typed or decoded from "%00", would end the C string that open sees, so it is
    // refused.
    if (c == '\0') return std::nullopt;
    path.push_back(c);
  }
  return path;
}

std::optional<std::string> read_regular_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> out;
  struct stat st {};
  // An empty file, a file that is not regular, or one over kMaxCoverFileBytes is closed and gives
  // none.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
      static_cast<std::uint64_t>(st.st_size) <= kMaxCoverFileBytes) {
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      // Stops at end of file or on a read error, keeping what was read so far.
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);  // a file that shrank meanwhile is read as far as it goes
    if (got > 0) out = std::move(bytes);
  }
  ::close(fd);
  return out;
}

std::optional<std::string> download(std::string_view url, int timeout_ms) {
  HttpRequest request;
  request.url = std::string(url);
  request.timeout_ms = timeout_ms;
  request.max_body = kMaxCoverFileBytes;
  HttpReply reply = http_send(request);
  if (reply.outcome != HttpOutcome::Success || reply.body.empty()) return std::nullopt;
  return std::move(reply.body);
}

}  // namespace

std::optional<std::string> read_cover_bytes(std::string_view art_url, int timeout_ms) {
  if (art_url.starts_with("file://")) {
    const std::optional<std::string> path = file_path_of(art_url);
    return path ? read_regular_file(*path) : std::nullopt;
  }
  if (art_url.starts_with("https://")) return download(art_url, timeout_ms);
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> fetch_album_art(std::string_view art_url, std::uint32_t side, int timeout_ms) {
  const std::optional<std::string> bytes = read_cover_bytes(art_url, timeout_ms);
  if (!bytes) return std::nullopt;
  // decode_cover gives none for a side of 0 or above 256, as well as for bytes it cannot decode.
  return decode_cover(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), side);
}

}  // namespace kavix
