// Where the toast rests over the screens it shows on, with the game's own fonts, at window sizes
// from 1280 × 720 to 3440 × 1440, a tall one, and a 1280 × 720 and a 3440 × 1440 screen at their
// UI scale: it keeps 16 px on every side from each control of
// the screen beneath (the results' buttons, the replay viewer's row, a menu page's or an
// overlay's buttons, chips, fields, switches and sliders) and from the names drawn beside them,
// neither at rest nor on its way in. Cards are surfaces the toast may lie on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "drill/run_end.h"
#include "drill_run_fixture.h"
#include "fonts_in_view.h"
#include "kit/widget_behaviour.h"
#include "kit_cmds.h"
#include "main/fonts.h"
#include "main/main_window.h"
#include "menu/app.h"
#include "menu/drill_start.h"
#include "menu/main_view.h"
#include "menu/navigation.h"
#include "menu/toasts.h"
#include "menu/typed_value.h"
#include "store/run_record.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct WindowSize {
  float w, h;
};
// A screen's size in the UI's own pixels, at the scale the main window draws it with (a 1280 × 720
// screen is drawn at 0.75: 1706.7 × 960).
WindowSize screen(float w, float h) {
  const float scale = ui_scale_for_height(static_cast<int>(h));
  return {w / scale, h / scale};
}
// Window sizes in the UI's pixels, then the wide and the small screen as the game draws them.
const WindowSize kSizes[] = {{1280, 720}, {1920, 1080}, {2560, 1440}, {3440, 1440}, {1080, 1920},
                             screen(3440, 1440), screen(1280, 720)};

// The notices that come up over the results: the sensitivity advice after a run, a save that
// failed, the archive a save started (wider than a 1280 px window).
const char* const kNotices[] = {
    "Your flicks keep landing past targets. Kavix thinks 0.264 would suit you better. It's in Settings.",
    "Couldn't save your settings and runs: the disk didn't finish writing in time. Kavix keeps them and tries again.",
    "Your history outgrew kavix.cfg, so Kavix moved your 1,200 oldest runs to "
    "/home/player/.local/share/Kavix/kavix.archive.cfg. Nothing was deleted; runs that don't fit go there from now on.",
};

constexpr float kClearance = 16;  // px the toast keeps from a control and its name, on every side

// The names drawn beside the controls of a menu screen: a switch's, a slider's, a segmented
// control's, a field's or a key button's row name (with the hint under it, the key tag beside it).
using Names = std::set<std::string, std::less<>>;
const Names kSettingsNames = {"Sound", "Fullscreen", "F11", "Now Playing lyrics", "Lyrics during drills"};
const Names kLeaderboardNames = {"Name", "Password", "Post your runs", "Post my scores"};
const Names kCrosshairNames = {"Shape",   "Length",     "Gap",       "Thickness", "Opacity",
                               "Outline", "Centre dot", "Spread when you shoot"};
const Names kLookNames = {"Room",          "Hit sound",     "Score bar",
                          "Kill burst",    "Ring and sparks when a target dies",
                          "Score numbers", "The +points that float up",
                          "Hit marker",    "The little X on the crosshair",
                          "Rising pitch",  "Hit sound climbs as your streak grows"};
const Names kControlsNames = {"Shoot",         "Mouse buttons go through Derovuvu. Keys work too.",
                              "Strafe left",   "Strafe right",
                              "Jump",          "Crouch",
                              "Movement drills only", "Restart run",
                              "Leave a drill", "Play / next drill",
                              "Fullscreen"};
const Names kNoNames = {};

// Whether a and b come closer than `gap` to each other on any side.
bool within(const Rect& a, const Rect& b, float gap) {
  return a.x - gap < b.x + b.w && b.x < a.x + a.w + gap && a.y - gap < b.y + b.h && b.y < a.y + a.h + gap;
}

// The game's fonts, noting where each name of the screen shown is laid out (the box of its glyphs).
struct NotingFonts final : kit_test::FontsInView {
  using FontsInView::FontsInView;
  void layout_into(std::string_view text, float size, float x, float y, const Color& color,
                   std::vector<GlyphQuad>& out) override {
    fonts.style = style;
    fonts.layout_into(text, size, x, y, color, out);
    if (out.empty() || !names_of->contains(text)) return;
    float x0 = out.front().rect.x, y0 = out.front().rect.y, x1 = x0, y1 = y0;
    for (const GlyphQuad& q : out) {
      x0 = std::fmin(x0, q.rect.x);
      y0 = std::fmin(y0, q.rect.y);
      x1 = std::fmax(x1, q.rect.x + q.rect.w);
      y1 = std::fmax(y1, q.rect.y + q.rect.h);
    }
    names.push_back({std::string(text), Rect{x0, y0, x1 - x0, y1 - y0}});
  }
  const Names* names_of = &kNoNames;                 // the control names of the screen shown
  std::vector<std::pair<std::string, Rect>> names;  // those laid out since the last clear
};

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
    dl.measurer = &noting_;
    noting_.names.clear();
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
    for (const auto& [text, box] : noting_.names) controls_.push_back({"the name \"" + text + "\"", box});
    return drawn_toast(dl);
  }

  // Shows the notice, then checks the toast on each frame of its entrance and once it rests.
  void expect_clear_of_controls(WindowSize size, const std::string& notice, bool undo,
                                const std::vector<Rect>& buttons = {}) {
    if (undo) show_toast_with_undo(app_, notice, undo::DailyGoal{app_.settings.goal});
    else show_toast(app_, notice);
    expect_toast_clear(size, buttons);
  }

  // Checks the toast on screen on each frame of its entrance and once it rests.
  void expect_toast_clear(WindowSize size, const std::vector<Rect>& buttons = {}) {
    std::optional<Rect> toast;
    for (int i = 0; i < 32; ++i) {
      toast = frame(size, i < 30 ? kDt : 0.5f);
      if (!toast) continue;  // not yet visible
      for (const auto& [id, r] : controls_)
        EXPECT_FALSE(within(*toast, r, kClearance))
            << "frame " << i << ": toast " << rect_text(*toast) << " within 16 px of " << id << " " << rect_text(r);
      for (const Rect& b : buttons)
        EXPECT_FALSE(within(*toast, b, kClearance)) << "frame " << i << ": toast " << rect_text(*toast)
                                                    << " within 16 px of the button " << rect_text(b);
      if (HasFailure()) return;
    }
    EXPECT_TRUE(toast) << "the toast shows";
  }

  TempDataFolder data_;
  FontStore fonts_ = load_fonts();
  NotingFonts noting_{fonts_};
  App app_;
  std::vector<std::pair<std::string, Rect>> controls_;
};

}  // namespace

TEST_F(ToastOverScreens, OverTheResultsItKeepsClearOfEveryButton) {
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

    // "Watch it back": the viewer's row (play button, scrubber, speeds, Back to results) stays clear.
    open_replay(*app_.drill);
    for (int i = 0; i < 20; ++i) frame(size, 0.1f);  // the viewer has come in
    for (const std::string_view id : {"gs#wvplay", "gs#wvbar", "gs#wvspd", "gs#wvback"})
      ASSERT_TRUE(std::any_of(controls_.begin(), controls_.end(), [&](const auto& c) { return c.first == id; }))
          << id << " runs as a control";
    for (const char* notice : kNotices) {
      SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) + ", replay: " + notice);
      expect_clear_of_controls(size, notice, false);
    }
    leave_drill(app_);
    app_.toast.text.reset();
  }
}

TEST_F(ToastOverScreens, OverTheMenuItKeepsClearOfEveryControlAndItsName) {
  // A player with a few runs of the Leaderboard's drill: its own runs, their summary and Play it.
  for (int i = 0; i < 3; ++i)
    app_.settings.runs.push_back(RunRecord{.drill = app_.drills[app_.board_drill].name,
                                           .skill = app_.drills[app_.board_drill].skill, .score = 1000 + i,
                                           .when_unix = 1, .accuracy = 0.5f});
  struct Screen {
    const char* name;
    Page page;
    const Names& names = kNoNames;
    Overlay overlay = Overlay::None;
    bool crosshair_editor = false;
  };
  const Screen screens[] = {
      {"Play", Page::Play},
      {"Drills", Page::Drills},
      {"Progress", Page::Progress},
      {"Leaderboard", Page::Leaderboard, kLeaderboardNames},
      {"Signature", Page::Signature},
      {"Settings", Page::Settings, kSettingsNames},
      {"Field of view", Page::Settings, kNoNames, Overlay::FieldOfView},
      {"Controls", Page::Settings, kControlsNames, Overlay::Controls},
      {"Playlists", Page::Drills, kNoNames, Overlay::Playlists},
      {"Look and feel", Page::Settings, kLookNames, Overlay::Customize},
      {"Crosshair", Page::Settings, kCrosshairNames, Overlay::None, true},
  };
  for (const WindowSize size : kSizes) {
    for (const Screen& screen : screens) {
      SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) + ", " + screen.name);
      close_overlays(app_);
      go_to_page(app_, screen.page, false);
      app_.overlay = screen.overlay;
      app_.editor_open = screen.crosshair_editor;
      noting_.names_of = &screen.names;
      for (int i = 0; i < 20; ++i) frame(size, 0.1f);  // the screen has come in
      expect_clear_of_controls(size, "Daily goal set to 12 runs.", true);
      expect_clear_of_controls(size, kNotices[1], false);
      expect_clear_of_controls(size, "Saved 3 runs to kavix-runs.csv.", false);  // the runs' export
      // A sens and a DPI typed out of range.
      for (const auto& [kind, typed] : {std::pair{TypedKind::Sens, "150"}, std::pair{TypedKind::Dpi, "20"}}) {
        start_typed_value(app_, kind, typed);
        commit_typed_value(app_);
        ASSERT_TRUE(app_.toast.text);
        SCOPED_TRACE(*app_.toast.text);
        expect_toast_clear(size);
      }
      app_.toast.text.reset();
    }
  }
  noting_.names_of = &kNoNames;
}
