#pragma once
// The application state: everything the trainer knows while it runs, lent to every page once per
// frame. Main thread only.
//
// For now it holds what the window and the frame tick act on (the settings with the bindings, the
// run flags, the intro clock and the save, quit and fullscreen requests) and the kit's animation
// store; the drills, run, pages and the rest join it as they land.
#include <cstdint>
#include <memory>

#include "input/frame_input.h"
#include "input/keybinds.h"
#include "kit/anim_store.h"
#include "store/settings.h"
#include "store/settings_saver.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

inline constexpr float kIntroLength = 3.64f;  // seconds

struct App {
  Settings settings;                           // settings, bindings and run history
  std::unique_ptr<SettingsSaver> saver;        // writes the settings off the main thread
  bool run_exists = false;                     // a run or its results view is open
  bool run_ended = false;                      // that run has reached its end
  BindAction key_capture = BindAction::None;   // a binding slot waiting for a key
  float intro_t = kIntroLength;                // the intro's clock, seconds
  std::uint64_t seed = 0;                      // the application seed
  bool save_requested = false;                 // save the settings at the end of the frame
  bool quit_requested = false;                 // save and end the program
  bool fullscreen_requested = false;           // toggle the window mode
  bool is_fullscreen = true;                   // the window is in borderless fullscreen
  AnimStore anims;                             // the kit's springs and the control holding the mouse
};

App app_new();
// One frame of the application: update and draw everything into the draw list.
void app_frame(App& app, DrawList& dl, const FrameInput& in);

}  // namespace kavix
