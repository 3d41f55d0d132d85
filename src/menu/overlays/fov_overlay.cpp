// The field-of-view overlay. For now a heading and the keys that close it.
#include "menu/overlays/fov_overlay.h"

#include "kit/colors.h"
#include "kit/text.h"
#include "menu/navigation.h"

namespace kavix {

void draw_fov_overlay(App& app, DrawList& dl, const FrameInput& in) {
  draw_text(dl, 1, 32, -0.03f, 64, 96, "field-of-view overlay", kTextPrimary);
  for (const MenuKey& k : in.menu_keys)
    if (k.code == MenuKeyCode::Escape || k.code == MenuKeyCode::Enter) close_overlays(app);
}

}  // namespace kavix
