// The settings overlays' shared card, heading, closing keys and closing path.
#include "menu/overlays/overlay_card.h"

#include <cmath>

#include "kit/colors.h"
#include "kit/labels.h"
#include "kit/text.h"
#include "kit/widgets.h"

namespace kavix {

Rect overlay_card_rect(float win_w, float win_h, OverlayCardSize size) {
  // The window keeps a 240 × 160 margin, the size caps the card, and a tiny window floors it at 0;
  // a 1920 window with a 1240 cap gives w 1240 and x 340.
  const float w = std::fmax(std::fmin(win_w - 240.0f, size.max_w), 0.0f);
  const float h = std::fmax(std::fmin(win_h - 160.0f, size.max_h), 0.0f);
  return Rect{std::round((win_w - w) * 0.5f), std::round((win_h - h) * 0.5f), w, h};
}

OverlayKeys overlay_keys(const App& app, const FrameInput& in) {
  OverlayKeys keys;
  // While a key capture or text edit runs, every key is left to it and all three flags stay false.
  if (app.key_capture != BindAction::None || app.text_field_edit.has_value()) return keys;
  for (const MenuKey& k : in.menu_keys) {
    if (k.code == MenuKeyCode::Escape) keys.escape = true;
    // Enter both confirms and counts as play.
    if (k.code == MenuKeyCode::Enter) keys.enter = keys.play = true;
    // An Action key counts as play only when its argument equals the Play binding's value.
    if (k.code == MenuKeyCode::Action && k.argument == static_cast<std::uint8_t>(BindAction::Play)) keys.play = true;
  }
  return keys;
}

OverlayCard begin_overlay_card(App& app, DrawList& dl, const FrameInput& in, OverlayCardSize size,
                               const OverlayHeading& heading) {
  OverlayCard card;
  const OverlayKeys keys = overlay_keys(app, in);
  card.escape = keys.escape;
  card.enter = keys.enter;
  card.play = keys.play;
  card.rect = overlay_card_rect(in.view_size[0], in.view_size[1], size);
  // clamp01 keeps appear within 0..1 whatever value the spring returns.
  card.appear = clamp01(animate_from(app.anims, "ov#in", 0.0f, 1.0f, in.dt, 150.0f, 19.0f));
  hover_card(dl, app.anims, "ov#card", card.rect, card.appear, in.dt, false);

  const float a = card.appear;
  const float x = card.rect.x, y = card.rect.y;
  draw_text(dl, 0, 13.5f, -0.005f, x + 48, y + 60, heading.kicker, with_alpha(kAccent, a));
  draw_text(dl, 1, 44, -0.045f, x + 46, y + 118, heading.title, with_alpha(kTextPrimary, a));
  draw_text(dl, 0, 16, -0.01f, x + 48, y + 150, heading.subtitle, with_alpha(kTextMuted, a));
  return card;
}

bool overlay_done_button(App& app, DrawList& dl, const FrameInput& in, const OverlayCard& card, float x) {
  // The button is 50 tall, so its middle sits 73 above the card's bottom, the line the ESC tag
  // uses.
  const Rect r{x, card.rect.y + card.rect.h - 98, 160, 50};
  return button(dl, app.anims, "ov#done", r, "Done", false, card.appear, in.dt).clicked;
}

void draw_overlay_esc_tag(DrawList& dl, const OverlayCard& card, float x) {
  draw_tag(dl, x, card.rect.y + card.rect.h - 73, "ESC", with_alpha(kTextSecondary, card.appear));
}

void close_overlay(App& app) {
  app.overlay = Overlay::None;
  app.key_capture = BindAction::None;
  app.key_capture_secondary = false;
  app.text_field = TextFieldKind::None;
  app.text_field_edit.reset();
  app.page_clock = 0.0f;
  anim_forget_prefix(app.anims, "tile");
  // Forgetting "ov#" resets the entrance, the row springs and the control springs, so the next
  // overlay opens from 0.
  anim_forget_prefix(app.anims, "ov#");
}

}  // namespace kavix
