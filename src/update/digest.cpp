/*
 * Wraps an OpenSSL EVP context for SHA-256: the constructor initialises it, add feeds bytes,
 * finish writes the 32-byte result and the destructor frees it; sha256 runs that sequence on one
 * buffer.
 */
#include "update/digest.h"

#include <openssl/evp.h>

#include <cassert>

namespace kavix {

struct Sha256Stream::Context {
  EVP_MD_CTX* md = nullptr;
};

Sha256Stream::Sha256Stream() : context_(std::make_unique<Context>()) {
  context_->md = EVP_MD_CTX_new();
  const int ok = context_->md != nullptr && EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) == 1;
  // The assertion is compiled out when NDEBUG is defined.
  assert(ok && "SHA-256 must be available in libcrypto");
  (void)ok;
}

Sha256Stream::~Sha256Stream() { EVP_MD_CTX_free(context_->md); }

void Sha256Stream::add(std::string_view bytes) { EVP_DigestUpdate(context_->md, bytes.data(), bytes.size()); }

Digest Sha256Stream::finish() {
  Digest digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(context_->md, digest.data(), &length);
  return digest;
}

Digest sha256(std::string_view bytes) {
  Sha256Stream stream;
  stream.add(bytes);
  return stream.finish();
}

std::string digest_hex(const Digest& digest) {
  static const char hex[] = "0123456789abcdef";
  std::string text;
  text.reserve(64);
  for (std::uint8_t b : digest) {
    // High nibble first, so the byte 0xa5 becomes "a5".
    text.push_back(hex[b >> 4]);
    text.push_back(hex[b & 15]);
  }
  return text;
}

}  // namespace kavix
