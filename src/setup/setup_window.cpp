// setup_window - the setup window's life: the state, the event loop, the window's creation, its
// events, and what follows the window.
//
// Sections:
//   [SECTION] creation (resume)
//   [SECTION] window events
//   [SECTION] the window's life
#include "setup/setup_window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/display.h"
#include "platform/display_check.h"
#include "setup/app_icon.h"
#include "setup/setup_frame.h"
#include "setup/setup_screens.h"
#include "setup/uninstall_feedback.h"
#include "sound/audio_thread.h"

namespace kavix {
namespace {

// Writes the message and a newline to standard error and ends the process with code 1; used where
// the window cannot exist at all (no event loop, display, window or renderer).
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

// ---------------------------------------------------------------- [SECTION] creation (resume)

void setup_resumed(SetupWindow& sw, EventLoop& loop) {
  // Resume can arrive more than once; only the first builds the window and renderer, and later
  // ones keep what exists.
  if (sw.window != nullptr) return;
  const WindowAttributes attrs{.title = sw.app.uninstall ? "Remove Kavix" : "Kavix Setup",
                               .fullscreen = false,
                               .width = static_cast<int>(kSetupWidth),
                               .height = static_cast<int>(kSetupHeight),
                               .visible = false,
                               .decorated = false,
                               .resizable = false,
                               .on_primary = true,
                               .dpi_scaled = true};
  std::string why;
  Window* w = window_create(attrs, &why);
  // A failed creation ends the process, so nothing below ever sees a null window.
  if (w == nullptr) fail("create window: " + why);
  set_app_window_icon(*w);
  std::optional<Renderer> r = renderer_create(window_surface_host(*w), &why);
  if (!r) fail(why);
  // Both records get the window only once the renderer also exists.
  sw.window = w;
  loop.window = w;
  sw.renderer = std::move(r);
  // Runs after both are stored, because apply_setup_window_scale does nothing while either is
  // missing.
  apply_setup_window_scale(sw);
  // Screenshot mode polls without waiting, so the about_to_wait callback draws on every turn;
  // otherwise one redraw is asked and the redraw callback draws.
  if (sw.app.shot) loop.poll_continuously = true;
  else loop.redraw_requested = true;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] window events

void apply_setup_window_scale(SetupWindow& sw) {
  if (!sw.window || !sw.renderer) return;
  const float f = window_scale_factor(*sw.window);
  // A zero or negative factor is ignored, and the threshold 2^-23 (about one float step at 1.0)
  // lets only a real change through: renderer scale 1.0 with factor 1.5 sets 1.5, factor 1.0 sets
  // nothing.
  if (f > 0 && std::fabs(f - sw.renderer->scale) >= 1.0f / (1 << 23)) renderer_set_scale(*sw.renderer, f);
}

void setup_window_event(SetupWindow& sw, EventLoop& loop, const WindowEvent& e) {
  // Events before the first resume are dropped, since there is no window to measure or move.
  if (sw.window == nullptr) return;
  SetupApp& app = sw.app;
  switch (e.kind) {
    case WindowEventKind::Resized:
      if (sw.renderer) {
        // A zero or negative size skips the resize but still reapplies the scale.
        if (e.w > 0 && e.h > 0)
          renderer_resize(*sw.renderer, static_cast<std::uint32_t>(e.w), static_cast<std::uint32_t>(e.h));
        apply_setup_window_scale(sw);
      }
      break;
    case WindowEventKind::CloseRequested:
      // The close request does nothing while a worker runs; in every other phase it ends the
      // window as finish_setup does.
      if (app.phase != SetupPhase::Working) finish_setup(app);
      break;
    case WindowEventKind::Key:
      // Releases and auto-repeats are dropped, so each physical press queues one key for the
      // screens.
      if (!e.pressed || e.repeat) break;
      if (e.named == NamedKey::Enter) app.keys.push_back(SetupKey::Enter);
      else if (e.named == NamedKey::Backspace) app.keys.push_back(SetupKey::Backspace);
      else if (e.named == NamedKey::Escape) app.keys.push_back(SetupKey::Escape);
      break;
    case WindowEventKind::Text:
      // Text accumulates here until the frame reads and clears it.
      if (!e.repeat) app.typed += e.text;
      break;
    case WindowEventKind::CursorMoved: {
      // Positions are divided by the scale factor (1 when not positive) into the logical pixels
      // the screens lay out in: x 1640 at factor 2 becomes 820.
      const float f = window_scale_factor(*sw.window);
      const float s = f > 0 ? f : 1.0f;
      app.mouse_x = static_cast<float>(e.x / s);
      app.mouse_y = static_cast<float>(e.y / s);
      break;
    }
    case WindowEventKind::MouseButton:
      // Only button 1 counts as the left button.
      if (e.button != 1) break;
      if (!e.pressed) {
        app.held = false;
        break;
      }
      app.held = true;
      // A press in the top-left drag strip starts a window-manager move and is never a click; held
      // is cleared at once so no control reads it as held.
      if (app.mouse_x < kDragStripRight && app.mouse_y < kDragStripBottom) {
        window_start_move(*sw.window);
        app.held = false;
      } else {
        app.clicked = true;
      }
      break;
    case WindowEventKind::ScaleChanged: apply_setup_window_scale(sw); break;
    default: break;
  }
  // Any case above may have set quit, so the loop is asked to end right after the event instead of
  // after the next frame.
  if (app.quit) loop.exit_requested = true;
}

// ---------------------------------------------------------------- [SECTION] the window's life

void run_setup_window(bool uninstall, const SetupWindowServices& services) {
  // Called first so the animations' origin is fixed before anything else asks for it.
  setup_clock_origin();
  // The kit's controls click and tick: the audio thread must run, as in the trainer.
  start_audio_thread();
  std::string why;
  if (!window_system_start(&why)) fail("create event loop: " + why);

  SetupWindow sw;
  sw.app = new_setup_app(uninstall);
  // A display that could not be opened leaves the window system on a driver that draws nowhere:
  // end with one line, as the game does, instead of showing the window to no one for ever.
  const std::string driver = current_video_driver();
  const DisplayFacts display{.driver = driver,
                             .asked_driver = std::getenv("SDL_VIDEODRIVER"),
                             .display = std::getenv("DISPLAY"),
                             .wayland_display = std::getenv("WAYLAND_DISPLAY"),
                             .screenshot_mode = sw.app.shot.has_value()};
  if (const auto no_display = missing_display(display)) fail("kavix: " + *no_display);
  sw.services = services;
  // Fonts load only when a loader is supplied; without one, fonts stays null.
  if (services.load_fonts) sw.fonts = std::make_unique<FontStore>(services.load_fonts());

  EventLoop loop;
  EventLoopCallbacks cb;
  // The callbacks are captureless lambdas that get the window back from the user pointer; sw lives
  // until run_event_loop returns.
  cb.user = &sw;
  cb.resumed = [](void* u, EventLoop& l) { setup_resumed(*static_cast<SetupWindow*>(u), l); };
  cb.window_event = [](void* u, EventLoop& l, const WindowEvent& e) {
    setup_window_event(*static_cast<SetupWindow*>(u), l, e);
  };
  // Exactly one of these two callbacks draws: about_to_wait in screenshot mode, redraw otherwise.
  cb.about_to_wait = [](void* u, EventLoop& l) {
    auto& s = *static_cast<SetupWindow*>(u);
    if (s.app.shot) setup_frame(s, l);
  };
  cb.redraw = [](void* u, EventLoop& l) {
    auto& s = *static_cast<SetupWindow*>(u);
    if (!s.app.shot) setup_frame(s, l);
  };
  run_event_loop(loop, cb);

  // Hide at once: the feedback request below may take a moment.
  if (sw.window) window_set_visible(*sw.window, false);
  // With send on, the pending feedback goes out after the window is hidden, then the clean-up is
  // scheduled when flagged.
  send_uninstall_feedback(sw.app, true);
  // The renderer was built on the window's surface host, so it is destroyed before the window.
  if (sw.renderer) renderer_destroy(*sw.renderer);
  sw.renderer.reset();
  window_destroy(sw.window);
  sw.window = nullptr;
}

}  // namespace kavix
