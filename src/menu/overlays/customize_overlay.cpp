// The customize overlay. For now a heading and the keys that close it.
#include "menu/overlays/customize_overlay.h"

#include "kit/colors.h"
#include "kit/text.h"
#include "menu/navigation.h"

namespace kavix {

void draw_customize_overlay(App& app, DrawList& dl, const FrameInput& in) {
  draw_text(dl, 1, 32, -0.03f, 64, 96, "customize overlay", kTextPrimary);
  for (const MenuKey& k : in.menu_keys)
    if (k.code == MenuKeyCode::Escape || k.code == MenuKeyCode::Enter) close_overlays(app);
}

}  // namespace kavix
