#pragma once
// The random id that tells this player's runs apart: 32 lower-case hexadecimal digits, two
// 64-bit SipHash-1-3 values with keys from the system random source (the first over the time in
// nanoseconds and the process id, the second over the first). Only its randomness matters.
#include <string>

namespace kavix {

std::string new_player_id();

}  // namespace kavix
