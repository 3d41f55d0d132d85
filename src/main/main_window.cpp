// main_window - window creation and the window's event handlers.
//
// Sections:
//   [SECTION] creation (resume)
//   [SECTION] keys and buttons
//   [SECTION] window events
//   [SECTION] loop glue
#include "main/main_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/numbers.h"
#include "input/input_merge.h"
#include "main/fatal.h"
#include "main/frame_tick.h"
#include "main/quit_save.h"
#include "main/screenshot.h"
#include "platform/clipboard.h"
#include "platform/quit_signals.h"
#include "scenes/test_scenes.h"
#include "setup/app_icon.h"

namespace kavix {

// Divides the client height by 1080 and clamps the result, so 720 px gives 0.667 raised to 0.75,
// 2160 px gives 2.0 and a zero height gives 0.75. The renderer's scale and the pointer conversion
// both use this value, so drawing and hit-testing stay in step.
float ui_scale_for_height(int client_height) {
  const float s = static_cast<float>(client_height) / 1080.0f;
  return std::fmin(std::fmax(s, 0.75f), 3.0f);
}

// The fonts may be null here: at start-up they arrive later through fonts_loading, and the first
// frame takes them. Both clocks start now, so the first frame's step and time are measured from
// construction.
MainWindow main_window_new(App app, std::unique_ptr<FontStore> fonts, std::optional<std::string> shot_path,
                           float shot_at) {
  MainWindow mw;
  mw.app = std::move(app);
  mw.fonts = std::move(fonts);
  mw.shot_path = std::move(shot_path);
  // A KAVIX_DEMO value that is not a sheet scene leaves sheet empty, and the application's own
  // frame runs.
  if (const char* demo = std::getenv("KAVIX_DEMO"); demo != nullptr && is_sheet_scene(demo)) mw.sheet = demo;
  mw.shot_at = shot_at;
  mw.last_frame = Clock::now();
  mw.started = Clock::now();
  return mw;
}

namespace {

// The display went away under the program: nothing can be drawn any more, but what the player
// made is saved as a quit saves it. The process ends with code 1 whatever the save did.
void on_display_lost(void* user) {
  // A save that reports 0 still ends the process with 1. _Exit runs no destructors or atexit
  // handlers, so stderr is flushed by hand first.
  const int code = end_with_saves(*static_cast<MainWindow*>(user));
  std::fflush(stderr);
  std::_Exit(std::max(code, 1));
}

// A menu key keeps its place among the text typed so far this frame.
void push_menu_key(MainWindow& mw, MenuKeyCode code, std::uint8_t argument) {
  // The third field is the length of typed_text at that moment, so the menu can place the key
  // among the text: typing "ab" and then Enter gives the Enter an offset of 2.
  mw.menu_keys.push_back({code, argument, static_cast<std::uint32_t>(mw.typed_text.size())});
}

// A snapshot of the run state and of the raw thread's liveness, passed to the gather functions
// that decide whether a press or motion is recorded.
WindowInputGate input_gate(const App& app) {
  return WindowInputGate{.run_exists = run_exists(app), .run_in_progress = run_in_progress(app),
                         .raw_live = derovuvu_live()};
}

// ---------------------------------------------------------------- [SECTION] creation (resume)

void resumed(MainWindow& mw, EventLoop& loop) {
  // Resume can come more than once; only the first call creates the window and the renderer.
  if (mw.window != nullptr) return;
  const bool shot_mode = mw.shot_path.has_value();
  WindowAttributes attrs;
  if (shot_mode) {
    const ShotSize size = parse_shot_size(std::getenv("KAVIX_SHOT_SIZE"));
    // The screenshot window stays hidden; frame_tick shows the window only when there is no shot
    // path.
    attrs = {.title = "Kavix shot", .fullscreen = false, .width = size.width, .height = size.height, .visible = false};
  } else {
    // 1600 x 900 when it leaves fullscreen, or smaller on a display that cannot hold that.
    attrs = {.title = "Kavix", .fullscreen = true, .width = 1600, .height = 900, .visible = false, .fit_display = true};
  }
  std::string why;
  Window* w = window_create(attrs, &why);
  if (w == nullptr) exit_with_message("create window: " + why);
  set_app_window_icon(*w);
  std::optional<Renderer> r = renderer_create(window_surface_host(*w), &why);
  if (!r) exit_with_message(why);
  int cw = 0, ch = 0;
  window_client_size(*w, &cw, &ch);
  renderer_set_scale(*r, ui_scale_for_height(ch));
  // Normal mode presents one cleared frame before showing the window, so it first appears in the
  // background colour. Setting shown stops frame_tick from showing it a second time.
  if (!shot_mode) {
    renderer_present_clear(*r, kClearBackground);
    window_set_visible(*w, true);
    window_focus(*w);
    loop.redraw_requested = true;
    mw.shown = true;
  }
  mw.window = w;
  loop.window = w;
  mw.renderer = std::move(r);
  // The handler keeps the address of mw, so mw must not move while the window exists.
  window_on_display_lost(on_display_lost, &mw);
  if (shot_mode) {
    // Screenshot mode polls without waiting, because its frames are driven from about_to_wait
    // rather than from redraw.
    loop.poll_continuously = true;
  } else {
    start_derovuvu_thread();
  }
}

// ---------------------------------------------------------------- [SECTION] keys and buttons

std::string mouse_button_name(int button) { return "Mouse" + std::to_string(button); }

void on_mouse_button(MainWindow& mw, const WindowEvent& e) {
  // Only buttons 1 to 5 are handled, named Mouse1 to Mouse5; gather_frame_input reads Mouse4 as
  // the back button.
  if (e.button < 1 || e.button > 5) return;  // other buttons are ignored entirely
  const std::string name = mouse_button_name(e.button);
  // Only the left button sets held and clicked; gather_frame_input clears clicked every frame.
  if (e.button == 1) {
    mw.held = e.pressed;
    if (e.pressed) mw.clicked = true;
  }
  track_key(mw, name, e.pressed, false);
  // Only presses become time-stamped input events; a release only updates held_keys.
  if (e.pressed)
    gather_window_press(mw.input_events, name, PressSource::MouseButton, Clock::now(), input_gate(mw.app),
                        mw.app.settings.binds);
}

// Super counts as Control, so either key triggers the shortcuts.
bool ctrl_held(std::uint32_t mods) { return (mods & (modifier::kControl | modifier::kSuper)) != 0; }

// Menu shortcuts outside runs; true when the key was consumed.
bool handle_shortcut(MainWindow& mw, const WindowEvent& e) {
  // Returns false for repeats, releases, anything during a run or a bind capture, and unidentified
  // keys, so on_key goes on to handle them.
  if (!e.pressed || e.repeat || run_exists(mw.app) || mw.app.key_capture != BindAction::None || e.code.empty())
    return false;
  const bool ctrl = ctrl_held(mw.modifiers);
  // "Digit1" to "Digit6" map to pages 0 to 5; for example, Ctrl+Digit3 pushes GoToPage with
  // argument 2.
  if (ctrl && e.code.size() == 6 && e.code.rfind("Digit", 0) == 0 && e.code[5] >= '1' && e.code[5] <= '6') {
    push_menu_key(mw, MenuKeyCode::GoToPage, static_cast<std::uint8_t>(e.code[5] - '1'));
    return true;
  }
  if (ctrl && e.code == "KeyK") {
    push_menu_key(mw, MenuKeyCode::Palette, 0);
    return true;
  }
  if (ctrl && e.code == "KeyZ") {
    push_menu_key(mw, MenuKeyCode::Undo, 0);
    return true;
  }
  if (ctrl && e.code == "KeyA") {
    push_menu_key(mw, MenuKeyCode::SelectAll, 0);
    return true;
  }
  if (ctrl && e.code == "KeyV") {
    // A paste adds the filtered clipboard text to typed_text rather than pushing a menu key.
    // Because the key is consumed, V never enters held_keys.
    mw.typed_text += filter_typed_text(clipboard_get_text());
    return true;
  }
  if ((mw.modifiers & modifier::kAlt) && e.code == "ArrowLeft") {
    push_menu_key(mw, MenuKeyCode::Back, 0);
    return true;
  }
  return false;
}

void on_key(MainWindow& mw, const WindowEvent& e) {
  if (handle_shortcut(mw, e)) return;
  if (!e.code.empty()) {
    track_key(mw, e.code, e.pressed, e.repeat);
    if (!e.pressed) return;
    // Auto-repeat still refreshes the held state but produces no timed press event.
    if (!e.repeat)
      gather_window_press(mw.input_events, e.code, PressSource::Key, Clock::now(), input_gate(mw.app), mw.app.settings.binds);
  } else if (!e.pressed) {
    return;  // a released unidentified key
  }
  if (!e.pressed) return;
  switch (e.named) {
    case NamedKey::Enter:
      // Enter, Escape and Space ignore auto-repeat, while Backspace, Delete and the arrows repeat
      // as long as they are held.
      if (!e.repeat) push_menu_key(mw, MenuKeyCode::Enter, 0);
      break;
    case NamedKey::Escape:
      if (!e.repeat) push_menu_key(mw, MenuKeyCode::Escape, 0);
      break;
    case NamedKey::Backspace: push_menu_key(mw, MenuKeyCode::Backspace, 0); break;
    case NamedKey::Delete: push_menu_key(mw, MenuKeyCode::Delete, 0); break;
    case NamedKey::ArrowUp: push_menu_key(mw, MenuKeyCode::Up, 0); break;
    case NamedKey::ArrowDown: push_menu_key(mw, MenuKeyCode::Down, 0); break;
    case NamedKey::ArrowLeft: push_menu_key(mw, MenuKeyCode::Left, 0); break;
    case NamedKey::ArrowRight: push_menu_key(mw, MenuKeyCode::Right, 0); break;
    case NamedKey::Space:
      if (!e.repeat) push_menu_key(mw, MenuKeyCode::Space, 0);
      break;
    case NamedKey::Other: break;
  }
}

// Text arrives as its own event right after the key press that typed it; it follows that press's
// repeat flag and modifiers.
void on_text(MainWindow& mw, const WindowEvent& e) {
  // Text typed with Control, Alt or Super held is dropped, so Ctrl+A selects everything without
  // also typing "a".
  if (e.repeat) return;
  if (e.modifiers & (modifier::kControl | modifier::kAlt | modifier::kSuper)) return;
  mw.typed_text += e.text;
}

}  // namespace

// A release removes the name, and a press adds it once. A repeat stops after the held update. A
// fresh press is recorded, and then, unless a bind is being captured, its action becomes
// Fullscreen's request or an Action menu key carrying the enum value. Shoot and unbound keys push
// nothing.
void track_key(MainWindow& mw, const std::string& name, bool pressed, bool repeat) {
  if (!pressed) {
    std::erase(mw.held_keys, name);
    return;
  }
  if (std::find(mw.held_keys.begin(), mw.held_keys.end(), name) == mw.held_keys.end()) mw.held_keys.push_back(name);
  if (repeat) return;
  mw.pressed_keys.push_back(name);
  if (mw.app.key_capture != BindAction::None) return;
  const BindAction a = action_for_key(mw.app.settings.binds, name);
  if (a == BindAction::Shoot || a == BindAction::None) return;
  if (a == BindAction::Fullscreen) {
    mw.app.fullscreen_requested = true;
    return;
  }
  push_menu_key(mw, MenuKeyCode::Action, static_cast<std::uint8_t>(a));
}

void set_mouse_capture(MainWindow& mw, bool on) {
  // Does nothing when the state is unchanged or there is no window yet, so frame_tick can call it
  // every frame.
  if (on == mw.captured || mw.window == nullptr) return;
  window_set_cursor_captured(*mw.window, on);
  mw.captured = on;
}

void handle_relative_motion(MainWindow& mw, double dx, double dy) {
  gather_window_motion(mw.input_events, dx, dy, Clock::now(), input_gate(mw.app));
}

// ---------------------------------------------------------------- [SECTION] window events

void handle_window_event(MainWindow& mw, EventLoop& loop, const WindowEvent& e) {
  // Events that arrive before the first resume are ignored.
  if (mw.window == nullptr) return;
  switch (e.kind) {
    case WindowEventKind::Resized:
      if (mw.renderer) {
        // Negative sizes are clamped to 0 before the unsigned cast.
        renderer_resize(*mw.renderer, static_cast<std::uint32_t>(std::max(e.w, 0)),
                        static_cast<std::uint32_t>(std::max(e.h, 0)));
        renderer_set_scale(*mw.renderer, ui_scale_for_height(e.h));
      }
      break;
    case WindowEventKind::CloseRequested: loop.exit_requested = true; break;
    case WindowEventKind::Focused:
      // For Focused, pressed means the window gained the focus. On a loss the capture, the left
      // button, the held keys and the modifiers are dropped, so keys released in another window
      // never stay held.
      mw.focused = e.pressed;
      if (!e.pressed) {
        set_mouse_capture(mw, false);
        mw.held = false;
        mw.held_keys.clear();
        mw.modifiers = 0;
      }
      break;
    case WindowEventKind::Key: on_key(mw, e); break;
    case WindowEventKind::Text: on_text(mw, e); break;
    case WindowEventKind::ModifiersChanged: mw.modifiers = e.modifiers; break;
    case WindowEventKind::CursorMoved: {
      int cw = 0, ch = 0;
      // The pointer is turned into logical pixels with the renderer's scale: x = 1920 in a 2160
      // px-high window gives scale 2 and x = 960.
      window_client_size(*mw.window, &cw, &ch);
      const float s = ui_scale_for_height(ch);
      mw.mouse[0] = static_cast<float>(e.x / s);
      mw.mouse[1] = static_cast<float>(e.y / s);
      break;
    }
    // Wheel lines add up until gather_frame_input takes them and sets the total back to 0.
    case WindowEventKind::Wheel: mw.wheel += e.wheel_lines; break;
    case WindowEventKind::MouseButton: on_mouse_button(mw, e); break;
    case WindowEventKind::ScaleChanged:
      if (mw.renderer) {
        int cw = 0, ch = 0;
        window_client_size(*mw.window, &cw, &ch);
        renderer_set_scale(*mw.renderer, ui_scale_for_height(ch));
      }
      break;
  }
}

// ---------------------------------------------------------------- [SECTION] loop glue

int run_main_window(MainWindow& mw) {
  EventLoop loop;
  EventLoopCallbacks cb;
  cb.user = &mw;
  cb.resumed = [](void* u, EventLoop& l) { resumed(*static_cast<MainWindow*>(u), l); };
  cb.window_event = [](void* u, EventLoop& l, const WindowEvent& e) {
    handle_window_event(*static_cast<MainWindow*>(u), l, e);
  };
  cb.relative_motion = [](void* u, EventLoop&, double dx, double dy) {
    handle_relative_motion(*static_cast<MainWindow*>(u), dx, dy);
  };
  cb.about_to_wait = [](void* u, EventLoop& l) {
    auto& m = *static_cast<MainWindow*>(u);
    // A quit signal ends the loop as the Quit item does; the saves follow below.
    if (quit_signal() != 0) {
      l.exit_requested = true;
      return;
    }
    // Screenshot mode ticks here and normal mode ticks in redraw, so each mode has exactly one
    // path that draws frames.
    if (m.shot_path && m.window) frame_tick(m, l);
  };
  cb.redraw = [](void* u, EventLoop& l) {
    auto& m = *static_cast<MainWindow*>(u);
    if (!m.shot_path) frame_tick(m, l);
  };
  run_event_loop(loop, cb);
  // Whatever way the loop ended (the Quit item, the window closed or destroyed by another program,
  // a quit signal), every save that was asked for reaches the file; runs that still cannot be saved
  // are named on the way out.
  mw.exit_code = end_with_saves(mw);
  if (mw.renderer) renderer_destroy(*mw.renderer);
  mw.renderer.reset();
  window_destroy(mw.window);
  mw.window = nullptr;
  return mw.exit_code;
}

}  // namespace kavix
