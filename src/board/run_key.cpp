/*
 * Builds the run key by writing the run's fields twice, in opposite orders, into two byte strings,
 * then hashing each string with SipHash-1-3 through the OpenSSL EVP_MAC interface. add_text and
 * add_int do the writing, siphash13_zero_key turns each string into a 64-bit value, and
 * append_hex16 writes each value as 16 hexadecimal digits, for 32 characters in all. The result
 * depends only on the field bytes, so the same run data gives the same key on every call and every
 * thread.
 */
#include "board/run_key.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstring>

namespace kavix {
namespace {

constexpr std::string_view kOwnText = "kavix";  // five bytes mixed into the second digest

// The 0xFF terminator keeps neighbouring texts apart: uid "ab" with drill "c" and uid "a" with
// drill "bc" give different bytes. 0xFF never occurs in UTF-8, so it cannot be mistaken for part
// of a text.
void add_text(std::string& out, std::string_view text) {
  out.append(text);
  out.push_back('\xff');
}

template <class Int>
void add_int(std::string& out, Int v) {
  // Casting to the unsigned type first makes each right shift logical, so a score of -1 writes
  // eight 0xff bytes, least significant first.
  auto u = static_cast<std::make_unsigned_t<Int>>(v);
  for (std::size_t i = 0; i < sizeof(Int); ++i) {
    out.push_back(static_cast<char>(u & 0xff));
    u = static_cast<decltype(u)>(u >> 8);
  }
}

void append_hex16(std::string& out, std::uint64_t v) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Writes the most significant nibble first and keeps leading zeros, so the output is always 16
  // digits: 0x1f gives fourteen '0' then "1f".
  for (int shift = 60; shift >= 0; shift -= 4) out.push_back(kDigits[(v >> shift) & 15]);
}

}  // namespace

std::uint64_t siphash13_zero_key(std::string_view bytes) {
  static constexpr unsigned char kZeroKey[16] = {};
  // Any failure (no SIPHASH provider, or init, update or final failing, or a digest that is not 8
  // bytes long) leaves 0 as the result. A caller cannot tell this apart from a real digest of 0.
  std::uint64_t out = 0;
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
  EVP_MAC_CTX* ctx = mac != nullptr ? EVP_MAC_CTX_new(mac) : nullptr;
  if (ctx != nullptr) {
    // A size of 8 asks for the 64-bit output. One compression round and three finalization rounds
    // make this SipHash-1-3 rather than the usual 2-4.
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
    if (EVP_MAC_init(ctx, kZeroKey, sizeof kZeroKey, params) == 1 &&
        EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1 &&
        EVP_MAC_final(ctx, digest, &digest_len, sizeof digest) == 1 && digest_len == 8) {
      // Rebuilds the 64-bit value from bytes stored least significant first: digest {0x01, 0, 0,
      // 0, 0, 0, 0, 0} gives 1.
      for (int i = 7; i >= 0; --i) out = (out << 8) | digest[i];  // the digest is little-endian
    }
  }
  // Both objects are freed on every path, including when the fetch or the context creation failed.
  // The OpenSSL free functions do nothing when given null.
  EVP_MAC_CTX_free(ctx);
  EVP_MAC_free(mac);
  return out;
}

std::string run_key(const RunKeyInput& run) {
  std::string first;
  add_text(first, run.uid);
  add_text(first, run.drill);
  add_int(first, run.score);
  add_int(first, run.hits);
  add_int(first, run.misses);
  add_int(first, run.now);

  // Reversing the field order and adding the fixed text makes this digest differ from the first
  // one for the same run, so the two halves are not copies.
  std::string second;
  add_int(second, run.now);
  add_int(second, run.misses);
  add_int(second, run.hits);
  add_int(second, run.score);
  add_text(second, run.drill);
  add_text(second, run.uid);
  add_text(second, kOwnText);

  std::string key;
  // The two 16-digit halves exactly fill the 32 reserved characters.
  key.reserve(32);
  append_hex16(key, siphash13_zero_key(first));
  append_hex16(key, siphash13_zero_key(second));
  return key;
}

}  // namespace kavix
