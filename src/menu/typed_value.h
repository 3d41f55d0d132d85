#pragma once
// The sensitivity or DPI the player types into the Settings page's sentence: how an edit starts
// (the value as shown, all of it selected, so typing replaces it), how it is dropped, and how it
// ends in the settings. The menu frame applies the frame's typing to it (main_view.cpp).
//
//   click into the value   the value as shown, selected; a click into the other one commits first
//   typing                 digits and "." (8 at most); the first one replaces a selection
//   Enter, a click, a page change, a drill or finder start   commit_typed_value
//   Escape                 drop_typed_value: the stored value stays, nothing is said
//
// A committed text that is not stored says why in the toast, so nothing typed goes without a word.
// Main thread.
#include <string>

#include "menu/app.h"

namespace kavix {

// Starts typing into kind's value from text, all of it selected; a value being typed is
// committed first.
void start_typed_value(App& app, TypedKind kind, std::string text);

// Ends the typing without storing anything.
void drop_typed_value(App& app);

// Ends the typing: the sensitivity is taken when 0 < v < 100, the DPI (rounded) when
// 50 <= v <= 32,000. A text that parses asks for a save whether or not it was taken; one that is
// out of range, or is not a number, leaves the stored value and says so in the toast. Nothing
// while no value is being typed.
void commit_typed_value(App& app);

}  // namespace kavix
