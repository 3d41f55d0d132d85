#include <gtest/gtest.h>

#include "base/text_filters.h"
#include "drill/drills_file.h"
#include "playlist/playlist.h"
#include "store/run_record.h"
#include "store/settings_file.h"

using namespace kavix;

namespace {

std::string joined(const std::optional<Playlist>& p) {
  if (!p) return "(none)";
  std::string s = p->name + ":";
  for (const auto& d : p->drills) s += "[" + d + "]";
  return s;
}

}  // namespace

TEST(StorePlaylist, ParsesLines) {
  std::string many = "Long|";
  for (int i = 1; i <= 25; ++i) many += ";;D" + std::to_string(i);
  std::string twenty = "Long:";
  for (int i = 1; i <= 20; ++i) twenty += "[D" + std::to_string(i) + "]";
  struct Case { std::string line; std::string want; };
  const Case cases[] = {
      {"no bar", "(none)"},
      {"|Voduderu", "(none)"},
      {" ;= |Voduderu", "(none)"},  // a name that cleans to nothing
      {"Empty|", "Empty:"},
      {"  My = list; |  Hub Flick ;;Orbit; ", "My  list:[Hub Flick][Orbit]"},
      {"A|B|C;D", "A:[B C][D]"},    // only the first bar ends the name; a drill's is read as drills.cfg's [B|C]
      {many, twenty},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(parse_playlist_line(c.line)), c.want) << c.line;
}

TEST(StorePlaylist, FormatsAndReadsBack) {
  EXPECT_EQ(format_playlist_line(builtin_playlists().front()),
            "Daily warm-up|Voduderu;Hub Flick;Smooth Strafe;Trio Switch;Reflex Snap;Head Tap");
  ASSERT_EQ(builtin_playlists().size(), 6u);
  for (const Playlist& p : builtin_playlists())
    EXPECT_EQ(parse_playlist_line(format_playlist_line(p)), p) << p.name;
  // Separators typed into names are dropped so the line reads back as the same playlist.
  const Playlist typed{" A|B=C ", {"x;y", "", "Orbit"}};
  EXPECT_EQ(format_playlist_line(typed), "ABC|xy;;Orbit");
  EXPECT_EQ(joined(parse_playlist_line(format_playlist_line(typed))), "ABC:[xy][Orbit]");
  EXPECT_EQ(format_playlist_line(Playlist{"|;=", {"Orbit"}}), "Playlist|Orbit");
}

TEST(StorePlaylist, ResolvesAgainstLoadedDrills) {
  const std::vector<std::string> loaded = {"Voduderu", "Hub Flick", "hub flick", "Caf\xc3\xa9"};
  const Playlist mine{"Mine", {"voduderu", "Missing", "HUB FLICK", "Voduderu", "CAF\xc3\x89"}};
  const auto q = resolve_playlist(mine, loaded);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->name, "Mine");
  EXPECT_EQ(q->drills, (std::vector<std::size_t>{0, 1, 0}));  // non-ASCII letters must match exactly
  EXPECT_TRUE(q->scores.empty());
  EXPECT_EQ(q->position, 0u);
  EXPECT_FALSE(resolve_playlist({"None", {"Missing"}}, loaded));
}

// A long name is read from a playlist line and a run line as drills.cfg reads it, so the playlist
// and the runs stored under the long name still find the drill; a run's long skill is read as the
// drill's own skill is, so no page holds more of it than a page shows.
TEST(StorePlaylist, LongNamesReadAsDrillsCfgReadsThem) {
  const std::string long_name = "Long " + std::string(1'000'000, 'n');
  const DrillLoad load = parse_drills("[" + long_name + "]\n");
  ASSERT_EQ(load.drills.size(), 1u);
  const std::string& drill = load.drills[0].name;
  EXPECT_EQ(drill.size(), kMaxPlayerTextChars);

  const auto p = parse_playlist_line(long_name + "|" + long_name + ";Orbit");
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->name == drill) << p->name.size();  // a playlist's name is cut as a drill's is
  EXPECT_TRUE(p->drills == (std::vector<std::string>{drill, "Orbit"})) << p->drills.front().size();
  const std::vector<std::string> loaded{drill};
  const auto q = resolve_playlist(*p, loaded);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->drills, (std::vector<std::size_t>{0}));

  const auto run = parse_run_line("500,0.5,3,1,1700000000," + long_name);
  ASSERT_TRUE(run);
  EXPECT_TRUE(run->drill == drill) << run->drill.size();

  const Settings starred = parse_settings("favs=Orbit|" + long_name + "\n");  // the drill keeps its star
  EXPECT_TRUE(starred.favs == (std::vector<std::string>{"Orbit", drill})) << starred.favs.size();

  const std::string skill = parse_drills("[Orbit]\nskill = " + long_name + "\n").drills.at(0).skill;
  EXPECT_EQ(skill.size(), kMaxPlayerTextChars);
  const auto skilled = parse_run_line("500,0.5,3,1,1700000000,Orbit,1.000," + long_name + ",");
  ASSERT_TRUE(skilled);
  EXPECT_TRUE(skilled->skill == skill) << skilled->skill.size();
}
