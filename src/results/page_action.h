#pragma once
// What the drill page asks the main view to do after a frame.
#include <cstdint>

namespace kavix {

enum class PageAction : std::uint8_t {
  None = 0,
  PlayAgain = 1,  // start the same drill anew
  Back = 2,       // leave the drill
  Watch = 3,      // the replay viewer was opened
  ApplySens = 4,  // take the coach's sensitivity suggestion
  Next = 5,       // the running playlist's next drill, or its end
};

}  // namespace kavix
