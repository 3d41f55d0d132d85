#pragma once
// A count and the noun it counts, as the pages write it: "1 run", "0 runs", "12 runs". The count
// is a plain integer without separators. Pure.
#include <cstdint>
#include <string>
#include <string_view>

namespace kavix {

// "{n} {one}" when n is 1, else "{n} {many}".
std::string count_text(std::uint64_t n, std::string_view one, std::string_view many);

}  // namespace kavix
