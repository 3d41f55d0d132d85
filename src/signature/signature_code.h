#pragma once
// The signature code: the shareable text form of a Signature, 256 characters of the URL-safe
// base64 alphabet ("A-Z a-z 0-9 - _"), copied with the tag "KXS1·" in front.
//
// The code is 1536 bits, most significant bit first, six to a character: a 4-bit version (1), the
// run number, one 70-bit block per feature (count and five 12-bit quantiles), one 118-bit block
// per skill (runs and eleven 10-bit medians, 0 meaning none), zero fill, and an FNV-1a 32 check
// over the first 251 characters' values; then every character is scrambled with a fixed xorshift
// key stream. The layout is fixed bit for bit: a code written anywhere reads back identically.
//
// Decoding takes any pasted text: it trims it, drops the tag (exact case) with the separators
// after it, and ignores every byte outside the alphabet. It returns a Signature only for a whole
// code (exactly 256 alphabet characters, version 1, matching check) and nothing otherwise,
// never a partial result. Pure.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "signature/signature.h"

namespace kavix {

inline constexpr std::size_t kSignatureCodeChars = 256;
inline constexpr std::string_view kSignatureCodeTag = "KXS1\u00b7";  // six bytes in UTF-8

// The 256 characters, without the tag. Never fails; counts beyond their fields are capped.
std::string encode_signature(const Signature& sig);
std::optional<Signature> decode_signature(std::string_view text);
// One byte to its 6-bit value; none for a byte outside the alphabet.
std::optional<std::uint8_t> signature_symbol_value(unsigned char byte);

}  // namespace kavix
