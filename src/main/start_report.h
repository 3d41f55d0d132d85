#pragma once
// The start-up moments a benchmark that started the program reads. With KAVIX_START_REPORT=<file>
// set, the file holds one line "<moment> <ns>" for each moment passed so far, the steady clock
// (CLOCK_MONOTONIC) in nanoseconds at the present of the frame that passed it:
//
//   content  the first frame drawn with the application's content (the intro's first frame)
//   text     the first frame that draws text (the intro's first status line)
//   menu     the first frame the menu runs in (under the opening iris; a key skips the intro there)
//
// The file is rewritten whole as each moment passes. Without the variable nothing is looked at
// after the first call. Main thread.
#include <cstdint>

#include "vantleui-render/draw_list.h"

namespace kavix {

struct StartMoments {
  std::int64_t content_ns = 0;  // 0: not passed yet
  std::int64_t text_ns = 0;
  std::int64_t menu_ns = 0;
};

// Called after each rendered frame with its draw list and whether the menu ran in it.
void note_start_moments(StartMoments& moments, const DrawList& dl, bool menu_ran);

}  // namespace kavix
