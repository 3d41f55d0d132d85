// The Play page's Voduderu and rank tiles with the game's own fonts, at the logical sizes of
// 1280 × 720, 1920 × 1080 and 3440 × 1440 windows and for players at different points: every text
// the two tiles draw stands whole (no "..."), inside its tile, and clear of the tile's other texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts_in_view.h"
#include "kit/widget_behaviour.h"
#include "main/fonts.h"
#include "menu/app.h"
#include "menu/menu_layout.h"
#include "menu/pages/play_page.h"
#include "menu/pages/play_parts.h"
#include "sound/sound_controls.h"
#include "store/run_queries.h"

namespace kavix {
namespace {

// The game's fonts, recording every line laid out: its text, pen x, line top, width and size.
struct RecordingMeasure final : kit_test::FontsInView {
  struct Line {
    std::string text;
    float x, top, w, size;
  };
  using FontsInView::FontsInView;
  void layout_into(std::string_view text, float size, float x, float y, const Color&,
                   std::vector<GlyphQuad>& out) override {
    fonts.style = style;
    lines.push_back({std::string(text), x, y, fonts.measure(text, size), size});
    out.clear();
  }
  std::vector<Line> lines;
};

RunRecord run(std::string drill, std::string skill, std::int64_t score, float rating) {
  return RunRecord{.drill = std::move(drill), .skill = std::move(skill), .score = score, .rating = rating};
}

TEST(PlayTilesFit, EveryTextStandsWholeInsideItsTile) {
  set_sound_on(false);
  FontStore fonts = load_fonts();

  struct Player {
    const char* who;
    std::vector<RunRecord> runs;
  };
  std::vector<Player> players(3);
  players[0].who = "no runs";  // "3 more Voduderu runs ..." and "Play any drill. ..."
  players[1].who = "two Voduderu runs, Movement ranked Reckoning";  // the longest hint, note and row
  players[1].runs = {run("Voduderu", "Clicking", 9000, -1), run("Voduderu", "Clicking", 9500, -1)};
  for (int i = 0; i < 3; ++i) players[1].runs.push_back(run("Strafe", "Movement", 800, 8.6f));
  players[2].who = "every skill ranked Reckoning, a trend";
  for (int i = 0; i < 4; ++i) players[2].runs.push_back(run("Voduderu", "Clicking", 9000 + 100 * i, 8.5f));
  for (const std::string_view skill : kRankedSkills)
    for (int i = 0; i < 3; ++i) players[2].runs.push_back(run("Any", std::string(skill), 500, 8.7f));

  const float sizes[][2] = {{1706.67f, 960}, {1920, 1080}, {2580, 1080}};
  for (const Player& player : players) {
    for (const auto& size : sizes) {
      App app;
      app.drills = {drill_def_new("Voduderu"), drill_def_new("Strafe")};
      app.settings.runs = player.runs;
      app.settings.demo = true;
      app.settings.lyrics = false;
      app.intro_t = 10;
      RecordingMeasure measure(fonts);
      DrawList dl;
      dl.measurer = &measure;
      FrameInput in;
      in.dt = 0.05f;
      in.view_size[0] = size[0];
      in.view_size[1] = size[1];
      const ContentColumn col = content_column(size[0]);
      for (int f = 0; f < 80; ++f) {  // the entrance settles
        app.page_clock += in.dt;
        measure.lines.clear();
        dl.cmds.clear();
        begin_widget_frame(app.anims);
        draw_play_page(app, dl, in, col.x, 40, col.w);
      }
      const PlayLayout l =
          play_page_layout(col.x, 40, col.w, size[1], play_tile_needs(dl, app.settings, (col.w - 48) / 4));
      const std::string where = std::string(player.who) + " at " + std::to_string(static_cast<int>(size[0]));

      std::vector<const RecordingMeasure::Line*> mine;
      for (const RecordingMeasure::Line& line : measure.lines) {
        if (line.x < l.best_tile.x) continue;
        const Rect& tile = line.top < l.rank_tile.y ? l.best_tile : l.rank_tile;
        if (line.top > tile.y + tile.h) continue;  // the Up next row below
        mine.push_back(&line);
        EXPECT_EQ(line.text.find("..."), std::string::npos) << where << ": cut \"" << line.text << "\"";
        EXPECT_GE(line.x, tile.x + 20) << where << ": \"" << line.text << "\"";
        EXPECT_LE(line.x + line.w, tile.x + tile.w - 20) << where << ": \"" << line.text << "\" leaves its tile";
        EXPECT_LE(line.top + line.size, tile.y + tile.h) << where << ": \"" << line.text << "\" below its tile";
      }
      // Texts of a tile never share a stretch of a line.
      for (std::size_t i = 0; i < mine.size(); ++i) {
        for (std::size_t j = i + 1; j < mine.size(); ++j) {
          const auto& a = *mine[i];
          const auto& b = *mine[j];
          const bool across = a.x < b.x + b.w && b.x < a.x + a.w;
          const bool down = a.top < b.top + b.size && b.top < a.top + a.size;
          EXPECT_FALSE(across && down) << where << ": \"" << a.text << "\" runs into \"" << b.text << "\"";
        }
      }
      EXPECT_GE(mine.size(), 10u) << where;
    }
  }
}

}  // namespace
}  // namespace kavix
