// window - SDL2 glue: the window, its GL context, event translation, the loop, presentation pace.
//
// Sections:
//   [SECTION] window and context
//   [SECTION] presentation pace
//   [SECTION] event translation
//   [SECTION] loop
#include "vantleui-window/window_sdl.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

#include "vantleui-window/display_dpi.h"

namespace kavix {

// ---------------------------------------------------------------- [SECTION] window and context

namespace {

bool make_current(void* user) {
  auto* w = static_cast<Window*>(user);
  return SDL_GL_MakeCurrent(w->sdl, w->gl) == 0;
}

void drawable_size(void* user, int* width, int* height) {
  auto* w = static_cast<Window*>(user);
  SDL_GL_GetDrawableSize(w->sdl, width, height);
}

// The display under the pointer: "the current monitor" at start-up.
int display_under_pointer() {
  int mx = 0, my = 0;
  SDL_GetGlobalMouseState(&mx, &my);
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) == 0 && mx >= b.x && mx < b.x + b.w && my >= b.y && my < b.y + b.h) return i;
  }
  return 0;
}

// The windowed rectangle of a fit_display window of inner size width x height on `display`, whose
// window manager frames it with `frame` (top, left, bottom, right; zeros without one): that size
// where the display's usable area holds it with its frame, else each side too long shrunk to what
// the area holds; centred in the usable area. The sides shrink apart, not in proportion: a page
// lays itself out for any width at the scale its height gives, and a 4:3 display keeps its height.
SDL_Rect fitted_rect(int display, int width, int height, const int frame[4]) {
  SDL_Rect area{0, 0, 0, 0};  // the whole display where the window system names no usable area
  if (SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0)
    return {SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display), width, height};
  const int room_w = std::max(1, area.w - frame[1] - frame[3]);
  const int room_h = std::max(1, area.h - frame[0] - frame[2]);
  const int w = std::min(width, room_w), h = std::min(height, room_h);
  const int x = area.x + frame[1] + (room_w - w) / 2;
  const int y = area.y + frame[0] + (room_h - h) / 2;
  return {x, y, w, h};
}

// Whether the window with its frame lies inside the usable area of `display`.
bool inside_usable_area(int display, const SDL_Rect& r, const int frame[4]) {
  SDL_Rect area{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(display, &area) != 0) return true;  // nothing to measure against
  return r.x - frame[1] >= area.x && r.y - frame[0] >= area.y && r.x + r.w + frame[3] <= area.x + area.w &&
         r.y + r.h + frame[2] <= area.y + area.h;
}

// The frame a window manager draws around the window (top, left, bottom, right), zeros when there
// is none or it is not known yet.
void frame_of(SDL_Window* w, int frame[4]) {
  if (SDL_GetWindowBordersSize(w, &frame[0], &frame[1], &frame[2], &frame[3]) != 0)
    frame[0] = frame[1] = frame[2] = frame[3] = 0;
}

int window_display(SDL_Window* w) {
  const int display = SDL_GetWindowDisplayIndex(w);
  return display < 0 ? 0 : display;
}

void present(void* user);
bool set_vsync(void* user, bool on);

}  // namespace

bool window_system_start(std::string* error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // Load the GL library once for the whole run, so windows made and closed later (the setup
  // window, tests) reuse it instead of loading and unloading the driver each time.
  SDL_GL_LoadLibrary(nullptr);
  return true;
}

void window_system_stop() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }

Window* window_create(const WindowAttributes& attrs, std::string* error) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= attrs.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (attrs.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (!attrs.decorated) flags |= SDL_WINDOW_BORDERLESS;
  const int display = attrs.on_primary ? 0 : display_under_pointer();
  // X11 windows have no scale of their own: a dpi_scaled one is made that much larger (each side
  // truncated) and reports the scale. Other drivers scale through the drawable, as SDL gives it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const float dpi_scale = attrs.dpi_scaled && driver != nullptr && std::string_view(driver) == "x11"
                              ? x11_display_dpi_scale()
                              : 1.0f;
  const int width = static_cast<int>(static_cast<float>(attrs.width) * dpi_scale);
  const int height = static_cast<int>(static_cast<float>(attrs.height) * dpi_scale);
  const int no_frame[4] = {0, 0, 0, 0};  // a window manager's frame is known once the window shows
  const SDL_Rect at = attrs.fit_display ? fitted_rect(display, width, height, no_frame)
                                        : SDL_Rect{SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                                   SDL_WINDOWPOS_CENTERED_DISPLAY(display), width, height};
  SDL_Window* sdl = SDL_CreateWindow(attrs.title, at.x, at.y, at.w, at.h, flags);
  if (sdl == nullptr) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_GLContext gl = SDL_GL_CreateContext(sdl);
  if (gl == nullptr) {
    if (error) *error = std::string("OpenGL 3.3 is not available: ") + SDL_GetError();
    SDL_DestroyWindow(sdl);
    return nullptr;
  }
  auto* w = new Window;
  w->sdl = sdl;
  w->gl = gl;
  w->dpi_scale = dpi_scale;
  if (attrs.fit_display) {
    w->fit_width = width;
    w->fit_height = height;
  }
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) w->refresh_hz = mode.refresh_rate;
  watch_for_destruction(*w);
  SDL_StartTextInput();
  if (attrs.fullscreen) window_set_fullscreen(*w, true);
  return w;
}

void window_set_icon(Window& w, int width, int height, const std::uint8_t* rgba) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                         width * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(w.sdl, icon);
  SDL_FreeSurface(icon);
}

void window_destroy(Window* w) {
  if (w == nullptr) return;
  SDL_GL_DeleteContext(w->gl);
  // SDL hides a window it thinks shown before destroying it and waits for the X server to report
  // it unmapped, which a window already gone never is. One destroyed while shown was unmapped
  // first and SDL has seen that; should SDL still think it shown, it is left to SDL rather than
  // waited on forever.
  if (!w->destroyed || (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_SHOWN) == 0) SDL_DestroyWindow(w->sdl);
  forget_destroyed(*w);
  delete w;
}

gpu::SurfaceHost window_surface_host(Window& w) {
  gpu::SurfaceHost h;
  h.user = &w;
  h.make_current = make_current;
  h.present = present;
  h.drawable_size = drawable_size;
  h.set_vsync = set_vsync;
  h.default_framebuffer = 0;
  return h;
}

void window_client_size(const Window& w, int* width, int* height) { SDL_GL_GetDrawableSize(w.sdl, width, height); }

void window_set_visible(Window& w, bool visible) {
  if (w.destroyed) return;  // SDL would wait for a (un)mapping that never comes
  if (visible) {
    SDL_ShowWindow(w.sdl);
  } else {
    SDL_HideWindow(w.sdl);
  }
}

void window_focus(Window& w) { SDL_RaiseWindow(w.sdl); }

bool window_visible(const Window& w) { return (SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_SHOWN) != 0; }

void window_minimize(Window& w) { SDL_MinimizeWindow(w.sdl); }

float window_scale_factor(const Window& w) {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(w.sdl, &ww, &wh);
  SDL_GL_GetDrawableSize(w.sdl, &dw, &dh);
  if (ww <= 0 || dw <= 0) return 0;
  return static_cast<float>(dw) / static_cast<float>(ww) * w.dpi_scale;
}

// Borderless fullscreen on the window's display. With a window manager SDL asks it; without one
// the window drops its border and covers the display's bounds itself.
void window_set_fullscreen(Window& w, bool fullscreen) {
  if (w.destroyed) return;  // SDL would wait for the window to show again
  if (window_manager_running(w.sdl)) {
    SDL_SetWindowFullscreen(w.sdl, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // The manager puts the window back where it was made, its frame unknown then: once the frame
    // shows, the loop checks that the framed window lies inside the usable area (fit_framed_window).
    w.fit_framed = !fullscreen && w.fit_width > 0;
    return;
  }
  if (fullscreen == w.own_fullscreen) return;
  const int display = window_display(w.sdl);
  if (fullscreen) {
    SDL_GetWindowPosition(w.sdl, &w.windowed_rect.x, &w.windowed_rect.y);
    SDL_GetWindowSize(w.sdl, &w.windowed_rect.w, &w.windowed_rect.h);
    SDL_Rect b{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(display, &b) != 0) return;
    SDL_SetWindowBordered(w.sdl, SDL_FALSE);
    SDL_SetWindowPosition(w.sdl, b.x, b.y);
    SDL_SetWindowSize(w.sdl, b.w, b.h);
  } else {
    SDL_Rect r = w.windowed_rect;
    const int no_frame[4] = {0, 0, 0, 0};
    if (w.fit_width > 0 && !inside_usable_area(display, r, no_frame))
      r = fitted_rect(display, w.fit_width, w.fit_height, no_frame);
    SDL_SetWindowBordered(w.sdl, SDL_TRUE);
    SDL_SetWindowSize(w.sdl, r.w, r.h);
    SDL_SetWindowPosition(w.sdl, r.x, r.y);
  }
  w.own_fullscreen = fullscreen;
}

namespace {

// A fit_display window that left fullscreen under a window manager: once the manager has framed it
// (its frame extents known), the framed window must lie inside the usable area, or it is fitted
// again with that frame. Called by the loop after every pass of events; nothing to do otherwise.
void fit_framed_window(Window& w) {
  if (!w.fit_framed || w.destroyed) return;
  int frame[4];
  frame_of(w.sdl, frame);
  if (frame[0] == 0 && frame[1] == 0 && frame[2] == 0 && frame[3] == 0) return;  // not framed yet
  w.fit_framed = false;
  SDL_Rect r{0, 0, 0, 0};
  SDL_GetWindowPosition(w.sdl, &r.x, &r.y);
  SDL_GetWindowSize(w.sdl, &r.w, &r.h);
  const int display = window_display(w.sdl);
  if (inside_usable_area(display, r, frame)) return;
  const SDL_Rect fit = fitted_rect(display, w.fit_width, w.fit_height, frame);
  SDL_SetWindowSize(w.sdl, fit.w, fit.h);
  SDL_SetWindowPosition(w.sdl, fit.x, fit.y);
}

}  // namespace

void window_set_cursor_captured(Window& w, bool captured) {
  SDL_SetWindowGrab(w.sdl, captured ? SDL_TRUE : SDL_FALSE);
  if (SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE) != 0 && captured) {
    SDL_ShowCursor(SDL_DISABLE);  // no relative mode: confined and hidden is the fallback
  }
  if (!captured) SDL_ShowCursor(SDL_ENABLE);
}

// ---------------------------------------------------------------- [SECTION] presentation pace

namespace {

using PaceClock = std::chrono::steady_clock;

bool set_vsync(void* user, bool on) {
  auto* w = static_cast<Window*>(user);
  const bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
  w->driver_vsync = on && ok;
  w->limiter = on && !ok;
  return w->driver_vsync;
}

// Swaps, then holds the frame to the display's period when swapping does not wait for it: either
// the driver refused vsync, or it accepted it yet frames keep arriving much faster than the
// display can show them (software GL, virtual displays).
void present(void* user) {
  auto* w = static_cast<Window*>(user);
  if (w->destroyed) {
    w->limiter = true;  // nowhere to show the frame: only its pace is kept
  } else {
    SDL_GL_SwapWindow(w->sdl);
  }
  const auto period = std::chrono::duration_cast<PaceClock::duration>(std::chrono::duration<double>(1.0 / w->refresh_hz));
  const auto now = PaceClock::now();
  if (!w->limiter && w->last_present.time_since_epoch().count() != 0) {
    w->fast_frames = (now - w->last_present < period / 2) ? w->fast_frames + 1 : 0;
    if (w->fast_frames >= 30) w->limiter = true;
  }
  if (w->limiter) {
    const auto due = w->last_present + period;
    if (now < due && now - w->last_present < period * 4) std::this_thread::sleep_until(due);
    const auto after = PaceClock::now();
    // Keep a steady cadence; after a long stall start counting again from now.
    w->last_present = (after - due < period) && now < due ? due : after;
    return;
  }
  w->last_present = now;
}

}  // namespace

void window_note_vsync(Window& w, bool driver_vsync) {
  w.driver_vsync = driver_vsync;
  if (!driver_vsync) w.limiter = true;
}

// ---------------------------------------------------------------- [SECTION] event translation

namespace {

std::uint32_t modifiers_of(Uint16 mod) {
  std::uint32_t m = 0;
  if (mod & KMOD_SHIFT) m |= modifier::kShift;
  if (mod & KMOD_CTRL) m |= modifier::kControl;
  if (mod & KMOD_ALT) m |= modifier::kAlt;
  if (mod & KMOD_GUI) m |= modifier::kSuper;
  return m;
}

NamedKey named_of(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return NamedKey::Enter;
    case SDLK_ESCAPE: return NamedKey::Escape;
    case SDLK_BACKSPACE: return NamedKey::Backspace;
    case SDLK_UP: return NamedKey::ArrowUp;
    case SDLK_DOWN: return NamedKey::ArrowDown;
    case SDLK_LEFT: return NamedKey::ArrowLeft;
    case SDLK_RIGHT: return NamedKey::ArrowRight;
    case SDLK_SPACE: return NamedKey::Space;
    case SDLK_DELETE: return NamedKey::Delete;
    default: return NamedKey::Other;
  }
}

int button_of(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    case SDL_BUTTON_X1: return 4;
    case SDL_BUTTON_X2: return 5;
    default: return 0;
  }
}

// Window coordinates to physical pixels (they differ only on high-density displays).
void to_physical(SDL_Window* sdl, double* x, double* y) {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(sdl, &ww, &wh);
  SDL_GL_GetDrawableSize(sdl, &dw, &dh);
  if (ww > 0 && wh > 0) {
    *x *= static_cast<double>(dw) / ww;
    *y *= static_cast<double>(dh) / wh;
  }
}

struct Dispatch {
  EventLoop& loop;
  const EventLoopCallbacks& cb;
  Window* window;  // the one window, for coordinate conversion; may be null before resume
  std::uint32_t last_modifiers;
  bool last_key_repeat;
  std::uint32_t key_modifiers;

  void send(const WindowEvent& e) {
    if (cb.window_event) cb.window_event(cb.user, loop, e);
  }

  void handle(const SDL_Event& ev) {
    WindowEvent e;
    switch (ev.type) {
      case SDL_QUIT:
        e.kind = WindowEventKind::CloseRequested;
        send(e);
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            e.kind = WindowEventKind::Resized;
            if (window) {
              window_client_size(*window, &e.w, &e.h);
            } else {
              e.w = ev.window.data1;
              e.h = ev.window.data2;
            }
            send(e);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            e.kind = WindowEventKind::CloseRequested;
            send(e);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_FOCUS_LOST:
            e.kind = WindowEventKind::Focused;
            e.pressed = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            send(e);
            break;
          case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            e.kind = WindowEventKind::ScaleChanged;
            send(e);
            break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const std::uint32_t mods = modifiers_of(ev.key.keysym.mod);
        if (mods != last_modifiers) {
          last_modifiers = mods;
          WindowEvent m;
          m.kind = WindowEventKind::ModifiersChanged;
          m.modifiers = mods;
          send(m);
        }
        e.kind = WindowEventKind::Key;
        e.code = std::string(key_code_name(ev.key.keysym.scancode));
        e.named = named_of(ev.key.keysym.sym);
        e.pressed = ev.type == SDL_KEYDOWN;
        e.repeat = ev.key.repeat != 0;
        e.modifiers = mods;
        if (e.pressed) {
          last_key_repeat = e.repeat;
          key_modifiers = mods;
        }
        send(e);
        break;
      }
      case SDL_TEXTINPUT:
        e.kind = WindowEventKind::Text;
        e.text = ev.text.text;
        e.repeat = last_key_repeat;
        e.modifiers = key_modifiers;
        send(e);
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        if (cb.relative_motion && (ev.motion.xrel != 0 || ev.motion.yrel != 0))
          cb.relative_motion(cb.user, loop, ev.motion.xrel, ev.motion.yrel);
        if (!SDL_GetRelativeMouseMode()) {
          e.kind = WindowEventKind::CursorMoved;
          e.x = ev.motion.x;
          e.y = ev.motion.y;
          if (window) to_physical(window->sdl, &e.x, &e.y);
          send(e);
        }
        break;
      case SDL_MOUSEWHEEL:
        e.kind = WindowEventKind::Wheel;
        e.wheel_lines = ev.wheel.preciseY * (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
        send(e);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID) break;
        e.kind = WindowEventKind::MouseButton;
        e.button = button_of(ev.button.button);
        e.pressed = ev.type == SDL_MOUSEBUTTONDOWN;
        send(e);
        break;
      case SDL_SYSWMEVENT: note_window_system_event(ev); break;
      default: break;
    }
  }

  // A window destroyed under the program asks to close after every pass of events, as a player
  // would who keeps closing it: a program that cannot close yet (the setup window at work) closes
  // when it can.
  void close_if_destroyed() {
    if (window == nullptr || !window->destroyed) return;
    WindowEvent e;
    e.kind = WindowEventKind::CloseRequested;
    send(e);
  }
};

}  // namespace

// ---------------------------------------------------------------- [SECTION] loop

void run_event_loop(EventLoop& loop, const EventLoopCallbacks& cb) {
  Dispatch d{loop, cb, nullptr, 0, false, 0};
  if (cb.resumed) cb.resumed(cb.user, loop);
  while (!loop.exit_requested) {
    d.window = loop.window;
    SDL_Event ev;
    const bool wait = !loop.poll_continuously && !loop.redraw_requested;
    if (wait) {
      if (SDL_WaitEventTimeout(&ev, 250)) d.handle(ev);
    }
    while (!loop.exit_requested && SDL_PollEvent(&ev)) d.handle(ev);
    d.close_if_destroyed();
    if (loop.exit_requested) break;
    if (d.window) fit_framed_window(*d.window);
    if (cb.about_to_wait) cb.about_to_wait(cb.user, loop);
    if (loop.redraw_requested && !loop.exit_requested) {
      loop.redraw_requested = false;
      if (cb.redraw) cb.redraw(cb.user, loop);
    }
  }
}

}  // namespace kavix
