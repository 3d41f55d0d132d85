// Sections:
//   alphabet and key stream
//   bits            the 256 symbols as a most-significant-first bit string
//   quantising      feature values to 12-bit quantiles and 10-bit medians and back
//   encode / decode
#include "signature/signature_code.h"

#include <array>
#include <cmath>
#include <limits>

#include "base/base64url.h"
#include "base/text_filters.h"
#include "store/feature_range.h"

namespace kavix {

namespace {


constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kBits = kSignatureCodeChars * 6;  // 1536
constexpr std::size_t kCheckAt = 1504;                  // the check fills the last 32 bits
constexpr std::size_t kHashedSymbols = 251;             // symbols 0..250, the last without its check bits
constexpr std::uint32_t kMaxRunCount = 4095;            // 12 bits
constexpr std::uint32_t kMaxFeatureCount = 1023;        // 10 bits
constexpr std::uint32_t kMaxSkillRuns = 255;            // 8 bits
constexpr float kQuantileSteps = 4095.0f;               // 12-bit quantiles 0..4095
constexpr float kMedianSteps = 1022.0f;                 // 10-bit medians 1..1023, 0 = none
// The scramble's seed. Every code ever shared depends on it: never change it.
constexpr std::uint64_t kScrambleSeed = 0x6b78733173696721ull;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using Symbols = std::array<std::uint8_t, kSignatureCodeChars>;

// XORs every symbol with the top six bits of a xorshift64 stream; its own inverse.
void scramble(Symbols& symbols) {
  std::uint64_t x = kScrambleSeed;
  for (std::uint8_t& s : symbols) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    s ^= static_cast<std::uint8_t>(x >> 58);
  }
}

std::uint32_t hash_symbols(const Symbols& symbols) {
  std::uint32_t h = 0x811c9dc5u;
  for (std::size_t i = 0; i < kHashedSymbols; ++i) {
    // Symbol 250 is hashed with its two check bits as zero.
    const std::uint8_t b = i + 1 == kHashedSymbols ? (symbols[i] & 0x3c) : symbols[i];
    h = (h ^ b) * 16777619u;
  }
  return h;
}

// ---------------------------------------------------------------- [SECTION] bits

struct BitWriter {
  Symbols symbols{};
  std::size_t at = 0;

  void put(std::uint32_t value, std::size_t width) {
    for (std::size_t b = width; b-- > 0;) {
      const auto bit = static_cast<std::uint8_t>((value >> b) & 1u);
      symbols[at / 6] = static_cast<std::uint8_t>(symbols[at / 6] | (bit << (5 - at % 6)));
      ++at;
    }
  }
};

struct BitReader {
  const Symbols& symbols;
  std::size_t at = 0;

  std::uint32_t take(std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t b = 0; b < width; ++b) {
      value = (value << 1) | ((symbols[at / 6] >> (5 - at % 6)) & 1u);
      ++at;
    }
    return value;
  }
};

// ---------------------------------------------------------------- [SECTION] quantising

std::uint32_t quantise(float v, const FeatureRange& r, float steps) {
  if (!std::isfinite(v)) return 0;
  const float t = std::fmin(std::fmax((v - r.low) / (r.high - r.low), 0.0f), 1.0f);
  return static_cast<std::uint32_t>(std::round(t * steps));
}

std::uint32_t quantise_quantile(float v, const FeatureRange& r) { return quantise(v, r, kQuantileSteps); }

std::uint32_t quantise_median(float v, const FeatureRange& r) {
  return std::isfinite(v) ? quantise(v, r, kMedianSteps) + 1 : 0;
}

float dequantise_quantile(std::uint32_t q, const FeatureRange& r) {
  return static_cast<float>(q) * (r.high - r.low) / kQuantileSteps + r.low;
}

float dequantise_median(std::uint32_t q, const FeatureRange& r) {
  if (q == 0) return kNaN;
  return static_cast<float>(q - 1) * (r.high - r.low) / kMedianSteps + r.low;
}

// ---------------------------------------------------------------- [SECTION] decode helpers

bool is_ascii_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Byte length of the Unicode white space character that ends (at_end) or starts the text; 0
// when there is none. Covers every White_Space character: the ASCII ones, U+0085, U+00A0,
// U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
std::size_t white_space_length(std::string_view t, bool at_end) {
  auto matches = [&](std::size_t len, auto&& test) {
    if (t.size() < len) return false;
    const std::string_view s = at_end ? t.substr(t.size() - len) : t.substr(0, len);
    return test(reinterpret_cast<const unsigned char*>(s.data()));
  };
  if (matches(1, [](const unsigned char* b) { return is_ascii_space(b[0]); })) return 1;
  if (matches(2, [](const unsigned char* b) { return b[0] == 0xc2 && (b[1] == 0x85 || b[1] == 0xa0); })) return 2;
  const bool three = matches(3, [](const unsigned char* b) {
    if (b[0] == 0xe1) return b[1] == 0x9a && b[2] == 0x80;
    if (b[0] == 0xe3) return b[1] == 0x80 && b[2] == 0x80;
    if (b[0] != 0xe2) return false;
    if (b[1] == 0x80) return b[2] <= 0x8a || b[2] == 0xa8 || b[2] == 0xa9 || b[2] == 0xaf;
    return b[1] == 0x81 && b[2] == 0x9f;
  });
  return three ? 3 : 0;
}

std::string_view trim_white_space(std::string_view t) {
  while (const std::size_t n = white_space_length(t, false)) t.remove_prefix(n);
  while (const std::size_t n = white_space_length(t, true)) t.remove_suffix(n);
  return t;
}

// Drops the tag's letters (exact case) and the spaces, '.', ':' and '·' after them.
std::string_view drop_tag(std::string_view t) {
  constexpr std::string_view kLetters = "KXS1";
  constexpr std::string_view kMiddleDot = "\u00b7";
  if (!t.starts_with(kLetters)) return t;
  t.remove_prefix(kLetters.size());
  for (;;) {
    if (t.starts_with(' ') || t.starts_with('.') || t.starts_with(':')) {
      t.remove_prefix(1);
    } else if (t.starts_with(kMiddleDot)) {
      t.remove_prefix(kMiddleDot.size());
    } else {
      return t;
    }
  }
}

}  // namespace

std::optional<std::uint8_t> signature_symbol_value(unsigned char byte) { return base64url_value(byte); }

std::string encode_signature(const Signature& sig) {
  BitWriter w;
  w.put(kVersion, 4);
  w.put(std::min(sig.run_count, kMaxRunCount), 12);
  for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
    w.put(std::min(sig.counts[i], kMaxFeatureCount), 10);
    for (float q : sig.quantiles[i]) w.put(quantise_quantile(q, kFeatureRanges[i]), 12);
  }
  for (const SignatureSkill& skill : sig.skills) {
    w.put(std::min(skill.runs, kMaxSkillRuns), 8);
    for (std::size_t i = 0; i < kAimFeatureCount; ++i) w.put(quantise_median(skill.medians[i], kFeatureRanges[i]), 10);
  }
  w.put(0, kCheckAt - w.at);  // zero fill
  w.put(hash_symbols(w.symbols), 32);
  static_assert(kCheckAt + 32 == kBits);

  scramble(w.symbols);
  return sixbits_to_base64url(w.symbols);
}

std::optional<Signature> decode_signature(std::string_view text) {
  text = drop_tag(trim_white_space(text));
  Symbols symbols{};
  std::size_t kept = 0;
  for (const char c : text) {
    const auto value = signature_symbol_value(static_cast<unsigned char>(c));
    if (!value) continue;
    if (kept == kSignatureCodeChars) return std::nullopt;  // too many to be one code
    symbols[kept++] = *value;
  }
  if (kept != kSignatureCodeChars) return std::nullopt;
  scramble(symbols);

  BitReader r{symbols};
  if (r.take(4) != kVersion) return std::nullopt;
  Signature sig;
  sig.run_count = r.take(12);
  for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
    sig.counts[i] = r.take(10);
    for (float& q : sig.quantiles[i]) {
      const std::uint32_t bits = r.take(12);
      q = sig.counts[i] == 0 ? kNaN : dequantise_quantile(bits, kFeatureRanges[i]);
    }
  }
  for (SignatureSkill& skill : sig.skills) {
    skill.runs = r.take(8);
    for (std::size_t i = 0; i < kAimFeatureCount; ++i) skill.medians[i] = dequantise_median(r.take(10), kFeatureRanges[i]);
  }
  BitReader check{symbols, kCheckAt};
  if (check.take(32) != hash_symbols(symbols)) return std::nullopt;
  return sig;
}

}  // namespace kavix
