#pragma once
// SHA-256 (FIPS 180-4) through OpenSSL's libcrypto, whole or fed in pieces, and its text form.
//
// This module does not compare digests in constant time: the digests it checks are public.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kavix {

using Digest = std::array<std::uint8_t, 32>;

// A digest fed piece by piece, e.g. while a download arrives. One thread at a time.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;

  void add(std::string_view bytes);
  Digest finish();  // the digest of everything added; the stream is done afterwards

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

// The SHA-256 digest of bytes. Any thread.
Digest sha256(std::string_view bytes);

// 64 lower-case hexadecimal digits, first byte first.
std::string digest_hex(const Digest& digest);

}  // namespace kavix
