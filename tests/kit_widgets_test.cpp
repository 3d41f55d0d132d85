// The kit's controls driven frame by frame: hit tests, springs, the values they write back, and
// the UI sounds they send.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "kit/labels.h"
#include "kit/ui_sound.h"
#include "kit/widgets.h"
#include "kit_cmds.h"

using namespace kavix;
using kit_test::FakeMeasure;
using kit_test::rect_cmds;

namespace {

std::vector<Voice> g_voices;  // what the kit sent this test
void record_voice(const Voice& v) { g_voices.push_back(v); }

class KitWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    g_voices.clear();
    set_ui_sound_sink(record_voice);
    dl.measurer = &fake;
  }
  void TearDown() override { set_ui_sound_sink(nullptr); }

  // Starts a frame with the pointer at (x, y); clicked: the button went down this frame.
  void frame(float x, float y, bool clicked = false, bool held = false) {
    dl.cmds.clear();
    fake.layouts.clear();
    dl.mouse[0] = in.mouse[0] = x;
    dl.mouse[1] = in.mouse[1] = y;
    dl.clicked = in.clicked = clicked;
    dl.held = in.held = held || clicked;
  }

  FakeMeasure fake;
  DrawList dl;
  AnimStore anims;
  FrameInput in;
  const float dt = 1.0f / 60;
};

constexpr std::string_view kItems[] = {"A", "BB", "CCC"};  // segments 38, 48 and 58 px wide

}  // namespace

TEST_F(KitWidgets, ButtonClicksOnItsEdgesAndTicksOnlyWhenVisible) {
  struct Case { float x, y, alpha; bool clicked; std::size_t ticks; };
  const Case cases[] = {
      {110, 50, 1, true, 1},        // the bottom-right corner counts
      {10, 10, 1, true, 1},         // so does the top-left
      {110.01f, 50, 1, false, 0},   // just outside
      {50, 30, 0.5f, true, 0},      // clicked, but silent at alpha 0.5
  };
  for (const Case& c : cases) {
    g_voices.clear();
    frame(c.x, c.y, true);
    const Response r = button(dl, anims, "b#x", {10, 10, 100, 40}, "Play", false, c.alpha, dt);
    EXPECT_EQ(r.clicked, c.clicked) << c.x;
    EXPECT_EQ(r.hovered, c.clicked) << c.x;
    EXPECT_EQ(r.rect.w, 100.0f);
    ASSERT_EQ(g_voices.size(), c.ticks) << c.x;
    if (c.ticks) {
      EXPECT_EQ(g_voices[0].sound, SoundId::UiTick);
      EXPECT_EQ(g_voices[0].gain, 0.35f);
      EXPECT_EQ(g_voices[0].rate, 1.0f);
    }
  }
}

TEST_F(KitWidgets, ButtonGrowsAndRisesOnItsHoverSpring) {
  const Rect rect{10, 10, 100, 40};
  frame(0, 0);
  button(dl, anims, "b#grow", rect, "Play", false, 1, dt);
  auto body = rect_cmds(dl)[1];
  EXPECT_EQ(body.w, 100.0f);  // at rest when first drawn
  EXPECT_EQ(body.y, 10.0f);
  for (int i = 0; i < 120; ++i) {
    frame(60, 30);
    button(dl, anims, "b#grow", rect, "Play", false, 1, dt);
  }
  const auto cmds = rect_cmds(dl);
  ASSERT_EQ(cmds.size(), 2u);  // the soft light, the body; then the label's glyphs
  body = cmds[1];
  EXPECT_NEAR(body.w, 103, 0.01f);
  EXPECT_NEAR(body.y, 10 - 0.6f - 2, 0.01f);
  EXPECT_EQ(body.radii[0], body.h / 2);
  EXPECT_NEAR(cmds[0].color.a, 0.2f, 1e-3f);
  EXPECT_EQ(cmds[0].blur, 18.0f);
  ASSERT_EQ(fake.layouts.size(), 1u);
  EXPECT_NEAR(fake.layouts[0].x, body.x + body.w / 2 - 20, 1e-3f);  // "Play" is 40 px wide
  EXPECT_NEAR(fake.layouts[0].top, body.y + body.h / 2 + 0.7f * 8 - 0.9f * 16, 1e-3f);
  EXPECT_NEAR(fake.layouts[0].color.r, 0.039f, 1e-6f);  // dark label on the solid button

  frame(0, 0);
  button(dl, anims, "b#ghost", rect, "Back", true, 1, dt);
  const auto ghost = rect_cmds(dl);
  ASSERT_EQ(ghost.size(), 2u);
  EXPECT_NEAR(ghost[0].color.a, 0.06f, 1e-6f);
  EXPECT_EQ(ghost[1].blur, -1.0f);
  EXPECT_NEAR(ghost[1].color.a, 0.12f, 1e-6f);
}

TEST_F(KitWidgets, HoverCardLiftsOnlyWhenAnimated) {
  const Rect rect{0, 100, 200, 80};
  for (const bool animated : {false, true}) {
    frame(0, 0);
    hover_card(dl, anims, animated ? "c#a" : "c#s", rect, 1, dt, animated);
    CardResponse r;
    for (int i = 0; i < 120; ++i) {
      frame(100, 140);
      r = hover_card(dl, anims, animated ? "c#a" : "c#s", rect, 1, dt, animated);
    }
    EXPECT_TRUE(r.hovered);
    EXPECT_NEAR(r.hover, animated ? 1.0f : 0.0f, 1e-3f);
    EXPECT_NEAR(r.lifted.y, animated ? 98.0f : 100.0f, 1e-3f);
    const auto cmds = rect_cmds(dl);
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_NEAR(cmds[0].color.a, animated ? 0.12f : 0.07f, 1e-3f);
    EXPECT_EQ(cmds[0].radii[0], -18.0f);
    EXPECT_EQ(cmds[1].radii[0], -17.0f);
  }
  EXPECT_FALSE(anims.springs.contains("c#s"));
}

TEST_F(KitWidgets, SegmentedControlSelectsAnotherItemOnce) {
  std::size_t selected = 0;
  frame(0, 0);
  EXPECT_EQ(segmented_control(dl, anims, "s#", 0, 0, kItems, selected, 1, dt), 154.0f);
  EXPECT_EQ(segment_widths(dl, kItems), (std::vector<float>{38, 48, 58}));

  // Item 2 spans 93..151 and 3..33: a click on its edge selects it, with one click sound.
  frame(151, 33, true);
  segmented_control(dl, anims, "s#", 0, 0, kItems, selected, 1, dt);
  EXPECT_EQ(selected, 2u);
  ASSERT_EQ(g_voices.size(), 1u);
  EXPECT_EQ(g_voices[0].sound, SoundId::UiClick);
  EXPECT_EQ(g_voices[0].gain, 0.3f);
  EXPECT_EQ(rect_cmds(dl)[2].x, 3.0f);  // the highlight starts moving next frame

  frame(120, 20, true);  // the selected item again: nothing
  segmented_control(dl, anims, "s#", 0, 0, kItems, selected, 1, dt);
  EXPECT_EQ(selected, 2u);
  EXPECT_EQ(g_voices.size(), 1u);
  EXPECT_GT(rect_cmds(dl)[2].x, 3.0f);

  frame(120, 34, true);  // below the items' 30 px band
  segmented_control(dl, anims, "s#", 0, 0, kItems, selected, 1, dt);
  frame(42, 20, true);   // the 2 px gap between items 0 and 1
  segmented_control(dl, anims, "s#", 0, 0, kItems, selected, 1, dt);
  EXPECT_EQ(selected, 2u);
  EXPECT_EQ(g_voices.size(), 1u);
}

TEST_F(KitWidgets, SegmentedControlNeverWritesAnIndexOutsideItsItems) {
  // An index past the end is left alone and the highlight rests on the last item.
  std::size_t selected = 7;
  frame(0, 0);
  segmented_control(dl, anims, "s#o", 0, 0, kItems, selected, 1, dt);
  EXPECT_EQ(selected, 7u);
  EXPECT_EQ(rect_cmds(dl)[2].x, 93.0f);
  EXPECT_EQ(rect_cmds(dl)[2].w, 58.0f);
  frame(93, 20, true);  // the last item, which is not "selected": it becomes so
  segmented_control(dl, anims, "s#o", 0, 0, kItems, selected, 1, dt);
  EXPECT_EQ(selected, 2u);

  // No items: nothing drawn, nothing written, nothing heard.
  selected = 3;
  frame(5, 5, true);
  EXPECT_EQ(segmented_control(dl, anims, "s#e", 0, 0, {}, selected, 1, dt), 0.0f);
  EXPECT_TRUE(dl.cmds.empty());
  EXPECT_EQ(selected, 3u);
  EXPECT_EQ(g_voices.size(), 1u);
}

TEST_F(KitWidgets, SliderFollowsTheDragWithinItsRange) {
  float value = 0.2f;
  auto drive = [&](float x, bool clicked, bool held) {
    frame(x, 50, clicked, held);
    slider(dl, anims, in, "sl#a", 100, 200, 50, value, 0, 1, 0.05f, 1, dt);
  };
  drive(143, true, true);  // 43 % of the track
  EXPECT_FLOAT_EQ(value, 0.45f);
  EXPECT_EQ(anims.active, "sl#a");
  drive(500, false, true);  // dragging goes on outside the hover area
  EXPECT_EQ(value, 1.0f);
  drive(-50, false, true);
  EXPECT_EQ(value, 0.0f);
  drive(-50, false, false);  // released outside: active clears, still engaged this frame
  EXPECT_FALSE(anims.active);
  EXPECT_EQ(value, 0.0f);
  drive(150, false, false);  // moving without the button does nothing
  EXPECT_EQ(value, 0.0f);

  // A press on another slider takes `active` from the first.
  anims.active = "sl#a";
  frame(150, 100, true);
  float other = 0;
  slider(dl, anims, in, "sl#b", 100, 200, 100, other, 0, 10, 1, 1, dt);
  EXPECT_EQ(anims.active, "sl#b");
  EXPECT_EQ(other, 5.0f);

  // The knob grows from 6 to 8 px while hovered.
  for (int i = 0; i < 120; ++i) {
    frame(150, 60);
    slider(dl, anims, in, "sl#k", 100, 200, 50, value, 0, 1, 0.05f, 1, dt);
  }
  EXPECT_NEAR(rect_cmds(dl).back().w, 16, 1e-2f);
}

TEST_F(KitWidgets, SliderNeverWritesNaNOrAValueOutOfRange) {
  struct Case {
    const char* what;
    float left, right, min, max, step, pointer_x, start, want;
  };
  const Case cases[] = {
      {"zero width: cannot be dragged", 100, 100, 0, 1, 0.05f, 100, 0.3f, 0.3f},
      {"negative width", 200, 100, 0, 1, 0.05f, 150, 0.3f, 0.3f},
      {"zero range: the one value", 100, 200, 3, 3, 0.05f, 150, 0.3f, 3},
      {"zero step: no snapping", 100, 200, 0, 1, 0, 143, 0.3f, 0.43f},
      {"NaN step: no snapping", 100, 200, 0, 1, NAN, 143, 0.3f, 0.43f},
      {"snapping past the top end", 100, 200, 0, 1, 0.4f, 200, 0.3f, 1},
      {"snapping past the bottom end", 100, 200, 0.32f, 1, 0.05f, 100, 0.5f, 0.32f},
      {"reversed range", 100, 200, 1, 0, 0.25f, 125, 0.3f, 0.75f},
      {"NaN bound", 100, 200, NAN, 1, 0.05f, 150, 0.3f, 0.3f},
      {"infinite bound", 100, 200, 0, INFINITY, 0.05f, 150, 0.3f, 0.3f},
  };
  for (const Case& c : cases) {
    AnimStore store;
    float value = c.start;
    frame(c.pointer_x, 50, true);
    slider(dl, store, in, "sl#f", c.left, c.right, 50, value, c.min, c.max, c.step, 1, dt);
    EXPECT_NEAR(value, c.want, 1e-6f) << c.what;
    for (const auto& [id, spring] : store.springs) EXPECT_TRUE(std::isfinite(spring.value)) << c.what << " " << id;
    for (const auto& cmd : rect_cmds(dl)) EXPECT_TRUE(std::isfinite(cmd.x) && std::isfinite(cmd.w)) << c.what;
  }
}

TEST_F(KitWidgets, ToggleFlipsOncePerPress) {
  bool on = false;
  frame(52, 119, true);  // the hit area's far corner
  EXPECT_TRUE(toggle(dl, anims, "t#", 0, 100, on, 1, dt));
  EXPECT_TRUE(on);
  ASSERT_EQ(g_voices.size(), 1u);
  EXPECT_EQ(g_voices[0].sound, SoundId::UiClick);
  for (int i = 0; i < 30; ++i) {  // held: no further flips
    frame(52, 119, false, true);
    EXPECT_FALSE(toggle(dl, anims, "t#", 0, 100, on, 1, dt));
  }
  EXPECT_TRUE(on);
  EXPECT_EQ(g_voices.size(), 1u);
  frame(-6.01f, 100, true);  // just outside
  EXPECT_FALSE(toggle(dl, anims, "t#", 0, 100, on, 1, dt));

  // A toggle drawn for the first time rests in its state: on is an orange track, knob at x + 33.
  frame(500, 500);
  bool fresh = true;
  toggle(dl, anims, "t#fresh", 10, 100, fresh, 1, dt);
  const auto cmds = rect_cmds(dl);
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_NEAR(cmds[0].color.g, 0.416f, 1e-6f);
  EXPECT_NEAR(cmds[0].color.a, 1.0f, 1e-6f);
  EXPECT_EQ(cmds[1].cx(), 43.0f);
}

TEST_F(KitWidgets, PillChipAndTagWidths) {
  frame(0, 0);
  EXPECT_EQ(draw_pill(dl, 0, 50, "Daily", Color{1, 0, 0, 1}, std::nullopt, 1), 50.0f);
  auto cmds = rect_cmds(dl);
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].w, 82.0f);
  EXPECT_EQ(cmds[0].y, 34.0f);
  EXPECT_EQ(fake.layouts.back().x, 16.0f);

  frame(0, 0);
  EXPECT_EQ(draw_pill(dl, 0, 50, "Daily", Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, 1), 50.0f);
  cmds = rect_cmds(dl);
  ASSERT_EQ(cmds.size(), 4u);  // fill, stroke, the diamond and its highlight
  EXPECT_EQ(cmds[0].w, 100.0f);
  EXPECT_EQ(fake.layouts.back().x, 34.0f);

  frame(0, 0);
  EXPECT_EQ(draw_chip(dl, 0, 50, "Straße new", Color{1, 0, 0, 1}, 1), 132.0f);
  EXPECT_EQ(fake.layouts.back().text, "STRASSE NEW");

  frame(0, 0);
  EXPECT_EQ(draw_tag(dl, 0, 50, "60 S", Color{1, 0, 0, 0.8f}), 54.0f);
  cmds = rect_cmds(dl);
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].blur, -1.0f);
  EXPECT_EQ(cmds[0].radii[0], -6.0f);
  EXPECT_NEAR(cmds[0].color.a, 0.36f, 1e-6f);
  EXPECT_EQ(fake.layouts.back().color.a, 0.8f);
}
