// setup_frame - one frame of the setup window, its screenshot scenes and the folder picker.
#include "setup/setup_frame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "kit/widget_behaviour.h"
#include "platform/files.h"
#include "platform/folder_picker.h"
#include "setup/install_steps.h"
#include "setup/setup_screens.h"
#include "setup/uninstall_feedback.h"
#include "update/install_folder.h"
#include "update/version.h"

namespace kavix {
namespace {

// dt is capped at this before the screens animate, so a frame after a long gap moves animations on
// by at most 0.05 s.
constexpr float kMaxSetupStep = 0.05f;  // seconds

float seconds_since(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  // Equal times, or a "to" earlier than "from", count as zero.
  return to <= from ? 0.0f : std::chrono::duration<float>(to - from).count();
}

// Screenshot mode after the render: write a captured frame and end the process, or ask for the
// capture once the delay has passed.
void screenshot_step(SetupWindow& sw, float t) {
  Renderer& r = *sw.renderer;
  // This branch runs once a requested capture has been read back. Until then the code below keeps
  // asking for one.
  if (r.capture_pixels) {
    // Without an encoder no file is written, but the feedback is still sent and the process still
    // ends.
    if (sw.services.encode_bmp) {
      const std::vector<std::uint8_t> bmp = sw.services.encode_bmp(r.capture_width, r.capture_height,
                                                                   r.capture_pixels->data());
      write_file_atomic(sw.app.shot->path, std::string_view(reinterpret_cast<const char*>(bmp.data()), bmp.size()));
    }
    send_uninstall_feedback(sw.app, false);
    // Flushes every C stream, because _Exit skips the flushing a normal exit does.
    std::fflush(nullptr);
    // Workers of the "auto" scenes may still run: end here rather than unwind under them.
    std::_Exit(0);
  }
  if (t >= sw.app.shot->delay) r.capture_requested = true;
}

}  // namespace

void apply_setup_scene(SetupApp& app, std::string_view screen, float t) {
  const auto install_labels = install_step_labels();
  const auto uninstall_labels = uninstall_step_labels(false);
  if (screen == "install") {
    app.installed_version.reset();
  } else if (screen == "same") {
    app.installed_version = std::string(kVersionText);
  } else if (screen == "update") {
    app.installed_version = "0.0.9";
  } else if (screen == "auto") {
    if (t > 0.4f && app.phase == SetupPhase::Confirm) start_setup_worker(app);
  } else if (screen == "working") {
    // Each fixed scene is put in only while the phase differs from the scene's, so its state is
    // set once and not reset every frame.
    if (app.phase != SetupPhase::Working) {
      app.installed_version.reset();
      set_setup_phase(app, SetupPhase::Working);
      set_scene_steps(app, 1, install_labels);
    }
  } else if (screen == "done") {
    if (app.phase != SetupPhase::Done) {
      app.installed_version.reset();
      set_scene_steps(app, 3, install_labels);
      set_setup_phase(app, SetupPhase::Done);
    }
  } else if (screen == "failed") {
    if (app.phase != SetupPhase::Failed) {
      set_scene_steps(app, 0, install_labels);
      // permission_denied carries EACCES, so this scene shows the "wouldn't let Kavix write"
      // sentence.
      set_setup_phase(app, SetupPhase::Failed,
                      copy_error_message(std::make_error_code(std::errc::permission_denied), "/opt/Kavix"));
    }
  } else if (screen == "uninstall") {
    // Set every frame, so the uninstall confirm always shows 214 runs whatever a survey found.
    app.saved_runs = 214;
    if (t > 1.2f) app.delete_user_data = true;
  } else if (screen == "uworking") {
    if (app.phase != SetupPhase::Working) {
      set_setup_phase(app, SetupPhase::Working);
      set_scene_steps(app, 2, uninstall_labels);
    }
  } else if (screen == "udone") {
    if (app.phase != SetupPhase::Done) {
      set_scene_steps(app, 3, uninstall_labels);
      set_setup_phase(app, SetupPhase::Done);
    }
  } else if (screen == "uwhy") {
    if (app.phase != SetupPhase::Done) {
      set_scene_steps(app, 3, uninstall_labels);
      set_setup_phase(app, SetupPhase::Done);
      app.reason = 2;
      app.note = "needs valorant sens and a 1v1 duel mode";
    }
  } else if (screen == "uauto") {
    if (t > 0.4f && app.phase == SetupPhase::Confirm) start_setup_worker(app);
    // The quit check lets finish_setup run only once after the real uninstall is done.
    if (app.phase == SetupPhase::Done && !app.quit) finish_setup(app);
  }
}

void pick_install_folder(SetupApp& app) {
  // A cancel or a failure gives no path and leaves install_folder as it was.
  if (auto picked = pick_folder("Pick where Kavix goes")) app.install_folder = install_dir_from_pick(*picked);
}

void setup_frame(SetupWindow& sw, EventLoop& loop) {
  // Without a window nothing is drawn and neither a redraw nor an exit is asked of the loop.
  if (sw.window == nullptr) return;
  SetupApp& app = sw.app;
  const auto now = std::chrono::steady_clock::now();
  const float dt = seconds_since(app.last_frame, now);
  app.last_frame = now;
  apply_setup_window_scale(sw);
  const float t = seconds_since(app.started, now);
  // The scene goes in before drawing, so this frame already shows it.
  if (app.shot) apply_setup_scene(app, app.shot->screen, t);

  const float scale = sw.renderer ? sw.renderer->scale : 1.0f;
  if (sw.fonts) font_store_begin_frame(*sw.fonts, scale);
  DrawList& dl = sw.draw_list;
  reset_draw_list(dl);
  dl.measurer = sw.fonts.get();
  dl.mouse[0] = app.mouse_x;
  dl.mouse[1] = app.mouse_y;
  dl.clicked = app.clicked;
  dl.held = app.held;
  // Clicks, keys and typed text are taken out of app here, so each is handled in exactly one
  // frame. held stays as it is until a release arrives.
  app.clicked = false;
  std::vector<SetupKey> keys;
  keys.swap(app.keys);
  std::string typed;
  typed.swap(app.typed);

  begin_widget_frame(app.anims);
  draw_setup_screen(app, dl, std::fmin(dt, kMaxSetupStep), keys, typed);

  if (sw.renderer) {
    GlyphAtlasRef atlas;
    // Without fonts the atlas stays default-constructed.
    if (sw.fonts) atlas = {sw.fonts->atlas.data(), &sw.fonts->dirty, sw.fonts->dirty_rows, sw.fonts->rows_used};
    renderer_render(*sw.renderer, dl.cmds, kClearBackground, atlas);
  }

  // In screenshot mode the window is never shown, and neither an exit nor a redraw is asked for
  // here.
  if (app.shot) {
    if (sw.renderer) screenshot_step(sw, t);
    return;
  }
  // Shown and focused only after a frame has been rendered, so the window first appears with
  // content.
  if (!window_visible(*sw.window)) {
    window_set_visible(*sw.window, true);
    window_focus(*sw.window);
  }
  if (app.minimize_requested) {
    app.minimize_requested = false;
    window_minimize(*sw.window);
  }
  // The picker runs after the render, outside the screen code that asked for it.
  if (app.pick_folder_requested) {
    app.pick_folder_requested = false;
    pick_install_folder(app);
    app.held = false;  // the release that closed the picker never reaches the window
  }
  // Asking for the next redraw every frame keeps animations and worker progress updating.
  if (app.quit) loop.exit_requested = true;
  else loop.redraw_requested = true;
}

}  // namespace kavix
