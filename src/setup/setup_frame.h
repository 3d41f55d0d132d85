#pragma once
// One frame of the setup window, and its screenshot scenes.
//
// Normal mode, each redraw: the time step, a fresh draw list with the window's pointer state,
// the screens (setup/setup_screens.h), the render; then the requests the screens left: show and
// focus the window after its first rendered frame, minimise, run the folder picker, and either
// end the loop (quit) or ask for the next redraw.
//
// Screenshot mode (KAVIX_SETUP_SHOT), each loop pass: the named scene is applied, the frame drawn
// while the window stays hidden, and once KAVIX_SETUP_AT seconds have passed the next frame is
// read back, written as a 24-bit BMP and the process ends with 0.
//
// Main thread only.
#include <string_view>

#include "setup/setup_window.h"

namespace kavix {

void setup_frame(SetupWindow& sw, EventLoop& loop);

// Puts the state into the named scene at t seconds since the window started (applied at the
// start of every frame; an unknown name changes nothing):
//   install, same, update        the confirm screen's three forms
//   auto                         a real install started at 0.4 s
//   working, done, failed        the install screens with a fixed step
//   uninstall                    214 saved runs; the data option turned on at 1.2 s
//   uworking, udone, uwhy        the uninstall screens; uwhy with a reason and a note
//   uauto                        a real uninstall started at 0.4 s, finished when done
void apply_setup_scene(SetupApp& app, std::string_view screen, float t);

// The folder picker: on a pick, the install folder becomes the picked folder (with "Kavix"
// appended unless it already is one); a cancel or a failure changes nothing.
void pick_install_folder(SetupApp& app);

}  // namespace kavix
