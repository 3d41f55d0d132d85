// The menu frame without a window: the layout by width, the sidebar's rows, the flyouts' dwell
// and corridor, the back button's gesture, the global shortcuts, the toast's timing, hold, swipe
// and Undo, the typed sensitivity, and the update banner. Frames are driven with scripted input
// into plain draw lists; a fake measurer makes every character 10 px wide.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "kit/anim_store.h"
#include "kit/widget_behaviour.h"
#include "kit_cmds.h"
#include "menu/app.h"
#include "menu/back_gesture.h"
#include "menu/flyouts.h"
#include "menu/global_shortcuts.h"
#include "menu/main_view.h"
#include "menu/menu_layout.h"
#include "menu/navigation.h"
#include "menu/pages/settings_page.h"
#include "menu/sidebar.h"
#include "menu/toasts.h"
#include "typing_burst.h"
#include "update/staged_update.h"

using namespace kavix;
using kavix::kit_test::FakeMeasure;

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::array<Rect, kPageCount> item_rects() {
  std::array<Rect, kPageCount> r;
  for (std::size_t i = 0; i < kPageCount; ++i) r[i] = page_item_rect(i);
  return r;
}

// One frame of the flyout's opening and closing with the mouse at (x, y).
void flyout_frame(App& app, float x, float y, float dt = kDt) {
  FrameInput in;
  in.dt = dt;
  const auto items = item_rects();
  animate_flyout(app, in, x, y, items);
}

// A frame's input and a draw list with the fake measurer, the mouse at (x, y).
struct Frame {
  FakeMeasure measure;
  DrawList dl;
  FrameInput in;
  Frame(float x, float y, bool clicked = false, bool held = false) {
    dl.measurer = &measure;
    dl.mouse[0] = in.mouse[0] = x;
    dl.mouse[1] = in.mouse[1] = y;
    dl.clicked = in.clicked = clicked;
    dl.held = in.held = held;
    in.dt = kDt;
  }
  bool drew(std::string_view text) const {
    return std::any_of(measure.layouts.begin(), measure.layouts.end(),
                       [&](const FakeMeasure::Layout& l) { return l.text == text; });
  }
};

// An application typing a value of kind at the sens given and 800 DPI, with one drill loaded (so
// a key that leaked past the typing could start it).
App typing_app(TypedKind kind, float sens) {
  App app;
  app.settings.sens = sens;
  app.settings.dpi = 800;
  app.typed_kind = kind;
  app.drills.push_back(drill_def_new("Grid"));
  return app;
}

}  // namespace

TEST(MenuLayout, ContentColumnAndSidebarRowsByWindowSize) {
  struct Case {
    float w;
    float x, width;
  };
  const Case cases[] = {
      {1500, 284, 1180},  // margin 72 up to 1500
      {1501, 304, 1141},  // 112 above
      {1920, 304, 1560},
      {3000, 784, 1680},  // capped
      {1024, 284, 704},   // the narrowest window the pages are laid out for
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    const ContentColumn col = content_column(c.w);
    EXPECT_FLOAT_EQ(col.x, c.x);
    EXPECT_FLOAT_EQ(col.w, c.width);
  }
  EXPECT_FLOAT_EQ(quit_rect(700).y, 634);
  EXPECT_FLOAT_EQ(rank_badge_rect(700).y, 538);
  EXPECT_FLOAT_EQ(update_banner_rect(700).y, 470);
  EXPECT_FLOAT_EQ(page_item_rect(5).y, 388);
}

TEST(MenuLayout, FlyoutPanelStaysInTheWindowAndTheCorridorReachesIt) {
  struct Case {
    std::size_t item;
    float window_h;
    Rect panel;
  };
  const Case cases[] = {
      {1, 1080, {256, 182, 232, 358}},
      {5, 1080, {256, 382, 232, 282}},
      {5, 600, {256, 302, 232, 282}},  // 16 px above the bottom
      {1, 300, {256, 12, 232, 358}},   // never above 12
  };
  for (const Case& c : cases) {
    const Rect p = flyout_panel_rect(page_item_rect(c.item), flyout_entry_count(c.item), c.window_h);
    EXPECT_FLOAT_EQ(p.x, c.panel.x);
    EXPECT_FLOAT_EQ(p.y, c.panel.y) << c.item << " " << c.window_h;
    EXPECT_FLOAT_EQ(p.h, c.panel.h);
  }
  const Rect panel{256, 182, 232, 358};
  struct Point {
    float x, y;
    bool inside;
  };
  const Point points[] = {
      {124, 211, true},   // the anchor itself
      {200, 300, true},   // on the way down to "Movement"
      {256, 176, true},   // the corner 6 px above the panel
      {256, 546, true},   // and below it
      {200, 180, false},  // above the upper edge of the triangle
      {120, 300, false},  // straight down the sidebar
      {257, 300, false},  // past the panel's left edge (the panel itself holds it)
  };
  for (const Point& p : points)
    EXPECT_EQ(in_flyout_corridor(124, 211, panel, p.x, p.y), p.inside) << p.x << "," << p.y;
}

TEST(Flyouts, DwellOpensOnlyDrillsAndSettingsAndTheCorridorKeepsThemOpen) {
  App app;
  // A quick pass over Drills opens nothing; resting on Play or Progress never opens a flyout.
  for (int i = 0; i < 12; ++i) flyout_frame(app, 124, 161 + 50);
  flyout_frame(app, 124, 161);
  EXPECT_FALSE(app.flyout.open);
  for (int i = 0; i < 60; ++i) flyout_frame(app, 124, 161);
  for (int i = 0; i < 60; ++i) flyout_frame(app, 124, 261);
  EXPECT_FALSE(app.flyout.open);

  // 0.25 s on Drills opens its flyout.
  for (int i = 0; i < 15; ++i) flyout_frame(app, 124, 211);
  ASSERT_TRUE(app.flyout.open);
  EXPECT_EQ(app.flyout.index, 1u);
  ASSERT_TRUE(app.flyout.panel);

  // Diagonally down across Progress and Leaderboard to "Movement": it stays open, and the
  // corridor masks the items it crosses.
  bool crossed_items_in_corridor = true;
  for (int k = 1; k <= 20; ++k) {
    const float x = 124 + (300 - 124) * k / 20.0f, y = 211 + (507 - 211) * k / 20.0f;
    flyout_frame(app, x, y);
    ASSERT_TRUE(app.flyout.open) << k;
    if (x < 228 && y > 238 && y < 284) crossed_items_in_corridor &= app.flyout.in_corridor;
  }
  EXPECT_TRUE(crossed_items_in_corridor);

  // Stopping halfway for half a second closes it.
  App rest;
  for (int i = 0; i < 15; ++i) flyout_frame(rest, 124, 211);
  ASSERT_TRUE(rest.flyout.open);
  for (int i = 0; i < 30; ++i) flyout_frame(rest, 190, 330);
  EXPECT_FALSE(rest.flyout.open);
  EXPECT_TRUE(rest.flyout.shown);  // still fading out

  // Leaving toward the page closes it at once.
  App leave;
  for (int i = 0; i < 15; ++i) flyout_frame(leave, 124, 211);
  flyout_frame(leave, 900, 150);
  EXPECT_FALSE(leave.flyout.open);
}

TEST(Flyouts, RowsRunTheirEntriesOnlyWhileOpen) {
  App app;
  begin_widget_frame(app.anims);
  for (int i = 0; i < 15; ++i) flyout_frame(app, 124, 211);
  ASSERT_TRUE(app.flyout.open);
  // "Tracking" is row 3: its middle at 182 + 40 + 38 × 3 + 19.
  const float y = 182 + 40 + 38 * 3 + 19;
  for (int f = 0; f < 2; ++f) {  // the first frame makes the row the hot control
    Frame fr(300, y, f == 1, f == 1);
    begin_widget_frame(app.anims);
    draw_nav_flyout(app, fr.dl, fr.in);
  }
  EXPECT_FALSE(app.flyout.open);
  EXPECT_EQ(app.page, Page::Drills);
  EXPECT_EQ(app.drill_filter, DrillFilter::Tracking);
  EXPECT_EQ(app.back_history, std::vector<Page>{Page::Play});

  // Fading out, a click on a row does nothing.
  Frame again(300, 182 + 40 + 19, true, true);
  begin_widget_frame(app.anims);
  draw_nav_flyout(app, again.dl, again.in);
  EXPECT_EQ(app.drill_filter, DrillFilter::Tracking);

  // While the Drills page shows its filter, that row says "Showing".
  App showing;
  showing.page = Page::Drills;
  showing.drill_filter = DrillFilter::Tracking;
  for (int i = 0; i < 15; ++i) flyout_frame(showing, 124, 211);
  Frame fr(124, 211);
  draw_nav_flyout(showing, fr.dl, fr.in);
  EXPECT_TRUE(fr.drew("Showing"));
}

TEST(BackGesture, ReleaseGoesBackHoldShowsWhereAndEscapeCancels) {
  struct Case {
    const char* what;
    std::vector<Page> history;
    Page page;
    bool escape;
    Page after;
    std::vector<Page> history_after;
    bool hint;
  };
  const Case cases[] = {
      {"skips the current page", {Page::Drills, Page::Play, Page::Play}, Page::Play, false, Page::Drills, {}, true},
      {"empty history", {}, Page::Settings, false, Page::Settings, {}, false},
      {"only the current page", {Page::Play}, Page::Play, false, Page::Play, {}, false},
      {"escape cancels", {Page::Progress}, Page::Play, true, Page::Play, {Page::Progress}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    App app;
    app.page = c.page;
    app.back_history = c.history;
    float hint = 0;
    for (int i = 0; i < 30; ++i) {  // half a second held
      FrameInput in;
      in.dt = kDt;
      in.back_held = true;
      if (c.escape && i == 20) in.menu_keys.push_back({MenuKeyCode::Escape, 0});
      hint = std::max(hint, track_back_gesture(app, in));
    }
    EXPECT_EQ(hint > 0.5f, c.hint);
    if (c.hint) {
      Frame fr(0, 0);
      draw_back_hint(app, fr.dl, fr.in, 1.0f);
      EXPECT_TRUE(fr.drew(std::string("Let go to go back to ") + page_name(*back_target(app))));
    }
    FrameInput up;
    up.dt = kDt;
    track_back_gesture(app, up);
    EXPECT_EQ(app.page, c.after);
    EXPECT_EQ(app.back_history, c.history_after);
  }
  // A plain click goes back: no minimum hold.
  App click;
  click.page = Page::Settings;
  click.back_history = {Page::Drills};
  FrameInput down;
  down.back_held = true;
  track_back_gesture(click, down);
  track_back_gesture(click, FrameInput{});
  EXPECT_EQ(click.page, Page::Drills);
}

TEST(GlobalShortcuts, TheShortcutTable) {
  struct Case {
    const char* what;
    MenuKey key;
    std::vector<Page> history;
    Page page;
    Overlay overlay;
    bool palette_open;
    Page page_after;
    std::vector<Page> history_after;
    bool undone;
  };
  const MenuKey alt_left{MenuKeyCode::Back, 0}, ctrl_z{MenuKeyCode::Undo, 0};
  const Case cases[] = {
      {"Alt+Left", alt_left, {Page::Play, Page::Drills, Page::Play}, Page::Play, Overlay::None, false, Page::Drills,
       {Page::Play}, false},
      {"Alt+Left, history used up", alt_left, {Page::Play}, Page::Play, Overlay::None, false, Page::Play, {}, false},
      {"Alt+Left under an overlay", alt_left, {Page::Drills}, Page::Play, Overlay::Controls, false, Page::Play,
       {Page::Drills}, false},
      {"Alt+Left under the palette", alt_left, {Page::Drills}, Page::Play, Overlay::None, true, Page::Play,
       {Page::Drills}, false},
      {"Ctrl+4 closes the overlay", {MenuKeyCode::GoToPage, 3}, {}, Page::Settings, Overlay::FieldOfView, false,
       Page::Leaderboard, {Page::Settings}, false},
      {"Ctrl+7 is ignored", {MenuKeyCode::GoToPage, 6}, {}, Page::Play, Overlay::None, false, Page::Play, {}, false},
      {"Ctrl+Z", ctrl_z, {}, Page::Play, Overlay::None, false, Page::Play, {}, true},
      {"Ctrl+Z under the palette", ctrl_z, {}, Page::Play, Overlay::None, true, Page::Play, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    App app;
    app.page = c.page;
    app.back_history = c.history;
    app.overlay = c.overlay;
    if (c.palette_open) app.palette = open_palette_with_query("x");
    app.settings.goal = 7;
    show_toast_with_undo(app, "Daily goal set to 9.", undo::DailyGoal{7});
    app.settings.goal = 9;
    FrameInput in;
    in.menu_keys = {c.key};
    handle_global_shortcuts(app, in);
    EXPECT_EQ(app.page, c.page_after);
    EXPECT_EQ(app.back_history, c.history_after);
    EXPECT_EQ(app.settings.goal == 7, c.undone);
    EXPECT_EQ(app.overlay, c.key.code == MenuKeyCode::GoToPage && c.key.argument < 6 ? Overlay::None : c.overlay);
  }
  // Ctrl+K toggles; while the palette fades out it opens again, empty.
  App app;
  FrameInput k;
  k.menu_keys = {{MenuKeyCode::Palette, 0}};
  handle_global_shortcuts(app, k);
  ASSERT_TRUE(app.palette.query && app.palette.open);
  *app.palette.query = "grid";
  handle_global_shortcuts(app, k);
  EXPECT_FALSE(app.palette.open);
  handle_global_shortcuts(app, k);
  EXPECT_TRUE(app.palette.open);
  EXPECT_EQ(*app.palette.query, "");
}

TEST(Toasts, DurationsHoldSwipeAndUndo) {
  EXPECT_FLOAT_EQ(toast_duration("Saved.", false), 4.5f);
  EXPECT_FLOAT_EQ(toast_duration("Saved.", true), 6.0f);
  EXPECT_FLOAT_EQ(toast_duration("Your flicks land short.", false), 8.0f);
  EXPECT_FLOAT_EQ(toast_duration("Your flicks land short.", true), 8.0f);

  // Removed 0.6 s after its duration, undo snapshot and all.
  auto run = [](App& app, float seconds, float x, float y) {
    for (float t = 0; t < seconds; t += kDt) {
      Frame fr(x, y);
      begin_widget_frame(app.anims);
      draw_toasts(app, fr.dl, fr.in);
    }
  };
  App timed;
  show_toast_with_undo(timed, "Starred Grid.", undo::StarredDrills{});
  run(timed, 6.5f, 0, 0);
  EXPECT_TRUE(timed.toast.text.has_value());
  run(timed, 0.2f, 0, 0);
  EXPECT_FALSE(timed.toast.text.has_value());
  EXPECT_FALSE(timed.undo.has_value());

  // Hovered, it holds; moved away, it runs on from where it stopped.
  App held;
  show_toast(held, "Saved.");
  Frame probe(0, 0);
  const Rect rest = toast_rest_rect(probe.dl, "Saved.", false, 1920, 1080);
  run(held, 2.0f, rest.x + 5, rest.y + 20);
  run(held, 10.0f, rest.x + 5, rest.y + 20);
  EXPECT_TRUE(held.toast.text.has_value());
  EXPECT_LT(held.toast.age, 2.1f);
  run(held, 3.0f, 0, 0);
  EXPECT_TRUE(held.toast.text.has_value());

  // A drag of 91 px dismisses, 90 px springs back.
  for (const float drag : {90.0f, 91.0f}) {
    SCOPED_TRACE(drag);
    App app;
    show_toast(app, "Saved.");
    const float x0 = rest.x + 10, y0 = rest.y + 20;
    run(app, 0.1f, x0, y0);
    auto step = [&](float x, bool clicked, bool held_down) {
      Frame fr(x, y0, clicked, held_down);
      begin_widget_frame(app.anims);
      draw_toasts(app, fr.dl, fr.in);
    };
    step(x0, true, true);
    ASSERT_TRUE(app.toast_display.dragging);
    step(x0 + drag, false, true);
    step(x0 + drag, false, false);
    EXPECT_FALSE(app.toast_display.dragging);
    EXPECT_EQ(app.toast_display.dismiss_direction, drag > kToastSwipe ? 1.0f : 0.0f);
    run(app, 1.0f, 0, 0);
    EXPECT_EQ(app.toast.text.has_value(), drag <= kToastSwipe);
  }

  // A press on Undo never starts a swipe, and puts the change back.
  App undo_app;
  undo_app.settings.goal = 9;
  show_toast_with_undo(undo_app, "Goal set.", undo::DailyGoal{3});
  Frame u(0, 0);
  const Rect ur = toast_rest_rect(u.dl, "Goal set.", true, 1920, 1080);
  const float undo_x = ur.x + 9 * 10 + 60 + 20;  // just past the divider after the text
  run(undo_app, 0.1f, undo_x, ur.y + 20);
  Frame press(undo_x, ur.y + 20, true, true);
  begin_widget_frame(undo_app.anims);
  draw_toasts(undo_app, press.dl, press.in);
  EXPECT_FALSE(undo_app.toast_display.dragging);
  EXPECT_EQ(undo_app.settings.goal, 3u);
}

TEST(MenuFrame, TypedValuesCommitOnEnterAndDropOnEscape) {
  struct Case {
    TypedKind kind;
    const char* typed;
    MenuKeyCode key;
    float sens, dpi;
  };
  const Case cases[] = {
      {TypedKind::Sens, "1.25", MenuKeyCode::Enter, 1.25f, 800},
      {TypedKind::Sens, "120", MenuKeyCode::Enter, 0.5f, 800},
      {TypedKind::Dpi, "799.6", MenuKeyCode::Enter, 0.5f, 800},
      {TypedKind::Dpi, "1600", MenuKeyCode::Enter, 0.5f, 1600},
      {TypedKind::Dpi, "40", MenuKeyCode::Enter, 0.5f, 800},
      {TypedKind::Sens, "2", MenuKeyCode::Escape, 0.5f, 800},
      {TypedKind::Sens, "1.234567891", MenuKeyCode::Enter, 1.234567f, 800},  // a ninth character is ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    App app = typing_app(c.kind, 0.5f);
    Frame typing(900, 500);
    typing.in.typed_text = std::string(c.typed) + "x";
    draw_main_view(app, typing.dl, typing.in);
    Frame key(900, 500);
    key.in.menu_keys = {{c.key, 0}};
    draw_main_view(app, key.dl, key.in);
    EXPECT_FALSE(app.drill.has_value());  // Enter commits; it does not start a drill
    EXPECT_FLOAT_EQ(app.settings.sens, c.sens);
    EXPECT_FLOAT_EQ(app.settings.dpi, c.dpi);
    EXPECT_EQ(app.typed_kind, TypedKind::None);
    EXPECT_TRUE(app.typed_value.empty());
  }
}

TEST(MenuFrame, TypedValuesTakeTheirFrameInOrderAndASelectionIsReplaced) {
  using kit_test::add_typing;
  using Key = MenuKeyCode;
  struct Case {
    const char* what;
    TypedKind kind;
    std::string text;  // the typed value before the frame
    bool selected;
    std::vector<kit_test::TypingPiece> typing;
    std::string left;  // the typed value afterwards, or, once it ended, the sens or DPI as shown
    std::optional<std::string> toast;
  };
  const Case cases[] = {
      {"a correction", TypedKind::Sens, "0.35", false, {"12", Key::Backspace, "5"}, "0.3515", std::nullopt},
      {"the selection replaced", TypedKind::Sens, "0.350", true, {"0.5", Key::Enter}, "0.5", std::nullopt},
      {"the selection erased", TypedKind::Sens, "0.350", true, {Key::Backspace, "1", Key::Enter}, "1", std::nullopt},
      {"Delete erases a selection", TypedKind::Dpi, "800", true, {Key::Delete, "1600"}, "1600", std::nullopt},
      {"Ctrl+A selects", TypedKind::Sens, "0.350", false, {Key::SelectAll, "2", Key::Enter}, "2", std::nullopt},
      {"Right keeps the text", TypedKind::Sens, "0.350", true, {Key::Right, "5", Key::Enter}, "0.3505", std::nullopt},
      {"nothing after Enter", TypedKind::Dpi, "800", true, {"1600", Key::Enter, "9", Key::Enter}, "1600",
       std::nullopt},
      {"a sens out of range", TypedKind::Sens, "0.350", true, {"150", Key::Enter}, "0.35",
       "Sens has to be above 0 and below 100, so it stays at 0.350."},
      {"a DPI out of range", TypedKind::Dpi, "800", true, {"40", Key::Enter}, "800",
       "DPI has to be from 50 to 32,000, so it stays at 800."},
      {"not a number", TypedKind::Sens, "0.350", false, {"0.5", Key::Enter}, "0.35",
       "0.3500.5 isn't a number, so it stays at 0.350."},
      {"Escape says nothing", TypedKind::Sens, "0.350", false, {"0.5", Key::Escape}, "0.35", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    App app = typing_app(c.kind, 0.35f);
    app.typed_value = c.text;
    app.typed_selected = c.selected;
    Frame typing(900, 500);
    add_typing(typing.in, c.typing);
    draw_main_view(app, typing.dl, typing.in);
    EXPECT_FALSE(app.drill.has_value());
    if (app.typed_kind != TypedKind::None) {
      EXPECT_EQ(app.typed_value, c.left);
    } else {
      const float stored = c.kind == TypedKind::Sens ? app.settings.sens : app.settings.dpi;
      EXPECT_FLOAT_EQ(stored, std::stof(c.left));
    }
    EXPECT_EQ(app.toast.text, c.toast);
  }
}

// A click into the sens or the DPI selects the value as shown: what is typed next replaces it.
TEST(MenuFrame, AClickIntoTheSentenceSelectsTheValue) {
  App app;
  app.page = Page::Settings;
  app.settings.sens = 0.35f;
  app.settings.dpi = 800;
  const ContentColumn col = content_column(1920);
  const SettingsLayout l = settings_layout(col.x, 40, col.w, 1080);
  const float sentence_x = l.tiles[0].x + 40, baseline = l.tiles[0].y + 116;
  const float sens_x = sentence_x + 10 * static_cast<float>(std::string("I play Valorant at ").size()) + 5;
  const float dpi_x = sentence_x + 10 * static_cast<float>(std::string("I play Valorant at 0.350 with ").size()) + 5;
  const auto frame = [&](float x, bool clicked, std::initializer_list<kit_test::TypingPiece> typing) {
    Frame f(x, baseline - 10, clicked);
    kit_test::add_typing(f.in, typing);
    begin_widget_frame(app.anims);
    draw_main_view(app, f.dl, f.in);
  };
  for (int i = 0; i < 60; ++i) frame(sens_x, false, {});  // the tiles have entered
  frame(sens_x, true, {});
  EXPECT_EQ(app.typed_kind, TypedKind::Sens);
  EXPECT_TRUE(app.typed_selected);
  frame(sens_x, false, {"0.5", MenuKeyCode::Enter});
  EXPECT_FLOAT_EQ(app.settings.sens, 0.5f);

  frame(dpi_x, true, {});
  EXPECT_EQ(app.typed_kind, TypedKind::Dpi);
  frame(dpi_x, false, {"1200"});
  EXPECT_EQ(app.typed_value, "1200");
  // A click on the value being typed stores it and selects it again.
  frame(dpi_x, true, {});
  EXPECT_FLOAT_EQ(app.settings.dpi, 1200);
  EXPECT_EQ(app.typed_value, "1200");
  EXPECT_TRUE(app.typed_selected);
}

TEST(Sidebar, BadgeCaptionsAndTheUpdateBanner) {
  EXPECT_EQ(rank_badge_caption(0), "Play to get placed");
  EXPECT_EQ(rank_badge_caption(4), "4 of 6 skills placed");
  EXPECT_EQ(rank_badge_caption(6), "All six skills placed");

  App app;
  Frame none(0, 0);
  draw_sidebar(app, none.dl, none.in);
  EXPECT_TRUE(none.drew("Unranked"));
  EXPECT_FALSE(none.drew("Update ready"));

  stage_update(update_slot(), {"0.1.6", "/nonexistent"});
  const float H = 1080;
  const Rect banner = update_banner_rect(H);
  for (int f = 0; f < 2; ++f) {
    Frame fr(banner.x + 20, banner.y + 20, f == 1, f == 1);
    begin_widget_frame(app.anims);
    draw_sidebar(app, fr.dl, fr.in);
    EXPECT_TRUE(fr.drew("Update ready"));
    // The fake measurer's wide characters cut the line to fit the banner.
    EXPECT_TRUE(std::any_of(fr.measure.layouts.begin(), fr.measure.layouts.end(),
                            [](const FakeMeasure::Layout& l) { return l.text.rfind("Restart to", 0) == 0; }));
  }
  EXPECT_TRUE(app.quit_requested);
  EXPECT_TRUE(update_slot().restart.load());
  update_slot().restart = false;
  {
    std::lock_guard lock(update_slot().mutex);
    update_slot().staged.reset();
  }

  // A press on the current page's item changes nothing; another item goes there.
  App nav;
  for (const std::size_t i : {std::size_t{0}, std::size_t{2}}) {
    const Rect r = page_item_rect(i);
    for (int f = 0; f < 2; ++f) {
      Frame fr(r.x + 100, r.y + 20, f == 1, f == 1);
      begin_widget_frame(nav.anims);
      draw_sidebar(nav, fr.dl, fr.in);
    }
  }
  EXPECT_EQ(nav.page, Page::Progress);
  EXPECT_EQ(nav.back_history, std::vector<Page>{Page::Play});
}
