// Where the toast rests over the screens it shows on, with the game's own fonts, at window sizes
// from 1280 × 720 to 3440 × 1440 and a tall one: it covers no control of the screen beneath (the
// results' buttons, the replay viewer's row, a menu page's buttons, chips and fields), neither at
// rest nor on its way in. Cards are surfaces the toast may lie on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "drill/run_end.h"
#include "drill_run_fixture.h"
#include "kit/widget_behaviour.h"
#include "kit_cmds.h"
#include "main/fonts.h"
#include "menu/app.h"
#include "menu/drill_start.h"
#include "menu/main_view.h"
#include "menu/navigation.h"
#include "menu/toasts.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct WindowSize {
  float w, h;
};
constexpr WindowSize kSizes[] = {{1280, 720}, {1920, 1080}, {2560, 1440}, {3440, 1440}, {1080, 1920}};

// The notices that come up over the results: the sensitivity advice after a run, a save that
// failed, the archive a save started (wider than a 1280 px window).
const char* const kNotices[] = {
    "Your flicks keep landing past targets. Kavix thinks 0.264 would suit you better. It's in Settings.",
    "Couldn't save your settings and runs: the disk didn't finish writing in time. Kavix keeps them and tries again.",
    "Your history outgrew kavix.cfg, so Kavix moved your 1,200 oldest runs to "
    "/home/player/.local/share/Kavix/kavix.archive.cfg. Nothing was deleted; runs that don't fit go there from now on.",
};

bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string rect_text(const Rect& r) {
  std::string out = "at ";
  out += std::to_string(r.x);
  out += ", ";
  out += std::to_string(r.y);
  out += ", ";
  out += std::to_string(r.w);
  out += " x ";
  out += std::to_string(r.h);
  return out;
}

// The toast's pill as a frame drew it: the 46 px rectangle in the toast's fill.
std::optional<Rect> drawn_toast(const DrawList& dl) {
  for (const kit_test::RectCmd& c : kit_test::rect_cmds(dl)) {
    if (c.h == 46.0f && std::fabs(c.color.r - 0.098f) < 1e-4f && std::fabs(c.color.g - 0.102f) < 1e-4f &&
        std::fabs(c.color.b - 0.118f) < 1e-4f)
      return Rect{c.x, c.y, c.w, c.h};
  }
  return std::nullopt;
}

class ToastOverScreens : public ::testing::Test {
 protected:
  void SetUp() override { app_ = app_new(); }

  // One frame of the main view at the size, the pointer away; the toast's pill, when drawn, and
  // every other control the frame ran, within its clip.
  std::optional<Rect> frame(WindowSize size, float dt = kDt) {
    FrameInput in;
    in.view_size[0] = size.w;
    in.view_size[1] = size.h;
    in.dt = dt;
    in.mouse[0] = in.mouse[1] = -100;
    DrawList dl;
    dl.measurer = &fonts_;
    dl.mouse[0] = dl.mouse[1] = -100;
    begin_widget_frame(app_.anims);
    draw_main_view(app_, dl, in);
    controls_.clear();
    const RanControls& ran = app_.anims.ran_next;
    for (const RanControl& c : ran.controls) {
      const std::string id = ran.ids.substr(c.id_at, c.id_len);
      if (id.starts_with("toast") || c.kind == ControlKind::Card) continue;  // cards are surfaces
      Rect r = c.rect;
      if (c.has_clip) {
        const float x0 = std::fmax(r.x, c.clip.rect.x), y0 = std::fmax(r.y, c.clip.rect.y);
        const float x1 = std::fmin(r.x + r.w, c.clip.rect.x + c.clip.rect.w);
        const float y1 = std::fmin(r.y + r.h, c.clip.rect.y + c.clip.rect.h);
        if (!(x1 > x0 && y1 > y0)) continue;
        r = Rect{x0, y0, x1 - x0, y1 - y0};
      }
      controls_.push_back({id, r});
    }
    return drawn_toast(dl);
  }

  // Shows the notice, then checks the toast on each frame of its entrance and once it rests.
  void expect_clear_of_controls(WindowSize size, const std::string& notice, bool undo,
                                const std::vector<Rect>& buttons = {}) {
    if (undo) show_toast_with_undo(app_, notice, undo::DailyGoal{app_.settings.goal});
    else show_toast(app_, notice);
    std::optional<Rect> toast;
    for (int i = 0; i < 32; ++i) {
      toast = frame(size, i < 30 ? kDt : 0.5f);
      if (!toast) continue;  // not yet visible
      for (const auto& [id, r] : controls_)
        EXPECT_FALSE(overlap(*toast, r)) << "frame " << i << ": toast " << rect_text(*toast) << " covers " << id
                                         << " " << rect_text(r);
      for (const Rect& b : buttons)
        EXPECT_FALSE(overlap(*toast, b)) << "frame " << i << ": toast " << rect_text(*toast) << " covers the button "
                                         << rect_text(b);
      if (HasFailure()) return;
    }
    EXPECT_TRUE(toast) << "the toast shows";
  }

  TempDataFolder data_;
  FontStore fonts_ = load_fonts();
  App app_;
  std::vector<std::pair<std::string, Rect>> controls_;
};

}  // namespace

TEST_F(ToastOverScreens, OverTheResultsItCoversNoButton) {
  app_.settings.demo = true;  // nothing saved or posted
  app_.drills = {kavix_test::drill_from("mode = click\nspawn = center\ntime = 5", "Short")};
  for (const WindowSize size : kSizes) {
    start_drill(app_, 0);
    ASSERT_TRUE(app_.drill);
    autoplay_run(*app_.drill, app_.settings);
    ASSERT_EQ(app_.drill->phase, RunPhase::Finished);
    while (app_.drill->results_time < 2.0f) frame(size, 0.1f);  // the cards and the button row in place
    app_.toast.text.reset();

    // The button row: Play again at L, Watch it back at L + 276, Back at R − 150, all 50 px tall.
    const float cw = std::fmin(size.w - 120, 1560), L = std::round((size.w - cw) / 2), R = L + cw;
    const float T = 0.06f * size.h > 70 ? 70 : std::round(std::fmax(0.06f * size.h, 24.0f));
    const float Y = size.h - T - 50;
    for (const char* notice : kNotices) {
      SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) + ": " + notice);
      expect_clear_of_controls(size, notice, false, {{L, Y, 180, 50}, {L + 276, Y, 180, 50}, {R - 150, Y, 150, 50}});
      const auto watch = std::find_if(controls_.begin(), controls_.end(), [](const auto& c) { return c.first == "gs#watch"; });
      ASSERT_NE(watch, controls_.end());
      EXPECT_EQ(watch->second.y, Y);
    }

    // "Watch it back": the viewer's row (play button, timeline, speeds, Back to results) stays clear.
    open_replay(*app_.drill);
    for (int i = 0; i < 20; ++i) frame(size, 0.1f);  // the viewer has come in
    const auto back = std::find_if(controls_.begin(), controls_.end(), [](const auto& c) { return c.first == "gs#wvback"; });
    ASSERT_NE(back, controls_.end());
    const Rect row{0, back->second.y, size.w, back->second.h};
    for (const char* notice : kNotices) {
      SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) + ", replay: " + notice);
      expect_clear_of_controls(size, notice, false, {row});
    }
    leave_drill(app_);
    app_.toast.text.reset();
  }
}

TEST_F(ToastOverScreens, OverTheMenuPagesItCoversNoControl) {
  for (const WindowSize size : kSizes) {
    for (std::size_t page = 0; page < kPageCount; ++page) {
      SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) + ", page " + std::to_string(page));
      go_to_page(app_, static_cast<Page>(page), false);
      for (int i = 0; i < 20; ++i) frame(size, 0.1f);  // the page has come in
      expect_clear_of_controls(size, "Daily goal set to 12 runs.", true);
      expect_clear_of_controls(size, kNotices[1], false);
      app_.toast.text.reset();
    }
  }
}
