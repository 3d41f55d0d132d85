#pragma once
// One frame of the main window, in a fixed order: clocks and UI scale, the input gathered since
// the last frame merged into time order and aged, the application's update-and-draw pass into the
// draw list (emptied, its storage kept from the last frame), the cover-art upload, the render, and then the frame's requests (cursor
// capture, quit, fullscreen, redraw; or, in screenshot mode, the capture and exit).
#include "main/main_window.h"

namespace kavix {

// The frame step the menus animate by is capped, so a stall never jumps a spring or a fade; a
// running drill keeps to the real clock instead (it steps through real_dt in pieces of at most
// this much, up to a second of it: a longer stall is dropped there too).
inline constexpr float kMaxFrameStep = 0.05f;  // seconds

void frame_tick(MainWindow& mw, EventLoop& loop);

// Steps 1-16 of a frame: clocks, click flags, pointer, the window's buffers merged into aged
// samples, keys. Fills `in` and leaves the window's per-frame buffers empty.
void gather_frame_input(MainWindow& mw, Instant now, FrameInput& in);

// Writes the benchmark report to KAVIX_BENCH's path when it is set.
void finish_bench();

}  // namespace kavix
