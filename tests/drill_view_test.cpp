// The drill's view as draw commands: the room's size table, the camera's projection of known
// points, the room cache's life, the bound on the room's lines for any drills file, the HUD's
// texts and its hiding, the crosshair layers and the bot previews' drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/angles.h"
#include "drill/view/bot_preview.h"
#include "drill/view/drill_scene.h"
#include "drill/view/room_geometry.h"
#include "drill/view/run_hud.h"
#include "drill_run_fixture.h"
#include "kit/colors.h"
#include "kit_cmds.h"
#include "main/main_window.h"

using namespace kavix;
using kavix_test::drill_from;
using kavix_test::quiet_settings;
using kit_test::FakeMeasure;
using kit_test::rect_cmds;

namespace {

// The texts as drawn: tabular text arrives a character at a time, so pieces that continue one
// another on the same baseline in the same colour are joined.
std::vector<FakeMeasure::Layout> drawn(const FakeMeasure& m) {
  std::vector<FakeMeasure::Layout> out;
  for (const auto& l : m.layouts) {
    if (!out.empty()) {
      auto& last = out.back();
      const float end = last.x + 10.0f * static_cast<float>(last.text.size());
      if (last.top == l.top && last.color.r == l.color.r && last.color.a == l.color.a && std::fabs(l.x - end) < 3.0f) {
        last.text += l.text;
        continue;
      }
    }
    out.push_back(l);
  }
  return out;
}

std::vector<std::string> texts(const FakeMeasure& m) {
  std::vector<std::string> out;
  for (const auto& l : drawn(m)) out.push_back(l.text);
  return out;
}

std::optional<FakeMeasure::Layout> find_text(const FakeMeasure& m, const std::string& text) {
  for (const auto& l : drawn(m))
    if (l.text == text) return l;
  return std::nullopt;
}

bool has_text(const FakeMeasure& m, const std::string& text) { return find_text(m, text).has_value(); }

}  // namespace

// ---------------------------------------------------------------- room size

TEST(DrillRoom, BoundsTable) {
  struct Case {
    const char* lines;
    float w, floor, ceiling;
  };
  const Case cases[] = {
      {"spawn = box 6 3", 9.0f, -2.45f, 5.35f},                                  // the default drill
      {"spawn = center\nsize = 0.2\nheight = 0", 9.0f, -2.4f, 4.8f},             // every limit binds
      {"spawn = line 8\nmove = peek 3\nsize = 0.5", 9.85f, -2.4f, 4.8f},        // 4 + 0.85 + 0.5 + 4.5
      {"spawn = center\nmove = orbit 2\nsize = 0.2\nheight = 1", 9.0f, -2.4f, 4.8f},  // hx, hy raised to 0.5
      {"spawn = box 30 12\nsize = 1\nheight = 2", 20.5f, -5.8f, 16.0f},
  };
  for (const Case& c : cases) {
    const RoomSize r = room_bounds(drill_from(c.lines));
    EXPECT_NEAR(r.half_width, c.w, 1e-5f) << c.lines;
    EXPECT_NEAR(r.floor, c.floor, 1e-5f) << c.lines;
    EXPECT_NEAR(r.ceiling, c.ceiling, 1e-5f) << c.lines;
  }
  // An orbit around the centre keeps the ceiling at least 3 m above the spawn height.
  EXPECT_GE(room_bounds(drill_from("spawn = center\nmove = orbit 2\nheight = 3")).ceiling, 6.0f);
}

TEST(DrillRoom, HugeSpawnAreasGiveABoundedRoomAndBoundedLines) {
  DrillDef def = drill_from("spawn = box 6 3");
  def.spawn.w = 1e30f;
  def.spawn.h = std::numeric_limits<float>::infinity();
  const RoomSize r = room_bounds(def);
  EXPECT_TRUE(std::isfinite(r.half_width) && std::isfinite(r.floor) && std::isfinite(r.ceiling));
  EXPECT_LE(r.half_width, 120.0f);
  const RoomLines l = room_lines(r.half_width, r.floor, r.ceiling, 41.2f);
  EXPECT_LE(l.xs.size(), static_cast<std::size_t>(kMaxRoomLines + 1));
  EXPECT_LE(l.zs.size(), static_cast<std::size_t>(kMaxRoomLines + 2));
  EXPECT_LE(l.ys.size(), static_cast<std::size_t>(kMaxRoomLines + 2));
  EXPECT_EQ(l.ys.back(), r.ceiling);

  // Drawn whole, in the brightest room, from a view into the corner, a frame stays bounded.
  def.distance = 1e30f;  // a definition made in code may hold anything
  def.cover = true;
  Settings s = quiet_settings();
  s.look.room = RoomLight::Bright;
  Drill d = drill_new(def, 7);
  d.yaw = 0.6f;
  DrawList dl;
  render_drill_scene(d, dl, ViewScreen{900, 960, 540}, s);
  EXPECT_LT(dl.cmds.size(), 40000u);
  for (const DrawCmd& c : dl.cmds)
    for (const float v : c.payload) ASSERT_FALSE(std::isnan(v));
}

TEST(DrillRoom, TheNormalRoomSpacesItsLinesAsDesigned) {
  // W 9, floor -2.45, ceiling 5.35, back wall 11.2: 12 steps across, 9 in depth, 6 up.
  const RoomLines l = room_lines(9.0f, -2.45f, 5.35f, 11.2f);
  ASSERT_EQ(l.xs.size(), 13u);
  EXPECT_FLOAT_EQ(l.xs[1], -7.5f);
  ASSERT_EQ(l.zs.size(), 11u);
  EXPECT_FLOAT_EQ(l.zs[9], 10.5f);
  EXPECT_FLOAT_EQ(l.zs[10], 11.2f);
  ASSERT_EQ(l.ys.size(), 8u);
  EXPECT_FLOAT_EQ(l.ys.back(), 5.35f);
}

// ---------------------------------------------------------------- projection

TEST(DrillView, ProjectsKnownPoints) {
  struct Case {
    float yaw, pitch, player_x, crouch;
    Vec3 point;
    float x, y, depth;
  };
  const float f = 1000, cx = 960, cy = 540;
  const Case cases[] = {
      {0, 0, 0, 0, {1.0f, 0.5f, 10.0f}, 1060.0f, 490.0f, 10.0f},   // straight ahead
      {kPi / 2, 0, 0, 0, {10.0f, 0.0f, 0.0f}, 960.0f, 540.0f, 10.0f},  // turned right: +x is ahead
      {kPi / 2, 0, 0, 0, {10.0f, 0.0f, -2.0f}, 1160.0f, 540.0f, 10.0f},  // and -z to its right
      {0, 0, 2.0f, 0, {2.0f, 0.0f, 5.0f}, 960.0f, 540.0f, 5.0f},   // the eye strafed across
      {0, 0, 0, 1.0f, {0.0f, -0.55f, 5.0f}, 960.0f, 540.0f, 5.0f},  // crouched: the eye is 0.55 m lower
  };
  for (const Case& c : cases) {
    Drill d = drill_new(drill_def_new("T"), 1);
    d.yaw = c.yaw;
    d.pitch = c.pitch;
    d.player_x = c.player_x;
    d.crouch = c.crouch;
    const Vec3 v = to_view(view_camera(d), c.point);
    EXPECT_NEAR(v[2], c.depth, 1e-4f);
    const auto p = project_view(ViewScreen{f, cx, cy}, v);
    EXPECT_NEAR(p[0], c.x, 1e-2f) << c.yaw << " " << c.point[0];
    EXPECT_NEAR(p[1], c.y, 1e-2f);
  }
  // Looking up by the point's own elevation brings it to the centre.
  Drill d = drill_new(drill_def_new("T"), 1);
  d.yaw = 0;
  d.pitch = std::atan2(3.0f, 4.0f);
  const Vec3 v = to_view(view_camera(d), {0.0f, 3.0f, 4.0f});
  EXPECT_NEAR(v[2], 5.0f, 1e-5f);
  EXPECT_NEAR(v[1], 0.0f, 1e-5f);
}

TEST(DrillView, ATargetIsDrawnWhereTheCameraSeesIt) {
  Settings s = quiet_settings();
  s.look.room = RoomLight::Dark;
  Drill d = drill_new(drill_from("spawn = center\nsize = 0.5\ndistance = 10\nheight = 0"), 1);
  kavix_test::play_countdown(d, s);
  ASSERT_FALSE(d.targets.empty());
  d.yaw = 0;
  d.pitch = 0;
  d.world_time += 1.0f;  // the pop-in has settled
  const Target& t = d.targets[0];
  DrawList dl;
  render_drill_scene(d, dl, ViewScreen{1000, 960, 540}, s);
  // The lit ball's halo is centred on the projection with 1.05 × f × size / depth.
  const float r = 1000.0f * 0.5f / t.z;
  bool found = false;
  for (const auto& c : rect_cmds(dl)) {
    if (std::fabs(c.cx() - (960 + 1000 * t.x / t.z)) < 0.5f && std::fabs(c.cy() - (540 - 1000 * t.y / t.z)) < 0.5f &&
        std::fabs(c.w / 2 - 1.05f * r) < 0.05f)
      found = true;
  }
  EXPECT_TRUE(found);

  // A target that has not appeared yet, or sits behind the eye, draws nothing of itself.
  const std::size_t with_target = dl.cmds.size();
  d.targets[0].appear_at = d.world_time + 1.0f;
  DrawList later;
  render_drill_scene(d, later, ViewScreen{1000, 960, 540}, s);
  EXPECT_LT(later.cmds.size(), with_target);
  d.targets[0].appear_at = 0;
  d.yaw = kPi;
  DrawList behind;
  render_drill_scene(d, behind, ViewScreen{1000, 960, 540}, s);
  for (const auto& c : rect_cmds(behind)) EXPECT_FALSE(std::fabs(c.w / 2 - 1.05f * r) < 0.05f);
}

// ---------------------------------------------------------------- room cache

TEST(DrillRoom, TheLitSurfacesAreComputedOncePerRoomAndLook) {
  Drill d = drill_new(drill_def_new("T"), 1);
  const RoomBox box{-9, 9, -2.45f, 5.35f, -3, 11.2f};
  DrawList dl;
  room_fill(d, dl, ViewScreen{1000, 960, 540}, box, 1.0f, 0xff6a1f);
  ASSERT_TRUE(d.room_cache);
  EXPECT_EQ(d.room_cache->floor_ceiling.size(), 112u);
  EXPECT_EQ(d.room_cache->back_bands.size(), 40u);
  EXPECT_EQ(d.room_cache->side_tiles.size(), 2u * 10u * 42u);  // 14.2 m deep: 42 rows
  EXPECT_FLOAT_EQ(d.room_cache->side_tiles[41].z_b, 11.4f);    // the last row reaches past the wall
  const std::size_t first = dl.cmds.size();

  // The same room again draws the same commands from the same cache.
  const RoomStrip* strips = d.room_cache->floor_ceiling.data();
  DrawList again;
  room_fill(d, again, ViewScreen{1000, 960, 540}, box, 1.0f, 0xff6a1f);
  EXPECT_EQ(d.room_cache->floor_ceiling.data(), strips);
  EXPECT_EQ(again.cmds.size(), first);

  // Bright instead of Lit rebuilds it with brighter patches.
  const float lit = d.room_cache->back_bands[20].stops[12].colour[0];
  room_fill(d, again, ViewScreen{1000, 960, 540}, box, 1.55f, 0xff6a1f);
  EXPECT_GT(d.room_cache->back_bands[20].stops[12].colour[0], lit * 1.4f);

  // Equal neighbouring stops merge into one rectangle: far fewer commands than patches.
  EXPECT_LT(first, 112u * 40u + 840u + 40u * 24u);
  // A deep room has a bounded number of side-wall rows.
  Drill deep = drill_new(drill_def_new("T"), 1);
  room_fill(deep, dl, ViewScreen{1000, 960, 540}, RoomBox{-9, 9, -2, 5, -3, 5000}, 1.0f, 0);
  EXPECT_EQ(deep.room_cache->side_tiles.size(), 2u * 10u * static_cast<std::size_t>(kMaxSideWallRows));
}

// ---------------------------------------------------------------- HUD

class DrillHud : public ::testing::Test {
 protected:
  void SetUp() override {
    dl_.measurer = &measure_;
    settings_ = quiet_settings();
    drill_ = drill_new(drill_from("time = 60"), 1);
  }
  void draw() {
    measure_.layouts.clear();
    dl_.cmds.clear();
    draw_run_hud(drill_, dl_, anims_, 1920, 1080, settings_, 1.0f / 60.0f);
  }
  Color colour_of(const std::string& text) {
    const auto l = find_text(measure_, text);
    return l ? l->color : Color{-1, -1, -1, -1};
  }
  FakeMeasure measure_;
  DrawList dl_;
  AnimStore anims_;
  Settings settings_;
  Drill drill_;
};

TEST_F(DrillHud, ClockScoreAndAccuracy) {
  struct Case {
    RunPhase phase;
    float clock;
    std::uint32_t hits, misses;
    const char* clock_text;
    bool warn;
    const char* ratio;
  };
  const Case cases[] = {
      {RunPhase::Countdown, 1.2f, 0, 0, "1:00", false, "--"},  // the countdown shows the whole time
      {RunPhase::Running, 50.5f, 3, 1, "0:10", true, "75.0%"},  // 9.5 s left: orange
      {RunPhase::Running, 50.0f, 2, 0, "0:10", false, "100.0%"},  // exactly 10 s left: not yet
      {RunPhase::Running, 0.2f, 0, 0, "1:00", false, "--"},       // no shots yet
  };
  for (const Case& c : cases) {
    drill_.phase = c.phase;
    drill_.clock = c.clock;
    drill_.hits = c.hits;
    drill_.misses = c.misses;
    drill_.score = 12345;
    draw();
    EXPECT_TRUE(has_text(measure_, c.clock_text)) << c.clock_text;
    const Color clock = colour_of(c.clock_text);
    EXPECT_EQ(clock.g, c.warn ? kAccent.g : kTextPrimary.g) << c.clock;
    EXPECT_TRUE(has_text(measure_, "Score"));
    EXPECT_TRUE(has_text(measure_, "Accuracy"));
    EXPECT_TRUE(has_text(measure_, c.ratio)) << c.ratio;
    EXPECT_TRUE(has_text(measure_, "Test"));  // the drill's name
  }
}

TEST_F(DrillHud, PersonalBestPace) {
  drill_.phase = RunPhase::Running;
  struct Case {
    std::optional<std::int64_t> best;
    float clock;
    std::int64_t score;
    const char* text;  // nullptr: no pace
    bool green;
  };
  const Case cases[] = {
      {6000, 30.0f, 1750, "-1,250 PB pace", false},
      {6000, 30.0f, 3000, "+0 PB pace", true},
      {6000, 3.9f, 0, nullptr, false},  // not before 4 s
      {0, 30.0f, 100, nullptr, false},  // a best of 0 is no best
      {std::nullopt, 30.0f, 100, nullptr, false},
  };
  for (const Case& c : cases) {
    drill_.personal_best = c.best;
    drill_.clock = c.clock;
    drill_.score = c.score;
    draw();
    bool any = false;
    for (const std::string& t : texts(measure_)) any = any || t.find("PB pace") != std::string::npos;
    if (!c.text) {
      EXPECT_FALSE(any) << c.clock;
      continue;
    }
    ASSERT_TRUE(has_text(measure_, c.text)) << c.text;
    EXPECT_EQ(colour_of(c.text).r, c.green ? 0.243f : kTextMuted.r);
  }
}

TEST_F(DrillHud, TrackDrillsShowTimeOnTarget) {
  drill_ = drill_new(drill_from("mode = track\ntime = 60"), 1);
  draw();
  EXPECT_TRUE(has_text(measure_, "On target"));
  EXPECT_TRUE(has_text(measure_, "--"));  // during the countdown
  drill_.phase = RunPhase::Running;
  drill_.clock = 20.0f;
  drill_.on_target_time = 5.0f;
  draw();
  EXPECT_TRUE(has_text(measure_, "25.0%"));
}

// The drill's name stands under the time bar (cx - 256 .. cx + 256) at every window a player may
// have: a long name ends in "..." inside it, a short one is drawn whole and centred.
TEST_F(DrillHud, TheNameFitsUnderTheTimeBarAtEveryWindowSize) {
  std::string long_name;
  while (long_name.size() < 5000) long_name += "Long drill name ";
  const int windows[][2] = {{1280, 720}, {1366, 768}, {1920, 1080}, {2560, 1440}, {3440, 1440}};
  for (const auto& px : windows) {
    const float scale = ui_scale_for_height(px[1]);
    const float w = static_cast<float>(px[0]) / scale, h = static_cast<float>(px[1]) / scale, cx = w / 2;
    for (const std::string& name : {long_name, std::string("Short")}) {
      drill_.def.name = name;
      measure_.layouts.clear();
      draw_run_hud(drill_, dl_, anims_, w, h, settings_, 1.0f / 60.0f);
      std::optional<FakeMeasure::Layout> shown;
      for (const FakeMeasure::Layout& l : measure_.layouts)
        if (l.text.starts_with(name.substr(0, 4))) shown = l;
      ASSERT_TRUE(shown) << px[0] << "x" << px[1];
      const float width = 10.0f * static_cast<float>(shown->text.size());
      EXPECT_GE(shown->x, cx - 256 - 0.01f) << px[0] << "x" << px[1];
      EXPECT_LE(shown->x + width, cx + 256 + 0.01f) << px[0] << "x" << px[1];
      if (name == long_name) {
        EXPECT_TRUE(shown->text.ends_with("...")) << shown->text;
        EXPECT_GE(width, 512 - 10 - 30);  // as much of the name as the bar holds
      } else {
        EXPECT_EQ(shown->text, name);
        EXPECT_FLOAT_EQ(shown->x, cx - width / 2);
      }
    }
  }
}

TEST_F(DrillHud, ScoreBarStylesAndTheFadeAtTheEnd) {
  drill_.phase = RunPhase::Running;
  drill_.clock = 5.0f;
  settings_.look.score_bar = ScoreBar::ClockOnly;
  draw();
  EXPECT_EQ(texts(measure_), std::vector<std::string>{"0:55"});

  settings_.look.score_bar = ScoreBar::Off;
  for (int i = 0; i < 120; ++i) draw();  // the HUD fades out, then draws nothing at all
  EXPECT_TRUE(dl_.cmds.empty());

  // A fresh HUD spring starts where it is asked to be: "Off" from the start draws nothing.
  anim_forget_prefix(anims_, "gs#");
  draw();
  EXPECT_TRUE(dl_.cmds.empty());

  // When the run ends the full card fades out over the results.
  settings_.look.score_bar = ScoreBar::Full;
  anim_forget_prefix(anims_, "gs#");
  draw();
  const float shown = colour_of("Score").a;
  drill_.phase = RunPhase::Finished;
  draw();
  EXPECT_LT(colour_of("Score").a, shown);
  for (int i = 0; i < 120; ++i) draw();
  EXPECT_TRUE(dl_.cmds.empty());
}

TEST_F(DrillHud, CountdownHints) {
  struct Case {
    const char* lines;
    const char* hint;
    const char* movement;
  };
  const Case cases[] = {
      {"mode = track", "Keep your crosshair on the target", ""},
      {"mode = react\ncue = color", "Wait for the target to turn orange, then shoot", ""},
      {"mode = react\ncue = sound", "Shoot when you hear the beep. Not before", ""},
      {"mode = react\ndecoys = 2", "Shoot the orange ones. Leave the grey ones", ""},
      {"mode = react", "Wait for it, then shoot", ""},
      {"move = peek 4", "Catch them when they peek out", ""},
      {"strafe = 4\nstill = 1\njump = 1\ncrouch = 1", "Shoot the targets",
       "A and D to strafe. Stop before you shoot \u00b7 Space to jump \u00b7 Ctrl to crouch"},
      {"strafe = 4", "Shoot the targets", "A and D to strafe"},
  };
  for (const Case& c : cases) {
    drill_ = drill_new(drill_from(c.lines), 1);
    measure_.layouts.clear();
    draw_countdown(drill_, dl_, 1920, 1080);
    EXPECT_TRUE(has_text(measure_, c.hint)) << c.lines;
    const float esc_y = find_text(measure_, "Esc to leave")->top;
    if (*c.movement) {
      EXPECT_TRUE(has_text(measure_, c.movement)) << c.lines;
      EXPECT_NEAR(esc_y - find_text(measure_, c.movement)->top, 24.0f, 1e-3f);
    } else {
      EXPECT_NEAR(esc_y - find_text(measure_, c.hint)->top, 24.0f, 1e-3f);
    }
  }
  drill_.clock = 0.0f;
  measure_.layouts.clear();
  draw_countdown(drill_, dl_, 1920, 1080);
  EXPECT_TRUE(has_text(measure_, "3"));
  drill_.clock = 2.5f;
  measure_.layouts.clear();
  draw_countdown(drill_, dl_, 1920, 1080);
  EXPECT_TRUE(has_text(measure_, "1"));
}

TEST_F(DrillHud, CrosshairLayersFollowTheirTimersAndSettings) {
  drill_ = drill_new(drill_from("strafe = 4\nstill = 1"), 1);
  drill_.phase = RunPhase::Running;
  const auto count = [&] {
    dl_.cmds.clear();
    measure_.layouts.clear();
    draw_crosshair_layers(drill_, dl_, anims_, 1920, 1080, settings_, 1.0f / 60.0f);
    return dl_.cmds.size();
  };
  const std::size_t plain = count();
  drill_.hit_marker = 0.1f;
  EXPECT_EQ(count(), plain + 4);  // four strokes
  settings_.look.show_hit_marker = false;
  EXPECT_EQ(count(), plain);      // the timer runs, the marker stays hidden
  drill_.penalty_marker = 0.2f;
  EXPECT_EQ(count(), plain + 4);
  drill_.too_fast = 0.3f;
  count();
  EXPECT_TRUE(has_text(measure_, "Too fast. Stop, then shoot"));
  // The movement bar turns red past 34 % of the strafe speed.
  drill_.player_vx = 1.5f;
  count();
  const auto red = [&] {
    for (const auto& c : rect_cmds(dl_))
      if (c.h == 3.0f && c.color.r == 1.0f && c.color.a == 1.0f) return true;
    return false;
  };
  EXPECT_TRUE(red());
  drill_.player_vx = 1.2f;
  count();
  EXPECT_FALSE(red());
  drill_.phase = RunPhase::Finished;
  EXPECT_EQ(count(), 0u);
}

// ---------------------------------------------------------------- previews

TEST(DrillBotPreview, DrawsInsideItsRectAndLoopsThroughTheSeed) {
  const Settings player = quiet_settings();
  std::optional<CardPreview> slot;
  std::uint64_t seed = 42;
  const DrillDef a = drill_from("spawn = box 4 2", "A");
  DrawList dl;
  const Rect rect{100, 50, 480, 270};
  update_card_preview(slot, seed, a, player, dl, rect, 16, 1.0f / 60.0f);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->drill.phase, RunPhase::Running);
  EXPECT_NE(seed, 42u);
  EXPECT_TRUE(dl.clips.empty());
  ASSERT_FALSE(dl.cmds.empty());
  for (const DrawCmd& c : dl.cmds) {
    ASSERT_EQ(c.has_clip, 1u);
    EXPECT_EQ(c.clip[0], 100.0f);
    EXPECT_EQ(c.clip[3], 270.0f);
    EXPECT_EQ(c.clip_radius, 16.0f);
  }
  // Another drill rebuilds the run at once and steps the seed again.
  const std::uint64_t before = seed;
  update_card_preview(slot, seed, drill_from("spawn = center", "B"), player, dl, rect, 16, 1.0f / 60.0f);
  EXPECT_EQ(slot->name, "B");
  EXPECT_NE(seed, before);
  // A zero-height rect still draws without a fault.
  DrawList flat;
  update_card_preview(slot, seed, drill_from("spawn = center", "B"), player, flat, Rect{0, 0, 200, 0}, 8, 0.25f);
  for (const DrawCmd& c : flat.cmds)
    for (const float v : c.payload) ASSERT_FALSE(std::isnan(v));
}
