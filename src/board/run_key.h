#pragma once
// The run key of a posted run: 32 lower-case hexadecimal digits that name one finished run, so
// that the API host can take a resent post as the same run (it goes as "Idempotency-Key" and
// as "key" in the body).
//
// Two 64-bit SipHash-1-3 digests with both keys zero, each written as 16 digits, first then
// second. A text adds its UTF-8 bytes and one 0xFF byte; an integer its little-endian bytes.
//   first:  account id, drill, score (i64), hits (u32), misses (u32), finish time (u64)
//   second: finish time, misses, hits, score, drill, account id, then the program's own
//           five-byte text "kavix"
// The same run data in the same second gives the same key; it is not secret.
#include <cstdint>
#include <string>
#include <string_view>

namespace kavix {

struct RunKeyInput {
  std::string_view uid;    // the account id
  std::string_view drill;  // the drill's name
  std::int64_t score = 0;
  std::uint32_t hits = 0;
  std::uint32_t misses = 0;  // misses plus escapes
  std::uint64_t now = 0;     // finish time, Unix seconds
};

std::string run_key(const RunKeyInput& run);

// SipHash-1-3 of the bytes with both 64-bit keys zero. Any thread.
std::uint64_t siphash13_zero_key(std::string_view bytes);

}  // namespace kavix
