// A drill's name as the player wrote it in drills.cfg, played, starred and put in a playlist, then
// read back by a fresh start over the same data folder: the drill keeps its runs, its star and
// its place in the playlist whatever its section line held (commas at its ends or at the cut, the
// separators of the other stored lists, white space around them), and its runs keep its skill.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text_filters.h"
#include "drill/drills_file.h"
#include "drill/bot_aim.h"
#include "menu/app.h"
#include "menu/drill_start.h"
#include "menu/intro_clock.h"
#include "platform/files.h"
#include "playlist/playlist.h"
#include "results/finish_run.h"
#include "sound/sound_controls.h"
#include "store/favourites.h"
#include "store/run_queries.h"
#include "store/settings_saver.h"
#include "temp_data_folder.h"

using namespace kavix;

namespace {

App open_app() {
  App app = app_new();
  app.intro_t = kIntroLength;
  app.settings.sound = false;
  return app;
}

}  // namespace

TEST(DrillNames, RunsStarAndPlaylistFindTheDrillAfterARestart) {
  set_sound_on(false);
  unsetenv("KAVIX_DEMO");
  const TempDataFolder data;
  const std::string a1199(1199, 'a'), b1199(1199, 'b');
  struct Case {
    std::string section;  // between the brackets
    std::string name;     // the drill's name, in the session and after the restart
  };
  const Case cases[] = {
      {"Quick Flick,", "Quick Flick"},
      {",Leading Comma", "Leading Comma"},
      {" , Spaced , Out ,, ", "Spaced   Out"},  // a comma and a space inside are two spaces
      {"\tTabbed,\t", "Tabbed"},
      {"Tab\tInside", "Tab\tInside"},
      {a1199 + ",b", a1199},                   // the 1,200th character is a comma
      {b1199 + ",\xc2\xa0" "c", b1199},           // and a no-break space after it
      {"Caf\xc3\xa9,\xc2\xa0", "Caf\xc3\xa9"},
      {"Flick | Wide", "Flick   Wide"},        // the starred drills' separator
      {"Warm;Up", "Warm Up"},                  // the playlist's separator
      {"Hit=Go", "Hit Go"},                    // a playlist line drops '='
      {"Grid Pop,", "Voduderu"},               // the first version's name, however it ends
      {"Orbit", "Orbit"},                      // a name that read back already is kept as it is
  };
  std::string text;
  for (const Case& c : cases) text += "[" + c.section + "]\ntime = 5\nskill = Flicks, wide\n";
  text += "[,,,]\n";  // nothing but commas: no name
  const std::size_t commas_line = 3 * std::size(cases) + 1;
  ASSERT_TRUE(ensure_folder(data.folder(), FileAccess::Normal));
  ASSERT_TRUE(write_file_atomic(data.folder() / "drills.cfg", text));

  EXPECT_EQ(load_drills().warnings,
            std::vector<std::string>{"line " + std::to_string(commas_line) + ": empty drill name"});
  {
    App app = open_app();
    ASSERT_EQ(app.drills.size(), std::size(cases));
    Playlist list{"Names", {}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const std::string& name = app.drills[i].name;
      EXPECT_EQ(name, cases[i].name) << cases[i].section;
      EXPECT_EQ(read_drill_name(name), name) << cases[i].section;  // reads back as it is
      EXPECT_EQ(app.drills[i].skill, "Flicks  wide");
      start_drill(app, i);
      ASSERT_TRUE(app.drill.has_value());
      ASSERT_TRUE(autoplay_run(*app.drill, app.settings)) << cases[i].section;
      finish_run(*app.drill, app.settings, *app.saver);
      leave_drill(app);
      toggle_favourite(app.settings, name);
      list.drills.push_back(name);
    }
    app.settings.playlists.push_back(list);
    request_save(*app.saver, app.settings);  // as the menu frame does after a page changed a setting
    ASSERT_EQ(flush_saves(*app.saver, app.settings), SaveError::None);
  }

  const App again = open_app();
  ASSERT_EQ(again.drills.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const DrillDef& d = again.drills[i];
    SCOPED_TRACE(cases[i].section);
    EXPECT_EQ(d.name, cases[i].name);
    const std::span<const std::uint32_t> runs = drill_run_positions(again.settings, d.name);
    ASSERT_EQ(runs.size(), 1u);  // the Drills page's best and the boards' run count read these
    EXPECT_TRUE(best_drill_score(again.settings, d.name).has_value());
    EXPECT_EQ(again.settings.runs[runs[0]].skill, d.skill);
    EXPECT_EQ(std::count(again.settings.favs.begin(), again.settings.favs.end(), d.name), 1);
  }
  EXPECT_EQ(again.settings.favs.size(), std::size(cases));
  ASSERT_FALSE(again.settings.playlists.empty());
  ASSERT_EQ(again.settings.playlists.back().name, "Names");
  std::vector<std::string> loaded;
  for (const DrillDef& d : again.drills) loaded.push_back(d.name);
  const std::optional<PlaylistQueue> queue = resolve_playlist(again.settings.playlists.back(), loaded);
  ASSERT_TRUE(queue.has_value());
  std::vector<std::size_t> every(std::size(cases));
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = i;
  EXPECT_EQ(queue->drills, every);
}
