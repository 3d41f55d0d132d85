/*
 * Makes a 32-hex-digit player id. The current time in nanoseconds and the process id form a
 * 20-byte seed, which is hashed with SipHash-1-3 under a fresh random key. That hash is then
 * hashed again under another fresh key, and both 64-bit results are written in hex. Each
 * keyed_hash call draws its own key, so the same seed hashed twice gives different results.
 */
#include "store/player_id.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>

namespace kavix {
namespace {

std::array<unsigned char, 16> random_key() {
  std::array<unsigned char, 16> key{};
  // RAND_bytes returns 1 on success. On any other result the 16 key bytes come from
  // std::random_device, four 32-bit draws.
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
    std::random_device rd;  // the system source directly when OpenSSL's generator is unavailable
    for (std::size_t i = 0; i < key.size(); i += 4) {
      const std::uint32_t v = rd();
      std::memcpy(key.data() + i, &v, 4);
    }
  }
  return key;
}

// SipHash-1-3 of the bytes under a fresh random key; 0 only if OpenSSL refuses the MAC.
std::uint64_t keyed_hash(const unsigned char* bytes, std::size_t len) {
  const auto key = random_key();
  std::uint64_t out = 0;
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
  EVP_MAC_CTX* ctx = mac ? EVP_MAC_CTX_new(mac) : nullptr;
  if (ctx) {
    // A size of 8 asks for the 64-bit output; 1 compression and 3 finalisation rounds select
    // SipHash-1-3.
    std::size_t size = 8;
    unsigned int c_rounds = 1;
    unsigned int d_rounds = 3;
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
        OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c_rounds),
        OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d_rounds),
        OSSL_PARAM_construct_end(),
    };
    unsigned char digest[8] = {};
    std::size_t digest_len = 0;
    if (EVP_MAC_init(ctx, key.data(), key.size(), params) == 1 && EVP_MAC_update(ctx, bytes, len) == 1 &&
        EVP_MAC_final(ctx, digest, &digest_len, sizeof digest) == 1 && digest_len == 8)
      std::memcpy(&out, digest, 8);
  }
  // Runs whether or not fetch or creation succeeded, since OpenSSL's free functions accept null.
  EVP_MAC_CTX_free(ctx);
  EVP_MAC_free(mac);
  // This also replaces a hash that happened to come out 0.
  if (out == 0) {  // no MAC: the random key alone is just as random
    std::memcpy(&out, key.data(), 8);
  }
  return out;
}

void append_hex16(std::string& out, std::uint64_t v) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Shifts from 60 down to 0 in steps of 4: sixteen nibbles, most significant first, with leading
  // zeros kept, so 0xab writes "00000000000000ab".
  for (int shift = 60; shift >= 0; shift -= 4) out.push_back(kDigits[(v >> shift) & 15]);
}

}  // namespace

std::string new_player_id() {
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  // The time as a 128-bit little-endian number, then the process id (32-bit).
  unsigned char seed[20] = {};
  // Widening the signed nanosecond count to 128 bits sign-extends it before its bytes are copied.
  const __int128 wide = nanos;
  std::memcpy(seed, &wide, 16);
  const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
  std::memcpy(seed + 16, &pid, 4);
  const std::uint64_t first = keyed_hash(seed, sizeof seed);
  unsigned char first_bytes[8];
  std::memcpy(first_bytes, &first, 8);
  // The second hash takes the first hash's eight bytes as its input.
  const std::uint64_t second = keyed_hash(first_bytes, sizeof first_bytes);
  std::string id;
  id.reserve(32);
  append_hex16(id, first);
  append_hex16(id, second);
  return id;
}

}  // namespace kavix
