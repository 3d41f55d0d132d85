#include "main/frame_tick.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "input/input_merge.h"
#include "kit/profiler.h"
#include "kit/widget_behaviour.h"
#include "main/quit_save.h"
#include "main/screenshot.h"
#include "main/start_report.h"
#include "nowplaying/cover_art.h"
#include "platform/files.h"
#include "scenes/test_scenes.h"
#include "store/settings_saver.h"
#include "update/staged_update.h"

namespace kavix {
namespace {

float seconds_between(Instant from, Instant to) {
  if (to <= from) return 0.0f;
  return std::chrono::duration<float>(to - from).count();
}

// Screenshot mode after the render: write a captured frame and end, or ask for the capture.
void screenshot_step(MainWindow& mw, EventLoop& loop, float time, Instant now) {
  Renderer& r = *mw.renderer;
  if (r.capture_pixels) {
    finish_bench();
    const std::vector<std::uint8_t> bmp = encode_bmp24(r.capture_width, r.capture_height, r.capture_pixels->data());
    const std::string_view bytes(reinterpret_cast<const char*>(bmp.data()), bmp.size());
    if (!write_file_atomic(*mw.shot_path, bytes)) {
      std::fprintf(stderr, "kavix: could not write the screenshot to %s\n", mw.shot_path->c_str());
      mw.exit_code = 1;
    }
    loop.exit_requested = true;
    return;
  }
  if (!r.capture_error.empty() ||
      (mw.capture_asked_at && std::chrono::duration<double>(now - *mw.capture_asked_at).count() > mw.capture_give_up)) {
    std::fprintf(stderr, "kavix: screenshot failed: %s\n",
                 r.capture_error.empty() ? "the frame was never read back" : r.capture_error.c_str());
    mw.exit_code = 1;
    loop.exit_requested = true;
    return;
  }
  if (time >= mw.shot_at && !r.capture_requested && !mw.capture_asked_at) {
    r.capture_requested = true;
    mw.capture_asked_at = now;
  }
}

}  // namespace

void finish_bench() {
  if (const char* path = std::getenv("KAVIX_BENCH")) write_bench_report(path);
}

void gather_frame_input(MainWindow& mw, Instant now, FrameInput& in) {
  App& app = mw.app;
  reset_frame_input(in);
  // Clocks.
  float dt = seconds_between(mw.last_frame, now);
  mw.last_frame = now;
  in.time = seconds_between(mw.started, now);

  // Click flags: clicks count once the intro is over; any press counts always.
  if (mw.clicked) {
    in.clicked = app.intro_t >= kIntroLength;
    in.any_press = true;
  } else {
    in.clicked = false;
    in.any_press = !mw.menu_keys.empty();
  }
  mw.clicked = false;

  // Pointer and view size.
  in.mouse[0] = mw.mouse[0];
  in.mouse[1] = mw.mouse[1];
  in.held = mw.held;
  in.wheel = mw.wheel;
  mw.wheel = 0;
  if (mw.renderer) {
    in.view_size[0] = static_cast<float>(mw.renderer->config.width) / mw.renderer->scale;
    in.view_size[1] = static_cast<float>(mw.renderer->config.height) / mw.renderer->scale;
  }

  // The window's buffers.
  in.menu_keys.swap(mw.menu_keys);
  mw.menu_keys.clear();
  in.typed_text.swap(mw.typed_text);
  mw.typed_text.clear();
  mw.frame_events.clear();
  mw.frame_events.swap(mw.input_events);

  // Raw input is recorded only while a run holds the captured cursor; drain it and merge it
  // with the window's events into one time-ordered list.
  const bool recording = run_exists(app) && mw.captured;
  set_derovuvu_recording(recording);
  drain_derovuvu_events(mw.raw_events);
  merge_input_events(mw.frame_events, mw.raw_events, {.recording = recording, .run_in_progress = run_in_progress(app)},
                     app.settings.binds, mw.merged_events);
  in.real_dt = dt;
  in.dt = std::fmin(dt, kMaxFrameStep);

  // Age the samples against the frame instant.
  events_to_samples(mw.merged_events, now, in.samples);

  // Keys.
  in.pressed_keys.swap(mw.pressed_keys);
  mw.pressed_keys.clear();
  const BindAction movement[4] = {BindAction::Left, BindAction::Right, BindAction::Jump, BindAction::Crouch};
  for (int i = 0; i < 4; ++i) {
    const KeySlot& slot = app.settings.binds.slots[static_cast<int>(movement[i])];
    for (const std::string& k : mw.held_keys)
      if ((slot.primary && *slot.primary == k) || (slot.secondary && *slot.secondary == k)) in.move_keys[i] = 1;
  }
  in.back_held = std::find(mw.held_keys.begin(), mw.held_keys.end(), "Mouse4") != mw.held_keys.end();
}

void frame_tick(MainWindow& mw, EventLoop& loop) {
  App& app = mw.app;
  const Instant now = Clock::now();
  FrameInput& in = mw.frame_input;
  gather_frame_input(mw, now, in);

  // The fonts load on a worker while the window and the renderer are made.
  if (mw.fonts_loading.valid()) mw.fonts = mw.fonts_loading.get();
  // The glyph raster follows the UI scale.
  int cw = 0, ch = 0;
  if (mw.window) window_client_size(*mw.window, &cw, &ch);
  if (mw.fonts) font_store_begin_frame(*mw.fonts, ui_scale_for_height(ch));

  // The emptied draw list and the application's pass.
  const Instant build_start = Clock::now();
  DrawList& dl = mw.draw_list;
  reset_draw_list(dl);
  dl.measurer = mw.fonts.get();
  dl.mouse[0] = in.mouse[0];
  dl.mouse[1] = in.mouse[1];
  dl.wheel = in.wheel;
  dl.clicked = in.clicked;
  dl.held = in.held;
  begin_widget_frame(app.anims);
  // A sheet scene (KAVIX_DEMO naming one) stands in for the application's frame.
  if (mw.sheet) draw_sheet_scene(*mw.sheet, app, dl, in);
  else app_frame(app, dl, in);
  // Edits are saved once they settle; a finished run was handed to the saver at once.
  if (app.save_requested) {
    app.save_requested = false;
    request_settled_save(*app.saver, app.settings, now);
  }
  pump_saves(*app.saver, app.settings, now);
  // A second Ctrl+C, whenever it comes, names exactly what ending at once loses.
  keep_quit_signals_told(app);
  const double build_ms = std::chrono::duration<double, std::milli>(Clock::now() - build_start).count();
  mw.last_ui_ms = build_ms;

  // Cover art, render, benchmark sample.
  if (mw.renderer) {
    if (auto art = take_cover_art(); art && art->size() >= kCoverArtBytes)
      renderer_write_image(*mw.renderer, 0, 0, kCoverArtSide, kCoverArtSide, art->data(), kCoverArtSide * 4);
    GlyphAtlasRef atlas;
    if (mw.fonts) atlas = {mw.fonts->atlas.data(), &mw.fonts->dirty, mw.fonts->dirty_rows, mw.fonts->rows_used};
    renderer_render(*mw.renderer, dl.cmds, kClearBackground, atlas);
    if (bench_enabled()) {
      bench_record_frame(build_ms, dl.cmds.size());
      // The rest of the frame's main-thread time, after the UI pass.
      kit_stats_add("frame.convert", dl.cmds.size(), mw.renderer->timings.convert_ms);
      kit_stats_add("frame.submit", 0, mw.renderer->timings.submit_ms);
      kit_stats_add("frame.present", 0, mw.renderer->timings.present_ms);
    }
    note_start_moments(mw.start_moments, dl, !mw.sheet && app.intro_t >= kIntroMenuFrom);
    start_reading_history(app);  // once the first frame is out; the history comes in behind the frames
  }

  if (!mw.shot_path) {
    // Normal mode requests.
    if (!mw.shown && mw.window) {
      mw.shown = true;
      window_set_visible(*mw.window, true);
      window_focus(*mw.window);
    }
    // Focus loss released the capture; it comes back with the focus, not before, so raw motion
    // made in another window never turns the run's view.
    set_mouse_capture(mw, run_in_progress(app) && mw.focused);
    if (app.quit_requested) {
      // The file holds everything, a run whose end is still pending included, before an updated
      // copy starts and reads it. A write stuck past the bound is not waited for again when the
      // loop ends: the quit's deadline holds for both.
      save_before_quit(app, QuitSave::Always);
      relaunch_after_update();
      loop.exit_requested = true;
    }
    if (app.fullscreen_requested) {
      app.fullscreen_requested = false;
      app.is_fullscreen = !app.is_fullscreen;
      if (mw.window) window_set_fullscreen(*mw.window, app.is_fullscreen);
    }
    loop.redraw_requested = true;
  } else if (mw.renderer) {
    // Screenshot mode.
    screenshot_step(mw, loop, in.time, now);
  }
}

}  // namespace kavix
