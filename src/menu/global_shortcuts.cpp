#include "menu/global_shortcuts.h"

#include "menu/navigation.h"
#include "menu/palette.h"

namespace kavix {

void go_back(App& app) {
  while (!app.back_history.empty()) {
    const Page page = app.back_history.back();
    app.back_history.pop_back();
    if (page == app.page) continue;
    go_to_page(app, page, false);
    return;
  }
}

void handle_global_shortcuts(App& app, const FrameInput& in) {
  for (const MenuKey& k : in.menu_keys) {
    switch (k.code) {
      case MenuKeyCode::Palette:
        toggle_palette(app, in.mouse[0], in.mouse[1]);
        break;
      case MenuKeyCode::Undo:
        undo_last_change(app);
        break;
      case MenuKeyCode::GoToPage:
        if (k.argument < kPageCount) {
          close_overlays(app);
          go_to_page(app, static_cast<Page>(k.argument), true);
        }
        break;
      case MenuKeyCode::Back:
        go_back(app);
        break;
      default:
        break;
    }
  }
}

}  // namespace kavix
