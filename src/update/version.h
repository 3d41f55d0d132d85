#pragma once
// The program's own version text and the rule that orders version texts.
//
// A version text is read as at most three unsigned 32-bit numbers, split at ".", "-" and "+";
// a piece that is no such number (empty, holding a letter, too large) counts as 0, so "v0.2"
// reads as 0, 2 and "0.1.5-beta" as 0, 1, 5. Lists compare element by element; when one is a
// prefix of the other, the longer one is greater.
//
// This module does not know pre-release or build semantics beyond that reading.
#include <string_view>

namespace kavix {

// The version of this build, the same text in the update check, the uninstall entry, the setup
// window and the feedback body.
inline constexpr std::string_view kVersionText = KAVIX_VERSION;

// True when candidate reads as a strictly greater version than current. Any thread.
bool version_is_newer(std::string_view candidate, std::string_view current);

}  // namespace kavix
