// The field-of-view overlay: which of the six games the player plays (picking one keeps the
// cm/360, so the sensitivity comes along), whether drills match that game's field of view or use
// the player's own, and a live preview of what a drill shows on this screen and what the same
// view is called in each game. Every change is written at once and saved at the end of the frame.
//
// Index: game rows | mode and value | preview | the overlay.
#include "menu/overlays/fov_overlay.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "base/number_text.h"
#include "games/field_of_view.h"
#include "games/game_table.h"
#include "kit/colors.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/widget_behaviour.h"
#include "kit/widgets.h"
#include "menu/overlays/overlay_card.h"
#include "menu/pages/sens_tile.h"
#include "store/settings.h"

namespace kavix {

// The range counts as fixed when it is under 0.01 degree wide, so a row with min 103 and max 103
// is locked, while 70 to 110 is not.
bool game_fov_locked(std::size_t game) {
  const Game& g = game_row(game);
  return g.fov_max - g.fov_min < 0.01f;
}

// Both ends are printed as whole degrees, and a locked game shows only its minimum because its
// maximum is the same value.
std::string game_fov_range_text(std::size_t game) {
  const Game& g = game_row(game);
  const std::string range = game_fov_locked(game) ? "Locked at " + format_fixed<0>(g.fov_min)
                                                  : format_fixed<0>(g.fov_min) + " to " + format_fixed<0>(g.fov_max);
  return range + " · " + std::string(fov_basis_label(g.basis));
}

// Matching is forced on even when the player was using their own FOV, because a game row shows as
// selected only while matching.
void pick_fov_game(Settings& settings, std::size_t game) {
  switch_game(settings, game);
  settings.fov_match = true;
}

namespace {

// Degrees to radians; dividing by it turns radians back into degrees.
constexpr float kRad = std::numbers::pi_v<float> / 180.0f;

// ---------------------------------------------------------------- [SECTION] game rows

void draw_game_rows(App& app, DrawList& dl, const FrameInput& in, const Rect& card, float s_w, float a) {
  Settings& s = app.settings;
  // The clicked row is applied only after the loop, so every row draws against this frame's
  // settings; switching mid-loop would change s.game and so the sens column of the rows still to
  // come.
  std::optional<std::size_t> picked;
  for (std::size_t i = 0; i < kGameCount; ++i) {
    // Rows are 56 tall and 62 apart, leaving a 6 px gap; with six rows the last ends at card.y +
    // 562, above the note drawn at 584.
    const Rect row{card.x + 36, card.y + 196 + 62 * static_cast<float>(i), s_w + 24, 56};
    // A row is selected only while matching, so no row is highlighted in own-FOV mode.
    const bool selected = s.fov_match && s.game == i;
    const bool hovered = dl.mouse[0] >= row.x && dl.mouse[0] <= row.x + row.w && dl.mouse[1] >= row.y &&
                         dl.mouse[1] <= row.y + row.h;
    const std::string n = std::to_string(i);
    // Springs are keyed by row index under "ov#", which close_overlay forgets, so they restart at
    // 0 on the next open.
    const float hv = animate(app.anims, "ov#g" + n, hovered ? 1.0f : 0.0f, in.dt, 260, 18);
    const float sv = animate(app.anims, "ov#gs" + n, selected ? 1.0f : 0.0f, in.dt, 300, 24);
    fill_rounded_rect(dl, row, 14, with_alpha(kWhite, (0.025f + 0.03f * hv) * a));
    if (sv > 0.01f) push_rounded_rect(dl, row, 14, with_alpha(kAccent, clamp01(sv * a)), -1.5f);
    const Color name_c = selected ? kTextPrimary : mix_rgb(kTextMuted, kTextPrimary, hv);
    draw_text(dl, 1, 18, -0.02f, card.x + 54, row.y + 26, game_row(i).name, with_alpha(name_c, a));
    draw_text(dl, 0, 13.5f, -0.01f, card.x + 54, row.y + 46, game_fov_range_text(i), with_alpha(kTextSecondary, a));
    std::string sens = "sens ";
    // Each row shows what same_turn_sens gives for row i from the current sens and current game;
    // the selected row shows the current sens as its value.
    append_sens_text(sens, same_turn_sens(s.sens, s.game, i));
    draw_text_right(dl, 2, 14, 0, card.x + 48 + s_w, row.y + 34, sens, with_alpha(selected ? kAccent : kTextMuted, a));
    // A click on the row that is already selected does nothing, so no save is requested for it.
    if (hovered && dl.clicked && !selected) picked = i;
  }
  if (picked) {
    pick_fov_game(s, *picked);
    app.save_requested = true;
  }
}

// ---------------------------------------------------------------- [SECTION] mode and value

void draw_mode(App& app, DrawList& dl, const FrameInput& in, const Rect& card, float c, float r, float a) {
  Settings& s = app.settings;
  static constexpr std::array<std::string_view, 2> kModes{"Match my game", "My own FOV"};
  // Index 0 is "Match my game" and 1 is "My own FOV"; segmented_control writes the newly chosen
  // index back into mode.
  std::size_t mode = s.fov_match ? 0 : 1;
  if (segmented_control(dl, app.anims, "ov#mode", c, card.y + 162, kModes, mode, a, in.dt).changed) {
    s.fov_match = mode == 0;
    app.save_requested = true;
  }
  const float y = card.y;
  const Game& g = game_row(s.game);
  // The slider's value, drawn large above it with its caption: the slider's label.
  const auto readout = [&](std::string_view value, std::string_view caption) {
    const float vw = draw_text(dl, 1, 64, -0.05f, c - 3, y + 306, value, with_alpha(kTextPrimary, a));
    const float cw = draw_text(dl, 2, 13, 0.04f, c + vw + 12, y + 306, caption, with_alpha(kTextMuted, a));
    // The box starts at c - 3, where the value is drawn, and spans the value, the 12 px gap plus
    // those 3 px, and the caption, which ends at c - 3 + vw + 15 + cw.
    return text_line_box(dl, 1, 64, c - 3, y + 306, vw + 15 + cw);
  };
  if (s.fov_match) {
    const Rect label = readout(format_fixed<0>(s.game_fov), std::string(g.name) + " FOV");
    // A locked game gets an explanation instead of a slider and returns early, so the end numbers
    // and the label links are never drawn.
    if (game_fov_locked(s.game)) {
      draw_text(dl, 0, 15.5f, -0.01f, c, y + 358,
                std::string(g.name) + " doesn't let you change it, so this is what everyone plays with.",
                with_alpha(kTextMuted, a));
      return;
    }
    // The slider edits a copy, which is written only when it really differs, so a drag that lands
    // back on the same value asks for no save.
    float v = s.game_fov;
    if (slider(dl, app.anims, "ov#gfov", c, r, y + 353, v, g.fov_min, g.fov_max, 1, a, in.dt).changed &&
        v != s.game_fov) {
      s.game_fov = v;
      app.save_requested = true;
    }
    draw_text(dl, 2, 11.5f, 0.04f, c, y + 384, format_fixed<0>(g.fov_min), with_alpha(kTextSecondary, a));
    draw_text_right(dl, 2, 11.5f, 0.04f, r, y + 384, format_fixed<0>(g.fov_max), with_alpha(kTextSecondary, a));
    label_control(app.anims, "ov#gfov", label);
    // Both the big readout and the end numbers are linked to the same slider id.
    label_control(app.anims, "ov#gfov", text_line_box(dl, 2, 11.5f, c, y + 384, r - c));  // its ends' numbers
    return;
  }
  // Own mode is a horizontal field of view across the screen, 70 to 120 degrees in whole steps.
  const Rect label = readout(format_fixed<0>(s.fov) + "°", "ACROSS YOUR SCREEN");
  float v = s.fov;
  if (slider(dl, app.anims, "ov#fov", c, r, y + 353, v, 70, 120, 1, a, in.dt).changed && v != s.fov) {
    s.fov = v;
    app.save_requested = true;
  }
  label_control(app.anims, "ov#fov", label);
}

// ---------------------------------------------------------------- [SECTION] preview

void draw_preview(App& app, DrawList& dl, const FrameInput& in, const Rect& card, float c, float r, float a) {
  const Settings& s = app.settings;
  const float y = card.y;
  // The height is floored at 1, so a zero-height view cannot divide by zero.
  const float aspect = in.view_size[0] / std::fmax(in.view_size[1], 1.0f);
  const float hfov = screen_fov(s, aspect);
  // vfov = 2·atan(tan(h/2)/aspect); for 90° on 16:9, tan 45° = 1, 1 / 1.778 = 0.5625, atan gives
  // 29.4°, doubled to 58.7°.
  const float vfov = 2.0f * std::atan(std::tan(hfov * kRad / 2.0f) / aspect) / kRad;
  fill_rounded_rect(dl, Rect{c, y + 396, r - c, 1}, 0, with_alpha(kWhite, 0.07f * a));
  draw_text(dl, 0, 13.5f, -0.005f, c, y + 422, "What drills show on this screen", with_alpha(kTextSecondary, a));
  draw_text(dl, 0, 16, -0.01f, c, y + 452,
            format_fixed<1>(hfov) + "° across and " + format_fixed<1>(vfov) + "° up and down",
            with_alpha(kTextPrimary, a));
  draw_text(dl, 0, 13.5f, -0.005f, c, y + 498, "Same view in", with_alpha(kTextSecondary, a));
  // Two columns with a 32 px gap; j % 2 picks the column and j / 2 the 40 px row, so six games
  // fill three rows.
  const float cw = (r - c - 32) / 2;
  for (std::size_t j = 0; j < kGameCount; ++j) {
    const float x = c + static_cast<float>(j % 2) * (cw + 32);
    const float top = y + 512 + 40 * static_cast<float>(j / 2);
    fill_rounded_rect(dl, Rect{x, top, cw, 1}, 0, with_alpha(kWhite, 0.07f * a));
    // Every game is converted from the same vertical angle, so each value names the view the drill
    // shows here.
    const FovConversion conv = convert_game_fov(j, vfov, FovBasis::Vertical);
    const bool current = s.fov_match && s.game == j;
    draw_text(dl, 0, 14.5f, -0.01f, x, top + 26, game_row(j).name, with_alpha(current ? kAccent : kTextMuted, a));
    // The current game is drawn in the accent; otherwise a conv.changed value is dimmed to
    // secondary.
    const Color vc = current ? kAccent : conv.changed ? kTextSecondary : kTextPrimary;
    const float vw = draw_text_right(dl, 2, 14.5f, 0, x + cw, top + 26, format_fixed<0>(conv.fov), with_alpha(vc, a));
    if (!conv.changed) continue;
    const Game& g = game_row(j);
    // A locked game says " locked"; otherwise a value within 0.01 of the maximum says " max", and
    // any other changed value says " min".
    const std::string_view suffix = game_fov_locked(j) ? " locked" : conv.fov >= g.fov_max - 0.01f ? " max" : " min";
    // The suffix is right-aligned 6 px left of the number, using the number's drawn width vw.
    draw_text_right(dl, 2, 11, 0.04f, x + cw - vw - 6, top + 26, suffix, with_alpha(kTextSecondary, a));
  }
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] the overlay

void draw_fov_overlay(App& app, DrawList& dl, const FrameInput& in) {
  const OverlayCard card =
      begin_overlay_card(app, dl, in, kFovCardSize,
                         {"Field of view", "Match your game's view.",
                          "Pick your game and your FOV in it. Drills then show targets the same size they look in game."});
  const Rect& k = card.rect;
  const float a = card.appear;
  draw_text(dl, 0, 13.5f, -0.005f, k.x + 48, k.y + 184, "Your game", with_alpha(kTextSecondary, a));
  // The left column is 42% of the card, rounded; a 1240 px card gives 520.8, rounded to 521.
  const float s_w = std::round(0.42f * k.w);
  draw_game_rows(app, dl, in, k, s_w, a);
  draw_text(dl, 0, 13.5f, -0.01f, k.x + 48, k.y + 584, "Switching game keeps your cm/360, so your sens comes along.",
            with_alpha(kTextSecondary, a));

  // The right column starts 120 past the left one's width: for a 1240 card, c = k.x + 641 and r =
  // k.x + 1192.
  const float c = k.x + 120 + s_w, r = k.x + k.w - 48;
  draw_mode(app, dl, in, k, c, r, a);
  draw_preview(app, dl, in, k, c, r, a);

  const bool done = overlay_done_button(app, dl, in, card, c);
  draw_overlay_esc_tag(dl, card, r - 44);
  // Each change was already written and flagged for saving when made, so closing by Done, Escape
  // or Enter needs no save of its own.
  if (done || card.escape || card.enter) close_overlay(app);
}

}  // namespace kavix
