// The crosshair editor: a card over the whole window with a magnified and an actual-size preview
// on the left and the shape, colour, four sliders and three switches on the right. The controls
// edit a copy of the crosshair record that is written back when it differs; the colour swatches
// write the preset at once. Reset puts the default back with an undo toast.
//
// Frame by frame: the previews draw the stored record, so an edit shows from the next frame on.
#include "menu/overlays/crosshair_editor.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "base/number_text.h"
#include "kit/colors.h"
#include "kit/crosshair.h"
#include "kit/font_metrics.h"
#include "kit/labels.h"
#include "kit/lit_ball.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/widget_behaviour.h"
#include "kit/widgets.h"
#include "menu/navigation.h"
#include "menu/overlays/look_choices.h"
#include "menu/overlays/overlay_card.h"

namespace kavix {

namespace {

// Fill of the magnified preview; the actual-size preview below it uses kBackground instead.
constexpr Color kInsetFill{0.055f, 0.059f, 0.071f, 1.0f};
constexpr OverlayCardSize kEditorCardSize{1180, 720};

// Half the font's cap height at this size; adding it to a row's centre line gives the baseline
// that centres capitals on that line.
float cap_offset(const DrawList& dl, std::uint32_t font, float size) { return kit_font_metric(dl, font).cap * size * 0.5f; }

// Draws a row's name on the row line and returns where it stands.
Rect row_label(DrawList& dl, float x, float line, std::string_view text, float a) {
  const float baseline = line + cap_offset(dl, 0, 15.5f);
  const float w = draw_text(dl, 0, 15.5f, -0.01f, x, baseline, text, with_alpha(kTextMuted, a));
  return text_line_box(dl, 0, 15.5f, x, baseline, w);
}

void draw_previews(App& app, DrawList& dl, const FrameInput& in, float px, float pw, float y, float h, float a) {
  const Settings& s = app.settings;
  const Color colour = crosshair_preset_colour(s.crosshair);
  // The magnified panel starts 150 px below the card top and is 348 px shorter than the card; the
  // actual-size panel follows 14 px under it.
  const Rect zoom{px, y + 150, pw, h - 348};
  fill_bordered_rect(dl, zoom, 16, with_alpha(kWhite, 0.07f * a), with_alpha(kInsetFill, a));
  draw_crosshair(dl, zoom.x + zoom.w / 2, zoom.y + zoom.h / 2, s.xhair, colour, 0, 3, a);
  draw_text(dl, 0, 13.5f, -0.005f, px + 20, zoom.y + 32, "3x zoom", with_alpha(kTextSecondary, a));

  const Rect actual{px, zoom.y + zoom.h + 14, pw, 136};
  fill_bordered_rect(dl, actual, 16, with_alpha(kWhite, 0.07f * a), with_alpha(kBackground, a));
  const float cx = actual.x + actual.w / 2, cy = actual.y + 68;
  draw_lit_target(dl, cx + 9, cy + 6, 30, kAccent, a, kPreviewLight);
  // Scaled by view height over 1080, so a 1440 px tall view draws this crosshair at 1.33 times its
  // base size.
  draw_crosshair(dl, cx, cy, s.xhair, colour, 0, in.view_size[1] / 1080.0f, a);
  draw_text(dl, 0, 13.5f, -0.005f, px + 20, actual.y + 32, "Actual size", with_alpha(kTextSecondary, a));
}

// The swatches of the eight colour presets on the line yc; a press picks one at once.
void draw_swatches(App& app, DrawList& dl, const FrameInput& in, float cx, float yc, float a) {
  for (std::uint32_t j = 0; j < kCrosshairPresetCount; ++j) {
    // Swatches sit 36 px apart from 126 px right of the label column; the eighth, j = 7, is
    // centred at cx + 378.
    const float sx = cx + 126 + 36 * static_cast<float>(j);
    const float r = animate(app.anims, "xe#sw" + std::to_string(j), app.settings.crosshair == j ? 1.0f : 0.0f, in.dt,
                            300, 22);
    fill_circle(dl, sx, yc, 9, with_alpha(crosshair_preset_colour(j), a));
    // The ring grows from 11.75 to 15.75 px as the selection spring goes from 0 to 1, and is
    // skipped while the spring is nearly 0.
    if (r > 0.02f) push_ring(dl, sx, yc, 11.75f + 4 * r, 1.5f, with_alpha(kTextPrimary, clamp01(r * a)));
    // A click within 16 px on both axes writes the preset straight into the settings, not into the
    // frame's copy; clicking the preset already chosen requests no save.
    if (dl.clicked && std::fabs(dl.mouse[0] - sx) <= 16 && std::fabs(dl.mouse[1] - yc) <= 16 &&
        app.settings.crosshair != j) {
      app.settings.crosshair = j;
      app.save_requested = true;
    }
  }
}

struct SliderRow {
  std::string_view label;
  std::string_view id;
  // A pointer to a float member of CrosshairStyle, so one loop binds each slider to its own field
  // of the copy.
  float CrosshairStyle::*field;
  float min, max, step;
  bool percent;
};
// Range and step per slider; Opacity alone is shown as a percentage.
constexpr std::array<SliderRow, 4> kSliders{{
    {"Length", "xe#len", &CrosshairStyle::length, 1, 30, 0.5f, false},
    {"Gap", "xe#gap", &CrosshairStyle::gap, -4, 20, 0.5f, false},
    {"Thickness", "xe#th", &CrosshairStyle::thickness, 1, 8, 0.5f, false},
    {"Opacity", "xe#op", &CrosshairStyle::opacity, 0.2f, 1, 0.05f, true},
}};

struct SwitchRow {
  std::string_view label;
  std::string_view id;
  bool CrosshairStyle::*field;
};
constexpr std::array<SwitchRow, 3> kSwitches{{
    {"Outline", "xe#out", &CrosshairStyle::outline},
    {"Centre dot", "xe#dot", &CrosshairStyle::centre_dot},
    {"Spread when you shoot", "xe#kick", &CrosshairStyle::spread},
}};

}  // namespace

std::string crosshair_value_text(float value, bool percent) {
  // An opacity of 0.35 shows as 35%, and a length of 12.5 as 12.5.
  return percent ? format_fixed<0>(value * 100.0f) + "%" : format_fixed<1>(value);
}

void draw_crosshair_editor(App& app, DrawList& dl, const FrameInput& in) {
  bool close = false;
  // Escape and Enter are only noted here; closing waits until the controls below have run, so that
  // frame's edits are still written back.
  for (const MenuKey& k : in.menu_keys)
    if (k.code == MenuKeyCode::Escape || k.code == MenuKeyCode::Enter) close = true;

  const Rect card_rect = overlay_card_rect(in.view_size[0], in.view_size[1], kEditorCardSize);
  // This entrance spring is forgotten on close, so each opening fades in again from 0.
  const float a = clamp01(animate_from(app.anims, "xe#in", 0, 1, in.dt, 150, 19));
  const Rect card = hover_card(dl, app.anims, "xe#card", card_rect, a, in.dt, false).lifted;
  const float x = card.x, y = card.y, w = card.w, h = card.h;
  draw_text(dl, 0, 13.5f, -0.005f, x + 48, y + 60, "Crosshair", with_alpha(kAccent, a));
  draw_text(dl, 1, 44, -0.045f, x + 46, y + 118, "Make it yours.", with_alpha(kTextPrimary, a));

  // The previews take 42% of the card width, rounded: 496 px of a 1180 px card.
  const float px = x + 48, pw = std::round(0.42f * w);
  draw_previews(app, dl, in, px, pw, y, h, a);

  const float cx = px + pw + 48, right = x + w - 48;
  // The swatches write app.settings.crosshair, a field outside this copy, so the write-back below
  // cannot undo a swatch pick made in the same frame.
  CrosshairStyle copy = app.settings.xhair;

  const Rect shape_label = row_label(dl, cx, y + 172, "Shape", a);
  std::size_t shape = static_cast<std::size_t>(copy.shape);
  segmented_control(dl, app.anims, "xe#shape", cx + 110, y + 154, kCrosshairShapeNames, shape, a, in.dt);
  label_control(app.anims, "xe#shape", shape_label);
  // The shape round-trips through an index because segmented_control edits a std::size_t.
  copy.shape = static_cast<CrosshairShape>(shape);

  const float yc = y + 230;
  row_label(dl, cx, yc, "Colour", a);
  draw_swatches(app, dl, in, cx, yc, a);

  for (std::size_t k = 0; k < kSliders.size(); ++k) {
    const SliderRow& row = kSliders[k];
    // Slider rows are 50 px apart, the first 56 px below the colour line.
    const float line = yc + 56 + 50 * static_cast<float>(k);
    const Rect label = row_label(dl, cx, line, row.label, a);
    slider(dl, app.anims, row.id, cx + 126, right - 70, line, copy.*row.field, row.min, row.max, row.step, a, in.dt);
    const float value_baseline = line + cap_offset(dl, 2, 13);
    const float vw = draw_text_right(dl, 2, 13, 0.04f, right, value_baseline,
                                     crosshair_value_text(copy.*row.field, row.percent), with_alpha(kTextPrimary, a));
    label_control(app.anims, row.id, label);
    // The value text labels the slider as well as its name.
    label_control(app.anims, row.id, text_line_box(dl, 2, 13, right - vw, value_baseline, vw));
  }
  for (std::size_t j = 0; j < kSwitches.size(); ++j) {
    const SwitchRow& row = kSwitches[j];
    // Switch rows keep the 50 px spacing: the fourth slider is at yc + 206 and the first switch at
    // yc + 256, each switch with a divider 25 px above it.
    const float line = yc + 256 + 50 * static_cast<float>(j);
    fill_rounded_rect(dl, Rect{cx, line - 25, right - cx, 1}, 0, with_alpha(kWhite, 0.07f * a));
    const Rect label = row_label(dl, cx, line, row.label, a);
    toggle(dl, app.anims, row.id, right - 46, line, copy.*row.field, a, in.dt);
    label_control(app.anims, row.id, label);
  }
  // Only a real difference is written, so frames without an edit request no save.
  if (!(copy == app.settings.xhair)) {
    app.settings.xhair = copy;
    app.save_requested = true;
  }

  const bool done = button(dl, app.anims, "xe#done", Rect{cx, y + h - 98, 160, 50}, "Done", false, a, in.dt).clicked;
  const bool reset = button(dl, app.anims, "xe#reset", Rect{cx + 174, y + h - 98, 140, 50}, "Reset", true, a, in.dt)
                         .clicked;
  draw_tag(dl, right - 44, y + h - 73, "ESC", with_alpha(kTextSecondary, a));
  if (reset) {
    // The snapshot holds both the shape record and the colour preset, since Reset changes both;
    // preset 1 is the colour it resets to.
    const undo::Crosshair before{app.settings.xhair, app.settings.crosshair};
    app.settings.xhair = CrosshairStyle{};
    app.settings.crosshair = 1;
    app.save_requested = true;
    show_toast_with_undo(app, "Crosshair reset to default.", before);
  }
  if (done || close) {
    app.editor_open = false;
    // Zeroing page_clock and forgetting the tile springs make the menu's tiles replay their
    // entrance once the editor is gone; the xe# prefix drops every editor spring, the entrance
    // included.
    app.page_clock = 0.0f;
    anim_forget_prefix(app.anims, "tile");
    anim_forget_prefix(app.anims, "xe#");
  }
}

}  // namespace kavix
