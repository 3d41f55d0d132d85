#pragma once
// A run's accuracy as the player reads it, the same on every screen: the value the run line keeps
// (four decimals, rounded from the float as the settings file writes it) as a percentage, its last
// shown digit rounded half up from those four decimals. So a run read back from the file and the
// same run just played show one text: 73 of 74 hits keep 0.9865 and read "98.7%", not "98.6%" on
// one screen and "98.7%" on another. Pure.
//
// It does not format differences between accuracies ("+0.4% vs your average") or shares that no
// run stores (a screen area's hit share): those are plain numbers.
#include <string>

namespace kavix {

// "{:.1}%" (or with `decimals` 0 to 2 places) of accuracy × 100 as stored. Values outside 0..1
// read as the nearest end; a value that is not a number reads "--".
std::string accuracy_text(float accuracy, int decimals = 1);

}  // namespace kavix
