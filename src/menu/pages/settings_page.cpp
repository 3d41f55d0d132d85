// The Settings page: the header and seven tiles. Sensitivity (sens_tile.h), Sound and screen and
// Lyrics edit in place; Field of view, Crosshair, Controls and Look and feel open their editor.
// Every change goes to the Settings at once and asks for the end-of-frame save.
//
// Index: layout | editor tiles | in-place tiles | the page.
#include "menu/pages/settings_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "base/number_text.h"
#include "games/game_table.h"
#include "kit/colors.h"
#include "kit/crosshair.h"
#include "kit/font_metrics.h"
#include "kit/labels.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/text_reveal.h"
#include "kit/text_wrap.h"
#include "kit/widget_behaviour.h"
#include "kit/widgets.h"
#include "menu/drill_start.h"
#include "menu/navigation.h"
#include "menu/pages/sens_tile.h"
#include "menu/overlays/look_choices.h"
#include "nowplaying/now_playing_worker.h"
#include "sound/hit_sounds.h"
#include "sound/sound_controls.h"

namespace kavix {

namespace {

// Fill for the inset boxes drawn inside tiles: the crosshair preview and the look chips.
constexpr Color kInsetFill{0.055f, 0.059f, 0.071f, 1.0f};

// ---------------------------------------------------------------- [SECTION] layout

float cap_offset(const DrawList& dl, std::uint32_t font, float size) { return kit_font_metric(dl, font).cap * size * 0.5f; }

// Titles sit on a baseline 40 px below the tile's top. tile_action puts its accent word,
// right-aligned, on the same baseline at the same inset.
void tile_title(DrawList& dl, const Rect& r, std::string_view title, float inset, float t) {
  draw_text(dl, 1, 15, -0.01f, r.x + inset, r.y + 40, title, with_alpha(kTextPrimary, t));
}

void tile_action(DrawList& dl, const Rect& r, std::string_view word, float inset, float t) {
  draw_caption_right(dl, r.x + r.w - inset, r.y + 40, word, with_alpha(kAccent, t));
}

// Hairline spanning the tile with 28 px kept clear at each side.
void separator(DrawList& dl, const Rect& r, float y, float t) {
  fill_rounded_rect(dl, Rect{r.x + 28, y, r.w - 56, 1}, 0, with_alpha(kWhite, 0.07f * t));
}

// Draws a row's name on the row line and returns where it stands.
Rect row_label(DrawList& dl, float x, float line, std::string_view text, const Color& c, float t) {
  // The baseline is moved down by half the cap height, so the name is centred on the same line the
  // row's switch is placed on.
  const float baseline = line + cap_offset(dl, 0, 16);
  const float w = draw_text(dl, 0, 16, -0.01f, x, baseline, text, with_alpha(c, t));
  return text_line_box(dl, 0, 16, x, baseline, w);
}

// The row's switch 74 px inside the tile's right edge on the row line, labelled by the row's
// name; true when it flipped.
bool row_switch(App& app, DrawList& dl, const FrameInput& in, std::string_view id, const Rect& r, float line,
                const Rect& label, bool& value, float t) {
  // Reports only whether the switch flipped this frame; value itself is written by toggle. The
  // label's box is handed to label_control under the same id.
  const bool flipped = toggle(dl, app.anims, id, r.x + r.w - 74, line, value, t, in.dt).changed;
  label_control(app.anims, id, label);
  return flipped;
}

// ---------------------------------------------------------------- [SECTION] editor tiles

void draw_fov_tile(App& app, DrawList& dl, const FrameInput& in, const Rect& r, float t) {
  const Settings& s = app.settings;
  tile_title(dl, r, "Field of view", 28, t);
  tile_action(dl, r, "Edit", 28, t);
  // The height is floored at 1, so a zero-height window cannot divide by zero when the screen FOV
  // is worked out from the aspect ratio.
  const float aspect = in.view_size[0] / std::fmax(in.view_size[1], 1.0f);
  const std::string value = format_fixed<0>(screen_fov(s, aspect)) + "°";
  const float vw = draw_text_tabular(dl, 1, 40, -0.04f, r.x + 26, r.y + 92, value, with_alpha(kTextPrimary, t));
  draw_text(dl, 0, 14, -0.01f, r.x + 26 + vw + 10, r.y + 92, "across your screen", with_alpha(kTextSecondary, t));
  std::string line = "Set by hand";
  // The game, its FOV and the basis label are shown only while fov_match is on; otherwise the line
  // says the FOV was set by hand.
  if (s.fov_match) {
    const Game& g = game_row(s.game);
    line = std::string(g.name) + " at " + format_fixed<0>(s.game_fov) + " (" + std::string(fov_basis_label(g.basis)) +
           ")";
  }
  // The line is cut with an ellipsis to the tile's width minus its two 28 px insets.
  draw_text(dl, 0, 15, -0.01f, r.x + 28, r.y + r.h - 26, fit_text_ellipsis(dl, 0, 15, -0.01f, line, r.w - 56),
            with_alpha(kTextMuted, t));
}

void draw_crosshair_tile(App& app, DrawList& dl, const Rect& r, float t) {
  tile_title(dl, r, "Crosshair", 28, t);
  tile_action(dl, r, "Edit", 28, t);
  // The preview box keeps 28 px at the sides, starts 58 px below the top and ends 24 px above the
  // bottom; the crosshair is drawn at its centre.
  const Rect box{r.x + 28, r.y + 58, r.w - 56, r.h - 82};
  fill_bordered_rect(dl, box, 14, with_alpha(kWhite, 0.07f * t), with_alpha(kInsetFill, t));
  draw_crosshair(dl, box.x + box.w / 2, box.y + box.h / 2, app.settings.xhair,
                 crosshair_preset_colour(app.settings.crosshair), 0, 1.6f, t);
}

void draw_controls_tile(App& app, DrawList& dl, const Rect& r, float t) {
  tile_title(dl, r, "Controls", 32, t);
  tile_action(dl, r, "Change keys", 32, t);
  struct Hint {
    BindAction action;
    std::string_view name;
  };
  static constexpr std::array<Hint, 4> kHints{{{BindAction::Shoot, "Shoot"},
                                               {BindAction::Leave, "Leave a drill"},
                                               {BindAction::Restart, "Restart"},
                                               {BindAction::Play, "Next drill"}}};
  std::array<std::string, 4> labels;
  float sum = 0;
  for (std::size_t i = 0; i < kHints.size(); ++i) {
    // Each hint reads the primary key of the bind slot indexed by its action's value; an unbound
    // slot shows "--".
    const std::optional<std::string>& key = app.settings.binds.slots[static_cast<std::size_t>(kHints[i].action)].primary;
    labels[i] = key_label(key ? *key : "--");
    // Estimates each hint's width as its tag text plus its name, with 30 px added per hint for the
    // tag's extra width and the space after it.
    sum += 30 + measure_text(dl, 2, 11, 0.1f, labels[i]) + measure_text(dl, 0, 15.5f, -0.01f, kHints[i].name);
  }
  // The space left in the tile is shared by the three gaps between the four hints, kept within
  // 16..44 px. With r.w = 600 and sum = 400: (600 − 64 − 400) / 3 ≈ 45.3, so 44 is used.
  const float gap = std::clamp((r.w - 64 - sum) / 3, 16.0f, 44.0f);
  const float line = r.y + r.h / 2 + 18;
  float x = r.x + 32;
  for (std::size_t i = 0; i < kHints.size(); ++i) {
    x += draw_tag(dl, x, line, labels[i], with_alpha(kTextMuted, t)) + 12;
    x += draw_text(dl, 0, 15.5f, -0.01f, x, line + cap_offset(dl, 0, 15.5f), kHints[i].name, with_alpha(kTextPrimary, t));
    x += gap;
  }
}

void draw_look_tile(App& app, DrawList& dl, const Rect& r, float t) {
  tile_title(dl, r, "Look and feel", 28, t);
  tile_action(dl, r, "Customize", 28, t);
  const LookStyle& look = app.settings.look;
  const std::array<std::string, 3> texts{std::string(target_colour_name(look.target_colour_choice)) + " targets",
                                         std::string(room_name(look.room)) + " room",
                                         std::string(hit_sound_name(look.hit_sound)) + " hits"};
  const float line = r.y + r.h - 40;
  float x = r.x + 28;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const float tw = measure_text(dl, 0, 13.5f, -0.005f, texts[i]);
    const float inset = i == 0 ? 26.0f : 12.0f;
    // The first chip is widened and its text moved right to make room for the target-colour dot
    // drawn at x + 15.
    const float cw = tw + (i == 0 ? 38.0f : 24.0f);
    // Stops at the first chip that would come within 24 px of the tile's right edge; any later
    // chips are left out too.
    if (x + cw > r.x + r.w - 24) break;
    fill_bordered_rect(dl, Rect{x, line - 15, cw, 30}, 15, with_alpha(kWhite, 0.07f * t), with_alpha(kInsetFill, t));
    if (i == 0) fill_circle(dl, x + 15, line, 4.5f, with_alpha(target_swatch_colour(look.target_colour_choice), t));
    draw_text(dl, 0, 13.5f, -0.005f, x + inset, line + cap_offset(dl, 0, 13.5f), texts[i], with_alpha(kTextMuted, t));
    x += cw + 8;
  }
}

// ---------------------------------------------------------------- [SECTION] in-place tiles

void draw_sound_tile(App& app, DrawList& dl, const FrameInput& in, const Rect& r, float t) {
  Settings& s = app.settings;
  tile_title(dl, r, "Sound and screen", 28, t);
  const float content = r.h - 56;
  // Rows sit at 30% and 74% of the height below the 56 px title area, with the separator halfway
  // between them.
  const float row1 = r.y + 56 + 0.3f * content, row2 = r.y + 56 + 0.74f * content;
  separator(dl, r, std::round((row1 + row2) / 2), t);

  const Rect sound = row_label(dl, r.x + 28, row1, "Sound", kTextPrimary, t);
  float volume = s.volume;
  // The slider edits a copy and is drawn at 0.4 alpha while sound is off, though it still
  // responds.
  slider(dl, app.anims, "vol", sound.x + sound.w + 20, r.x + r.w - 74 - 22, row1, volume, 0, 1, 0.05f,
         s.sound ? t : 0.4f * t, in.dt);
  label_control(app.anims, "vol", sound);
  // A change is found by comparing the copy to the stored value. Only then is the volume stored,
  // clamped into 0..1 for the mixer, saved, and a hit sound played as a sample if sound is on.
  if (!(volume == s.volume)) {
    s.volume = volume;
    set_master_volume(clamp01(volume));
    app.save_requested = true;
    if (s.sound) play_hit_sound(0);
  }
  if (row_switch(app, dl, in, "tg#snd", r, row1, sound, s.sound, t)) {
    app.save_requested = true;
    set_sound_on(s.sound);
    if (s.sound) play_hit_sound(0);
  }

  Rect full_label = row_label(dl, r.x + 28, row2, "Fullscreen", kTextPrimary, t);
  const float tag_w = draw_tag(dl, full_label.x + full_label.w + 12, row2, "F11", with_alpha(kTextSecondary, t));
  full_label.w += 12 + tag_w;  // the key's tag is part of the name
  // The switch flips a copy, so a click only raises fullscreen_requested; is_fullscreen itself is
  // not changed here.
  bool full = app.is_fullscreen;
  if (row_switch(app, dl, in, "tg#fs", r, row2, full_label, full, t)) app.fullscreen_requested = true;
}

void draw_lyrics_tile(App& app, DrawList& dl, const FrameInput& in, const Rect& r, float t) {
  Settings& s = app.settings;
  // This tile has no title, so its rows are placed at 30% and 72% of the whole tile height.
  const float row1 = r.y + 0.3f * r.h, row2 = r.y + 0.72f * r.h;
  separator(dl, r, std::round((row1 + row2) / 2), t);
  const Rect lyrics = row_label(dl, r.x + 28, row1, "Now Playing lyrics", kTextPrimary, t);
  if (row_switch(app, dl, in, "tg#lyr", r, row1, lyrics, s.lyrics, t)) {
    app.save_requested = true;
    set_now_playing_enabled(s.lyrics);
  }
  const Color in_drills_colour = s.lyrics ? kTextPrimary : kTextSecondary;  // dimmed while the lyrics are off
  const Rect in_drills = row_label(dl, r.x + 28, row2, "Lyrics during drills", in_drills_colour, t);
  // The second row stays switchable while the lyrics are off; only its name is dimmed.
  if (row_switch(app, dl, in, "tg#lyrd", r, row2, in_drills, s.lyrics_drill, t)) app.save_requested = true;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] the page

SettingsLayout settings_layout(float x, float top, float w, float window_h) {
  SettingsLayout l;
  // Four columns with three 14 px gutters. Tile 0 spans three columns (3c + 28), and rx is the
  // fourth column's left edge.
  const float c = (w - 42) / 4;
  const float y0 = top + 116;
  // The main row fills the window down to 36 px from the bottom, leaving 164 px for the bottom
  // row, and is kept within 500..640 px. The three right tiles split it with two 14 px gaps. With
  // w = 1000, top 0 and window_h 1000: c = 239.5, y0 = 116, and h1 = 684, which is clamped to 640.
  // That gives hr = 204, y1 = 770, and h2 = 194, which is clamped to 150.
  const float h1 = std::clamp(window_h - 36 - y0 - 164, 500.0f, 640.0f);
  const float hr = (h1 - 28) / 3;
  const float y1 = y0 + h1 + 14;
  const float h2 = std::clamp(window_h - 36 - y1, 110.0f, 150.0f);
  const float rx = x + 3 * c + 42;
  // The rectangles follow the tile order of kLabels in draw_settings_page: sens, the right column
  // (fov, xhair, disp), then keys across two columns, lyr, and look under the right column.
  l.tiles = {{
      {x, y0, 3 * c + 28, h1},
      {rx, y0, c, hr},
      {rx, y0 + hr + 14, c, hr},
      {rx, y0 + 2 * (hr + 14), c, hr},
      {x, y1, 2 * c + 14, h2},
      {x + 2 * c + 28, y1, c, h2},
      {rx, y1, c, h2},
  }};
  return l;
}

void draw_settings_page(App& app, DrawList& dl, FrameInput in, float x, float y, float w) {
  // animate_from drives this spring from 0 to 1, fading in the subtitle.
  const float head = clamp01(animate_from(app.anims, "tilehead", 0, 1, in.dt, 150, 15));
  draw_text_reveal(dl, app.anims, "tilewhead", 1, 40, -0.04f, x - 2, y + 44, "Settings", kTextPrimary, app.page_clock,
                   in.dt);
  draw_text(dl, 0, 15, -0.01f, x, y + 74, "Sens, FOV, crosshair and sound. Everything saves as you go.",
            with_alpha(kTextMuted, head));

  // The layout uses the window's height from this frame's view size, so the tiles resize with the
  // window.
  const SettingsLayout l = settings_layout(x, y, w, in.view_size[1]);
  static constexpr std::array<std::string_view, kSettingsTileCount> kLabels{"sens", "fov",  "xhair", "disp",
                                                                            "keys", "lyr", "look"};
  // True only for the tiles whose click opens an editor; the in-place tiles ignore card clicks.
  static constexpr std::array<bool, kSettingsTileCount> kClickable{false, true, true, false, true, false, true};
  std::optional<std::size_t> opened;
  for (std::size_t i = 0; i < kSettingsTileCount; ++i) {
    // Each tile's content is drawn inside the card's lifted rectangle and at its entrance alpha,
    // so it moves and fades with the card.
    const TileResponse tile = menu_tile(app, dl, kLabels[i], i, l.tiles[i], in.dt, kClickable[i]);
    const Rect& r = tile.card.lifted;
    const float t = clamp01(tile.entrance);
    switch (i) {
      case 0: draw_sens_tile(app, dl, in, r, t); break;
      case 1: draw_fov_tile(app, dl, in, r, t); break;
      case 2: draw_crosshair_tile(app, dl, r, t); break;
      case 3: draw_sound_tile(app, dl, in, r, t); break;
      case 4: draw_controls_tile(app, dl, r, t); break;
      case 5: draw_lyrics_tile(app, dl, in, r, t); break;
      default: draw_look_tile(app, dl, r, t); break;
    }
    // If more than one tile reports a click, the last one in the loop wins.
    if (kClickable[i] && tile.card.clicked) opened = i;
  }
  if (!opened) return;
  // Any open sens or DPI edit is committed before an editor takes over.
  commit_typed_value(app);
  switch (*opened) {
    case 1: app.overlay = Overlay::FieldOfView; break;
    case 2: app.editor_open = true; break;
    case 4: app.overlay = Overlay::Controls; break;
    default: app.overlay = Overlay::Customize; break;
  }
  // Clears the stored animations under the opened editor's prefix: "xe#" for the crosshair editor,
  // "ov#" for the overlays.
  anim_forget_prefix(app.anims, *opened == 2 ? "xe#" : "ov#");
}

}  // namespace kavix
