#include "menu/palette.h"

#include <algorithm>

#include "base/utf8.h"
#include "kit/colors.h"
#include "kit/shapes.h"
#include "kit/text.h"

namespace kavix {

PaletteState open_palette_with_query(std::string query) {
  PaletteState p;
  p.query = std::move(query);
  p.open = true;
  return p;
}

// Until the palette's items and actions land it takes a query and closes on Escape.
void draw_palette(App& app, DrawList& dl, const FrameInput& in) {
  if (!app.palette.query) return;
  std::string& q = *app.palette.query;
  q += in.typed_text;
  for (const MenuKey& k : in.menu_keys) {
    if (k.code == MenuKeyCode::Escape) {
      app.palette = PaletteState{};
      return;
    }
    if (k.code == MenuKeyCode::Backspace && !q.empty()) q.erase(utf8_char_start(q, q.size() - 1));
  }
  const float w = std::min(640.0f, in.view_size[0] - 40.0f);
  const Rect box{(in.view_size[0] - w) / 2, in.view_size[1] * 0.18f, w, 64};
  fill_bordered_rect(dl, box, 16, with_alpha(kWhite, 0.12f), kCardFill);
  draw_text(dl, 0, 18, -0.01f, box.x + 24, box.y + 39, q.empty() ? "Search" : q,
            q.empty() ? kTextMuted : kTextPrimary);
}

}  // namespace kavix
