#pragma once
// The built-in drills text: the library of 64 drills in six skill sections, with its comment
// header that explains every key. It is written as drills.cfg when the file is missing, replaces
// a first-version file, stands in whenever the file cannot be used, and is the source of the
// built-in fingerprints. 16,676 bytes of UTF-8 in 746 lines, each ending with a line feed.
//
// This module only holds the text; drills_file.h reads it.
#include <string_view>

namespace kavix {

std::string_view builtin_drills_text();

}  // namespace kavix
