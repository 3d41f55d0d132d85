#pragma once
// Whether a text read from disk is well-formed UTF-8 (no overlong forms, surrogates or values
// past U+10FFFF). Runs of ASCII are skipped eight bytes at a time, so a large, mostly-ASCII file
// is checked at memory speed.
#include <string_view>

namespace kavix {

bool is_valid_utf8(std::string_view text);

}  // namespace kavix
