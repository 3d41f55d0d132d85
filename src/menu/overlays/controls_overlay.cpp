// The controls overlay: the nine bindable actions with a main and another key each. Clicking a
// key starts a capture; the next key or mouse button pressed binds it (a key bound elsewhere
// swaps places), Backspace or Delete clears it (never the main key of Shoot or Leave), Escape
// cancels. "Reset to default" puts the default bindings back with an undo toast.
//
//   frame            capture_action   what the frame does
//   idle             none             Escape or Enter closes; a click on a key starts a capture
//   capturing        set              the first key or button pressed binds, clears or cancels,
//                                     and the capture ends; nothing closes in that frame
//
// The key pressed to start a capture is never captured itself: step one runs before the rows.
#include "menu/overlays/controls_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "kit/colors.h"
#include "kit/font_metrics.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/widget_behaviour.h"
#include "kit/widgets.h"
#include "menu/navigation.h"
#include "menu/overlays/overlay_card.h"

namespace kavix {

bool apply_key_capture(Keybinds& binds, BindAction action, bool other, std::string_view pressed) {
  if (action == BindAction::None) return false;
  KeySlot& slot = binds.slots[static_cast<std::size_t>(action)];
  if (pressed == "Escape") return false;
  if (pressed == "Backspace" || pressed == "Delete") {
    const bool kept = !other && (action == BindAction::Shoot || action == BindAction::Leave);
    if (kept) return false;
    std::optional<std::string>& place = other ? slot.secondary : slot.primary;
    const bool had = place.has_value();
    place.reset();
    return had;
  }
  const Keybinds before = binds;
  rebind_key(binds, action, other, std::string(pressed));
  return !(before == binds);
}

namespace {

struct ActionRow {
  std::string_view label;
  std::string_view hint;  // empty: none
};
constexpr std::array<ActionRow, kBindActionCount> kRows{{
    {"Shoot", "Mouse buttons go through Derovuvu. Keys work too."},
    {"Strafe left", "Movement drills only"},
    {"Strafe right", "Movement drills only"},
    {"Jump", "Movement drills only"},
    {"Crouch", "Movement drills only"},
    {"Restart run", ""},
    {"Leave a drill", ""},
    {"Play / next drill", ""},
    {"Fullscreen", ""},
}};

float cap_offset(const DrawList& dl, std::uint32_t font, float size) { return kit_font_metric(dl, font).cap * size * 0.5f; }

struct CaptureStart {
  BindAction action = BindAction::None;
  bool other = false;
};

// One key button; true when it was clicked.
bool key_button(App& app, DrawList& dl, const FrameInput& in, float x, float line, std::size_t row, bool other,
                const std::optional<std::string>& key, bool capturing, float a) {
  const Rect r{x, line - 18, 150, 36};
  const std::string id = "ov#k" + std::to_string(row) + (other ? "1" : "0");
  const Interaction it = interact(dl, app.anims, id, r);
  const float h = animate(app.anims, id, it.hovered || capturing ? 1.0f : 0.0f, in.dt, 260, 18);
  fill_rounded_rect(dl, r, 10, with_alpha(kWhite, (0.03f + 0.04f * h) * a));
  push_rounded_rect(dl, r, 10, capturing ? with_alpha(kAccent, a) : with_alpha(kWhite, 0.12f * a), -1);
  std::string text;
  Color colour = kTextPrimary;
  float alpha = a;
  if (capturing) {
    text = "PRESS A KEY";
    colour = kAccent;
    alpha = clamp01(0.55f + 0.45f * std::sin(6.0f * in.time)) * a;
  } else if (!key) {
    text = "--";
    colour = kTextSecondary;
  } else {
    text = key_label(*key);
  }
  const float tw = measure_text(dl, 2, 12.5f, 0.08f, text);
  draw_text(dl, 2, 12.5f, 0.08f, x + 75 - tw / 2, line + cap_offset(dl, 2, 12.5f), text, with_alpha(colour, alpha));
  return it.pressed;
}

}  // namespace

void draw_controls_overlay(App& app, DrawList& dl, const FrameInput& in) {
  const CaptureStart start{app.key_capture, app.key_capture_secondary};
  const OverlayCard card =
      begin_overlay_card(app, dl, in, kControlsCardSize,
                         {"Controls", "Your keys.",
                          "Click a key, then press the new one. Mouse buttons work too. Backspace clears it."});

  // The capture, decided from the state at the frame's start.
  if (start.action != BindAction::None && !in.pressed_keys.empty()) {
    apply_key_capture(app.settings.binds, start.action, start.other, in.pressed_keys.front());
    app.key_capture = BindAction::None;
    app.key_capture_secondary = false;
    app.save_requested = true;
  }

  const Rect& k = card.rect;
  const float a = card.appear;
  const float right = k.x + k.w - 48;
  draw_text(dl, 0, 13.5f, -0.005f, right - 314, k.y + 184, "Main", with_alpha(kTextSecondary, a));
  draw_text(dl, 0, 13.5f, -0.005f, right - 150, k.y + 184, "Other", with_alpha(kTextSecondary, a));

  const float rh = std::clamp((k.h - 316) / 9, 44.0f, 58.0f);
  std::optional<CaptureStart> clicked;
  for (std::size_t r = 0; r < kRows.size(); ++r) {
    const float top = k.y + 196 + static_cast<float>(r) * rh;
    const float line = top + rh / 2;
    fill_rounded_rect(dl, Rect{k.x + 48, top, right - k.x - 48, 1}, 0, with_alpha(kWhite, 0.07f * a));
    Rect label, hint;
    if (!kRows[r].hint.empty()) {
      const float lw = draw_text(dl, 0, 16, -0.01f, k.x + 48, line - 2, kRows[r].label, with_alpha(kTextPrimary, a));
      const float hw = draw_text(dl, 0, 13, -0.01f, k.x + 48, line + 17, kRows[r].hint, with_alpha(kTextSecondary, a));
      label = text_line_box(dl, 0, 16, k.x + 48, line - 2, lw);
      hint = text_line_box(dl, 0, 13, k.x + 48, line + 17, hw);
    } else {
      const float baseline = line + cap_offset(dl, 0, 16);
      const float lw = draw_text(dl, 0, 16, -0.01f, k.x + 48, baseline, kRows[r].label, with_alpha(kTextPrimary, a));
      label = hint = text_line_box(dl, 0, 16, k.x + 48, baseline, lw);
    }
    const auto action = static_cast<BindAction>(r);
    const KeySlot& slot = app.settings.binds.slots[r];
    for (const bool other : {false, true}) {
      const bool capturing = start.action == action && start.other == other;
      const bool hit = key_button(app, dl, in, other ? right - 150 : right - 314, line, r, other,
                                  other ? slot.secondary : slot.primary, capturing, a);
      if (hit && start.action == BindAction::None) clicked = CaptureStart{action, other};
    }
    // The action's name (and hint) labels its keys.
    label_control(app.anims, "ov#k" + std::to_string(r) + "0", label);
    label_control(app.anims, "ov#k" + std::to_string(r) + "0", hint);
  }
  if (clicked) {
    app.key_capture = clicked->action;
    app.key_capture_secondary = clicked->other;
  }

  const bool done = overlay_done_button(app, dl, in, card, k.x + 48);
  const bool reset = button(dl, app.anims, "ov#reset", Rect{k.x + 222, k.y + k.h - 98, 170, 50}, "Reset to default",
                            true, a, in.dt)
                         .clicked;
  draw_text_right(dl, 0, 13.5f, -0.01f, right, k.y + k.h - 68, "Enter and Esc always work in menus.",
                  with_alpha(kTextSecondary, a));
  if (reset) {
    const Keybinds before = app.settings.binds;
    app.settings.binds = default_keybinds();
    app.key_capture = BindAction::None;
    app.key_capture_secondary = false;
    app.save_requested = true;
    if (!(before == app.settings.binds)) show_toast_with_undo(app, "Keys reset to default.", undo::Keys{before});
  }
  if (done || card.escape || card.enter) close_overlay(app);
}

}  // namespace kavix
