// The Playlists overlay driven frame by frame through the application's frame, with the pointer
// resting on a control before each press as a player's does: a playlist made in the overlay is
// named, filled, reordered and played drill after drill, and it is still there after a restart;
// removing and deleting are undone; the empty list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drill/bot_aim.h"
#include "kit_cmds.h"
#include "menu/app.h"
#include "menu/intro_clock.h"
#include "menu/navigation.h"
#include "menu/overlays/overlay_card.h"
#include "platform/files.h"
#include "results/finish_run.h"
#include "sound/sound_controls.h"
#include "store/settings_saver.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

class PlaylistsOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    set_sound_on(false);
    unsetenv("KAVIX_DEMO");
    std::string text;
    for (const char* name : {"A", "B", "C", "D"}) text += std::string("[") + name + "]\ntime = 5\n";
    ASSERT_TRUE(ensure_folder(data_.folder(), FileAccess::Normal));
    ASSERT_TRUE(write_file_atomic(data_.folder() / "drills.cfg", text));
    app_ = open_app();
    card_ = overlay_card_rect(1920, 1080, kPlaylistsCardSize);
  }
  static App open_app() {
    App app = app_new();
    app.intro_t = kIntroLength;
    app.settings.sound = false;
    app.overlay = Overlay::Playlists;
    return app;
  }
  void frame(float x, float y, bool click, std::vector<MenuKey> keys = {}, std::string typed = "") {
    DrawList dl;
    if (measure_) dl.measurer = measure_;
    FrameInput in;
    in.dt = 1.0f / 60;
    in.time = time_ += in.dt;
    in.menu_keys = std::move(keys);
    in.typed_text = std::move(typed);
    in.any_press = click || !in.menu_keys.empty();
    dl.mouse[0] = in.mouse[0] = x;
    dl.mouse[1] = in.mouse[1] = y;
    dl.clicked = in.clicked = click;
    app_frame(app_, dl, in);
    if (app_.save_requested) {
      app_.save_requested = false;
      request_save(*app_.saver, app_.settings);
    }
  }
  void settle(int frames = 60) {
    for (int i = 0; i < frames; ++i) frame(0, 0, false);
  }
  void click(float x, float y) {
    frame(x, y, false);
    frame(x, y, false);
    frame(x, y, true);
    frame(x, y, false);
  }
  void keys(std::vector<MenuKey> k, std::string typed = "") { frame(0, 0, false, std::move(k), std::move(typed)); }

  // Places by the overlay's layout.
  float L() const { return card_.x + 420; }
  float R() const { return card_.x + card_.w - 48; }
  float top() const { return card_.y + 196; }
  float bottom() const { return card_.y + card_.h - 48; }
  float S() const { return L() + 0.56f * (R() - L() - 36); }
  void add_from_library(std::size_t k) { click(S() + 100, top() + 34.0f * static_cast<float>(k) + 17); }
  float row_middle(std::size_t j) const { return top() + 78 + 40.0f * static_cast<float>(j) + 20; }

  TempDataFolder data_;
  kit_test::FakeMeasure* measure_ = nullptr;  // set: the frame's texts are measured and recorded
  App app_;
  Rect card_;
  float time_ = 10;
};

}  // namespace

TEST_F(PlaylistsOverlay, MadePlaylistPlaysInOrderAndSurvivesARestart) {
  const std::size_t builtins = app_.settings.playlists.size();
  settle();
  // New playlist: named at once.
  click(card_.x + 36 + 162, card_.y + card_.h - 98 + 25);
  ASSERT_EQ(app_.settings.playlists.size(), builtins + 1);
  EXPECT_EQ(app_.selected_playlist, builtins);
  EXPECT_TRUE(app_.text_field_edit.has_value());
  keys({}, "Warmup");
  keys({{MenuKeyCode::Enter}});  // commits the name; Enter does not play while typing
  EXPECT_FALSE(app_.drill.has_value());
  EXPECT_EQ(app_.settings.playlists.back().name, "Warmup");

  // D, B, C from the library, then C moved up: D, C, B.
  add_from_library(3);
  add_from_library(1);
  add_from_library(2);
  ASSERT_EQ(app_.settings.playlists.back().drills, (std::vector<std::string>{"D", "B", "C"}));
  click(S() - 51, row_middle(2));
  ASSERT_EQ(app_.settings.playlists.back().drills, (std::vector<std::string>{"D", "C", "B"}));

  // Play: the queue runs drill after drill; Enter on the results goes on to the next.
  click(L() + 75, bottom() - 25);
  ASSERT_TRUE(app_.drill.has_value());
  ASSERT_TRUE(app_.playlist_queue.has_value());
  EXPECT_EQ(app_.overlay, Overlay::None);
  for (const char* expected : {"D", "C", "B"}) {
    ASSERT_TRUE(app_.drill.has_value()) << expected;
    EXPECT_EQ(app_.drill->def.name, expected);
    ASSERT_TRUE(autoplay_run(*app_.drill, app_.settings));
    finish_run(*app_.drill, app_.settings, *app_.saver);
    keys({});
    keys({{MenuKeyCode::Enter}});
  }
  EXPECT_FALSE(app_.playlist_queue.has_value());  // done after the third
  ASSERT_TRUE(app_.toast.text);
  EXPECT_EQ(app_.toast.text->rfind("Warmup done. 3 drills", 0), 0u) << *app_.toast.text;

  // A restart reads it back.
  ASSERT_EQ(flush_saves(*app_.saver, app_.settings), SaveError::None);
  const App again = open_app();
  ASSERT_EQ(again.settings.playlists.size(), builtins + 1);
  EXPECT_EQ(again.settings.playlists.back().name, "Warmup");
  EXPECT_EQ(again.settings.playlists.back().drills, (std::vector<std::string>{"D", "C", "B"}));
}

TEST_F(PlaylistsOverlay, RemoveAndDeleteAreUndoneAndDeletingSelectsTheOneBefore) {
  app_.settings.playlists = {Playlist{"One", {"A", "Gone"}}, Playlist{"Two", {"B"}}};
  app_.selected_playlist = 1;
  settle();
  const std::vector<Playlist> before = app_.settings.playlists;

  click(L() + 164 + 60, bottom() - 25);  // Delete "Two"
  ASSERT_EQ(app_.settings.playlists.size(), 1u);
  EXPECT_EQ(app_.selected_playlist, 0u);
  ASSERT_TRUE(app_.toast.text);
  EXPECT_EQ(*app_.toast.text, "Deleted Two.");
  undo_last_change(app_);
  EXPECT_EQ(app_.settings.playlists, before);
  EXPECT_EQ(app_.selected_playlist, 1u);

  app_.selected_playlist = 0;
  settle(2);
  click(S() - 15, row_middle(1));  // remove "Gone", a name that matches no drill
  EXPECT_EQ(app_.settings.playlists[0].drills, std::vector<std::string>{"A"});
  EXPECT_EQ(*app_.toast.text, "Took Gone out of One.");
  undo_last_change(app_);
  EXPECT_EQ(app_.settings.playlists, before);
}

TEST_F(PlaylistsOverlay, EmptyListPlaysNothingAndEscapeCloses) {
  app_.settings.playlists.clear();
  app_.selected_playlist = 5;
  settle(2);
  EXPECT_EQ(app_.selected_playlist, 0u);
  keys({{MenuKeyCode::Enter}});
  EXPECT_FALSE(app_.drill.has_value());
  EXPECT_EQ(app_.overlay, Overlay::Playlists);
  keys({{MenuKeyCode::Escape}});
  EXPECT_EQ(app_.overlay, Overlay::None);
}

TEST_F(PlaylistsOverlay, LongDrillNamesEndInAnEllipsisBeforeTheRowsControls) {
  std::string long_name;
  while (long_name.size() < 5000) long_name += "Long drill name ";
  long_name.pop_back();
  app_.drills[0].name = long_name;
  app_.settings.playlists = {Playlist{"Long", {long_name, "B", long_name + " gone"}}};
  app_.selected_playlist = 0;
  settle(30);
  kit_test::FakeMeasure measure;
  measure_ = &measure;
  frame(0, 0, false);
  measure_ = nullptr;

  const float arrow = S() - 66, add_label = R() - measure.measure("+ ADD", 12);
  int rows = 0, library = 0;
  for (const auto& l : measure.layouts) {
    if (!l.text.starts_with("Long drill")) continue;
    const float right = l.x + measure.measure(l.text, l.size);
    EXPECT_TRUE(l.text.ends_with("...")) << l.text.size();
    if (l.x < S()) {  // the playlist's rows: the name ends before the move-up arrow
      ++rows;
      EXPECT_LE(right, arrow);
    } else {  // the drills to add: the name ends before "+ ADD"
      ++library;
      EXPECT_LE(right, add_label);
    }
  }
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(library, 1);
  for (const auto& l : measure.layouts)
    if (l.text == "not in your drills, skipped") {
      EXPECT_LE(l.x + measure.measure(l.text, l.size), arrow);
    }
}
