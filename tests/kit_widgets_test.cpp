// The kit's controls driven frame by frame: hit tests, springs, the values they write back, and
// the UI sounds they send.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "kit/labels.h"
#include "kit/ui_sound.h"
#include "kit/widget_behaviour.h"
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
    dl.clips.clear();
    fake.layouts.clear();
    dl.mouse[0] = x;
    dl.mouse[1] = y;
    dl.clicked = clicked;
    dl.held = held || clicked;
    begin_widget_frame(anims);
  }

  FakeMeasure fake;
  DrawList dl;
  AnimStore anims;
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
  EXPECT_EQ(segmented_control(dl, anims, "s#", 0, 0, kItems, selected, 1, dt).rect.w, 154.0f);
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
  EXPECT_EQ(segmented_control(dl, anims, "s#e", 0, 0, {}, selected, 1, dt).rect.w, 0.0f);
  EXPECT_TRUE(dl.cmds.empty());
  EXPECT_EQ(selected, 3u);
  EXPECT_EQ(g_voices.size(), 1u);
}

TEST_F(KitWidgets, SliderFollowsTheDragWithinItsRange) {
  float value = 0.2f;
  auto drive = [&](float x, bool clicked, bool held) {
    frame(x, 50, clicked, held);
    slider(dl, anims, "sl#a", 100, 200, 50, value, 0, 1, 0.05f, 1, dt);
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
  frame(150, 100, true);
  anims.active = "sl#a";
  float other = 0;
  slider(dl, anims, "sl#b", 100, 200, 100, other, 0, 10, 1, 1, dt);
  EXPECT_EQ(anims.active, "sl#b");
  EXPECT_EQ(other, 5.0f);

  // The knob grows from 6 to 8 px while hovered.
  for (int i = 0; i < 120; ++i) {
    frame(150, 60);
    slider(dl, anims, "sl#k", 100, 200, 50, value, 0, 1, 0.05f, 1, dt);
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
    slider(dl, store, "sl#f", c.left, c.right, 50, value, c.min, c.max, c.step, 1, dt);
    EXPECT_NEAR(value, c.want, 1e-6f) << c.what;
    for (const auto& [id, spring] : store.springs) EXPECT_TRUE(std::isfinite(spring.value)) << c.what << " " << id;
    for (const auto& cmd : rect_cmds(dl)) EXPECT_TRUE(std::isfinite(cmd.x) && std::isfinite(cmd.w)) << c.what;
  }
}

TEST_F(KitWidgets, ToggleFlipsOncePerPress) {
  bool on = false;
  frame(52, 119, true);  // the hit area's far corner
  EXPECT_TRUE(toggle(dl, anims, "t#", 0, 100, on, 1, dt).changed);
  EXPECT_TRUE(on);
  ASSERT_EQ(g_voices.size(), 1u);
  EXPECT_EQ(g_voices[0].sound, SoundId::UiClick);
  for (int i = 0; i < 30; ++i) {  // held: no further flips
    frame(52, 119, false, true);
    EXPECT_FALSE(toggle(dl, anims, "t#", 0, 100, on, 1, dt).changed);
  }
  EXPECT_TRUE(on);
  EXPECT_EQ(g_voices.size(), 1u);
  frame(-6.01f, 100, true);  // just outside
  EXPECT_FALSE(toggle(dl, anims, "t#", 0, 100, on, 1, dt).changed);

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

// ---------------------------------------------------------------- the shared behaviour step

namespace {

enum class Kind { Button, Card, Segmented, Slider, Toggle };
constexpr Kind kKinds[] = {Kind::Button, Kind::Card, Kind::Segmented, Kind::Slider, Kind::Toggle};
const char* kind_name(Kind k) {
  constexpr const char* names[] = {"button", "card", "segmented", "slider", "toggle"};
  return names[static_cast<int>(k)];
}
bool edits_a_value(Kind k) { return k != Kind::Button && k != Kind::Card; }

// The values the controls edit; a press at (50, 50) changes each of them.
struct Values {
  std::size_t selected = 0;  // (50, 50) lies on item 1
  float slider = 0.8f;       // (50, 50) is a quarter along the track: 0.25
  bool on = false;
  bool operator==(const Values&) const = default;
};

// Each kind laid out so that the point (50, 50) lies on it.
Response draw_kind(DrawList& dl, AnimStore& anims, Kind k, std::string_view id, Values& v) {
  const float dt = 1.0f / 60;
  switch (k) {
    case Kind::Button: return button(dl, anims, id, {0, 30, 100, 40}, "Go", false, 1, dt);
    case Kind::Card: return hover_card(dl, anims, id, {0, 0, 100, 100}, 1, dt, true);
    case Kind::Segmented: return segmented_control(dl, anims, id, 0, 32, kItems, v.selected, 1, dt);
    case Kind::Slider: return slider(dl, anims, id, 0, 200, 50, v.slider, 0, 1, 0.05f, 1, dt);
    case Kind::Toggle: return toggle(dl, anims, id, 30, 50, v.on, 1, dt);
  }
  return {};
}

}  // namespace

TEST_F(KitWidgets, WhereControlsOverlapOnlyTheOneDrawnLastTakesThePress) {
  const Rect popup{20, 20, 100, 100};  // a card drawn over (50, 50)
  for (const Kind kind : kKinds) {
    SCOPED_TRACE(kind_name(kind));
    // The control below a card: the pointer rests a frame, then presses.
    AnimStore fresh;
    anims = fresh;
    Values v;
    Response below, above;
    for (const bool press : {false, true}) {
      frame(50, 50, press);
      below = draw_kind(dl, anims, kind, "o#below", v);
      above = hover_card(dl, anims, "o#popup", popup, 1, dt, true);
    }
    EXPECT_FALSE(below.hovered);
    EXPECT_FALSE(below.clicked);
    EXPECT_FALSE(below.held);
    EXPECT_EQ(v, Values{});  // nothing edited
    EXPECT_TRUE(above.hovered);
    EXPECT_TRUE(above.clicked);
    EXPECT_EQ(anims.active, "o#popup");

    // The same control drawn over the card takes it instead.
    anims = fresh;
    for (const bool press : {false, true}) {
      frame(50, 50, press);
      below = hover_card(dl, anims, "o#under", popup, 1, dt, true);
      above = draw_kind(dl, anims, kind, "o#above", v);
    }
    EXPECT_FALSE(below.hovered);
    EXPECT_FALSE(below.clicked);
    EXPECT_TRUE(above.hovered);
    EXPECT_TRUE(above.clicked);
    EXPECT_EQ(above.changed, edits_a_value(kind));
    EXPECT_EQ(v == Values{}, !edits_a_value(kind));
  }
}

TEST_F(KitWidgets, OnePressOneControlEvenWhenThePointerJustArrived) {
  struct Case {
    const char* what;
    float from_x, from_y;  // where the pointer rested the frame before
    float x, y;            // where it presses
    bool lower_takes, upper_takes;
  };
  // The lower button spans 0..100 × 0..40, the upper one 60..160 × 0..40, drawn after it.
  const Case cases[] = {
      {"rested on the overlap: the upper one", 80, 20, 80, 20, false, true},
      {"arrived on the overlap and pressed at once: the upper one", 500, 500, 80, 20, false, true},
      {"moved off the upper one onto the lower's own part", 120, 20, 30, 20, true, false},
      {"rested on the lower's own part, pressed on the overlap", 30, 20, 80, 20, false, true},
      {"moved off the lower one onto the upper's own part", 30, 20, 130, 20, false, true},
  };
  for (const Case& c : cases) {
    AnimStore fresh;
    anims = fresh;
    frame(c.from_x, c.from_y);
    button(dl, anims, "p#lower", {0, 0, 100, 40}, "Lower", false, 1, dt);
    button(dl, anims, "p#upper", {60, 0, 100, 40}, "Upper", false, 1, dt);
    frame(c.x, c.y, true);
    const Response lower = button(dl, anims, "p#lower", {0, 0, 100, 40}, "Lower", false, 1, dt);
    const Response upper = button(dl, anims, "p#upper", {60, 0, 100, 40}, "Upper", false, 1, dt);
    EXPECT_EQ(lower.clicked, c.lower_takes) << c.what;
    EXPECT_EQ(upper.clicked, c.upper_takes) << c.what;
    EXPECT_EQ(g_voices.size(), 1u) << c.what;  // one tick for one press
    g_voices.clear();
  }
}

TEST_F(KitWidgets, APressAsThePointerArrivesGoesToTheControlNowUnderIt) {
  // A card that takes presses, 0..300 × 0..200, drawn before a control inside it over (50, 50).
  const Rect card_rect{0, 0, 300, 200};
  const Rect list_clip{0, 0, 300, 48};  // a scrolled list inside the card: (50, 45) shown, (50, 50) hidden
  enum class Taker { Card, Child };
  struct Case {
    const char* what;
    bool ran_before;       // the card and its control ran the frame before
    float from_x, from_y;  // where the pointer was the frame before
    float x, y;            // where it is as the button goes down
    bool clipped;          // the control is drawn under list_clip
    Taker taker;
  };
  const Case cases[] = {
      {"from outside onto the control", true, 500, 500, 50, 50, false, Taker::Child},
      {"from the card's own part onto the control", true, 250, 150, 50, 50, false, Taker::Child},
      {"rested on the control", true, 50, 50, 50, 50, false, Taker::Child},
      {"from the control onto the card's own part", true, 50, 50, 250, 150, false, Taker::Card},
      {"from outside onto the card's own part", true, 500, 500, 250, 150, false, Taker::Card},
      {"from outside onto the control's shown part", true, 500, 500, 50, 45, true, Taker::Child},
      {"from outside onto the control's part the clip hides", true, 500, 500, 50, 50, true, Taker::Card},
      {"from the shown part onto the hidden part", true, 50, 45, 50, 50, true, Taker::Card},
      {"the frame both first appear: the card, drawn first", false, 500, 500, 50, 50, false, Taker::Card},
  };
  for (const Kind kind : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind_name(kind)) + ": " + c.what);
      AnimStore fresh;
      anims = fresh;
      Values v;
      Response card, child;
      for (const bool press : {false, true}) {
        frame(press ? c.x : c.from_x, press ? c.y : c.from_y, press);
        if (!press && !c.ran_before) continue;
        card = hover_card(dl, anims, "k#card", card_rect, 1, dt, true);
        if (c.clipped) push_clip(dl, list_clip, 0);
        child = draw_kind(dl, anims, kind, "k#child", v);
        if (c.clipped) pop_clip(dl);
      }
      const bool to_child = c.taker == Taker::Child;
      EXPECT_EQ(child.clicked, to_child);
      EXPECT_EQ(child.hovered, to_child || !c.ran_before);  // nothing covers a control on its first frame
      EXPECT_EQ(card.clicked, !to_child);
      EXPECT_EQ(card.hovered, !to_child);
      EXPECT_EQ(anims.active, to_child ? "k#child" : "k#card");
      EXPECT_EQ(v == Values{}, !(to_child && edits_a_value(kind)));
    }
  }
}

TEST_F(KitWidgets, APointerParkedForPartOfAFrameIsJudgedWhereItIsEachTime) {
  // The sidebar's button runs with the pointer parked far away and the press masked, as the menu
  // does while a flyout holds the mouse; the card and its button run with the real pointer.
  enum Part { Sidebar, Card, Child };
  struct Case {
    const char* what;
    std::vector<Part> order;
    float x, y;
    bool card_takes, child_takes;
  };
  const Case cases[] = {
      {"parked first, onto the button", {Sidebar, Card, Child}, 50, 50, false, true},
      {"parked between, onto the button", {Card, Sidebar, Child}, 50, 50, false, true},
      {"parked last, onto the button", {Card, Child, Sidebar}, 50, 50, false, true},
      {"parked first, onto the card", {Sidebar, Card, Child}, 250, 150, true, false},
      {"parked between, onto the card", {Card, Sidebar, Child}, 250, 150, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnimStore fresh;
    anims = fresh;
    Response sidebar, card, child;
    for (const bool press : {false, true}) {
      frame(press ? c.x : 500, press ? c.y : 500, press);
      for (const Part part : c.order) {
        switch (part) {
          case Sidebar: {
            const float mouse[2] = {dl.mouse[0], dl.mouse[1]};
            const bool clicked = dl.clicked;
            dl.mouse[0] = dl.mouse[1] = -10000.0f;
            dl.clicked = false;
            sidebar = button(dl, anims, "q#side", {-10010, -10010, 100, 40}, "Side", false, 1, dt);
            dl.mouse[0] = mouse[0], dl.mouse[1] = mouse[1];
            dl.clicked = clicked;
            break;
          }
          case Card: card = hover_card(dl, anims, "q#card", {0, 0, 300, 200}, 1, dt, true); break;
          case Child: child = button(dl, anims, "q#child", {0, 30, 100, 40}, "Go", false, 1, dt); break;
        }
      }
    }
    EXPECT_TRUE(sidebar.hovered);  // the parked pointer is over it, but the press was masked
    EXPECT_FALSE(sidebar.clicked);
    EXPECT_EQ(card.clicked, c.card_takes);
    EXPECT_EQ(child.clicked, c.child_takes);
  }
}

TEST_F(KitWidgets, WhatTheClipHidesIsNeitherHoveredNorPressed) {
  struct Case {
    const char* what;
    std::vector<Rect> clips;  // pushed in order; the control is drawn under the last
    bool shown;
  };
  const Case cases[] = {
      {"no clip", {}, true},
      {"a clip around it", {{0, 0, 200, 200}}, true},
      {"a clip elsewhere", {{300, 300, 50, 50}}, false},
      {"a clip hiding the part under the pointer", {{0, 0, 40, 200}}, false},
      {"a clip that ends exactly at the pointer", {{0, 0, 50, 200}}, false},
      {"an empty clip at the pointer", {{50, 50, 0, 0}}, false},
      {"nested clips that do not meet", {{0, 0, 200, 200}, {300, 0, 50, 200}}, false},
  };
  for (const Kind kind : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind_name(kind)) + ": " + c.what);
      AnimStore fresh;
      anims = fresh;
      Values v;
      Response r;
      for (const bool press : {false, true}) {
        frame(50, 50, press);
        for (const Rect& clip : c.clips) push_clip(dl, clip, 0);
        r = draw_kind(dl, anims, kind, "c#", v);
      }
      EXPECT_EQ(r.hovered, c.shown);
      EXPECT_EQ(r.clicked, c.shown);
      EXPECT_EQ(v == Values{}, !(c.shown && edits_a_value(kind)));
      EXPECT_EQ(anims.active.has_value(), c.shown);
    }
  }
}

TEST_F(KitWidgets, EveryControlReportsPressChangeAndTheEndOfAnEdit) {
  struct Step {
    const char* what;
    float x;
    bool clicked, held;
    // expected
    bool r_clicked, r_held, changed, finished;
  };
  struct Case {
    Kind kind;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {Kind::Button,
       {{"press", 50, true, true, true, true, false, false},
        {"hold", 50, false, true, false, true, false, false},
        {"release", 50, false, false, false, false, false, false}}},
      {Kind::Toggle,
       {{"press flips", 50, true, true, true, true, true, true},
        {"hold", 50, false, true, false, true, false, false},
        {"release", 50, false, false, false, false, false, false},
        {"press flips back", 50, true, true, true, true, true, true}}},
      {Kind::Segmented,
       {{"press on another item", 50, true, true, true, true, true, true},
        {"release", 50, false, false, false, false, false, false},
        {"press on the selected item", 50, true, true, true, true, false, false}}},
      {Kind::Slider,
       {{"press moves the value to the pointer", 50, true, true, true, true, true, false},
        {"drag", 100, false, true, false, true, true, false},
        {"hold still", 100, false, true, false, true, false, false},
        {"drag outside the hit area", 400, false, true, false, true, true, false},
        {"release: the edit ends", 400, false, false, false, false, false, true},
        {"hover afterwards", 100, false, false, false, false, false, false},
        {"press where the value already is", 200, true, true, true, true, false, false},
        {"release: nothing was edited", 200, false, false, false, false, false, false},
        {"press and release in one frame", 50, true, false, true, false, false, false}}},
  };
  for (const Case& c : cases) {
    Values v;
    for (const Step& s : c.steps) {
      SCOPED_TRACE(std::string(kind_name(c.kind)) + ": " + s.what);
      frame(s.x, 50, s.clicked, s.held);
      dl.held = s.held;  // a press may be released within its frame
      const Response r = draw_kind(dl, anims, c.kind, "e#", v);
      EXPECT_EQ(r.clicked, s.r_clicked);
      EXPECT_EQ(r.held, s.r_held);
      EXPECT_EQ(r.changed, s.changed);
      EXPECT_EQ(r.edit_finished, s.finished);
    }
    if (c.kind == Kind::Slider) {
      EXPECT_EQ(v.slider, 1.0f);
    }
  }
}

TEST_F(KitWidgets, AControlThatStopsBeingDrawnLetsGoOfTheMouse) {
  float value = 0.5f;
  frame(150, 50, true);
  EXPECT_TRUE(slider(dl, anims, "g#s", 100, 200, 50, value, 0, 1, 0.05f, 1, dt).held);
  // Its page closes while the button is still down: a frame without the slider.
  frame(180, 50, false, true);
  frame(180, 50, false, true);
  EXPECT_FALSE(anims.active);
  // Shown again with the button still down, it does not follow the pointer.
  const Response r = slider(dl, anims, "g#s", 100, 200, 50, value, 0, 1, 0.05f, 1, dt);
  EXPECT_FALSE(r.held);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(value, 0.5f);
}
