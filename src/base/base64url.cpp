/*
 * Converts between six-bit values and the URL-safe base64 alphabet, one character for each value
 * and back.
 */
#include "base/base64url.h"

namespace kavix {

std::string sixbits_to_base64url(std::span<const std::uint8_t> values) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  out.reserve(values.size());
  // Masking with 63 keeps only the low six bits, so 64 writes 'A' and 255 writes '_'.
  for (std::uint8_t v : values) out.push_back(kAlphabet[v & 63]);
  return out;
}

std::optional<std::uint8_t> base64url_value(unsigned char byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<std::uint8_t>(byte - 'A');
  // Each range is checked on its own because the alphabet's bytes are not one run: 'a' is 26, '0'
  // is 52.
  if (byte >= 'a' && byte <= 'z') return static_cast<std::uint8_t>(byte - 'a' + 26);
  if (byte >= '0' && byte <= '9') return static_cast<std::uint8_t>(byte - '0' + 52);
  if (byte == '-') return 62;
  if (byte == '_') return 63;
  return std::nullopt;
}

}  // namespace kavix
