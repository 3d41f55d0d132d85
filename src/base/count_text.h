#pragma once
// A count and the noun it counts, as the pages write it: "1 run", "0 runs", "12 runs". The one
// rule for every count a text puts before its noun: the noun is singular exactly when the count
// reads 1. Pure.
#include <cstdint>
#include <string>
#include <string_view>

namespace kavix {

// "{n} {one}" when n is 1, else "{n} {many}"; the count a plain integer without separators.
std::string count_text(std::uint64_t n, std::string_view one, std::string_view many);
// The same with the count already written as the text shows it ("1,250" grouped, "1.5" or a
// rounded "1"): "{count} {one}" when it reads 1 (or -1), else "{count} {many}".
std::string count_text(std::string_view count, std::string_view one, std::string_view many);

}  // namespace kavix
