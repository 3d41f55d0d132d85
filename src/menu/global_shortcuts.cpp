/*
 * Turns the frame's menu keys into palette, undo, page and back actions, one key at a time in the
 * order they arrived.
 */
#include "menu/global_shortcuts.h"

#include "kit/anim_store.h"
#include "menu/drill_start.h"
#include "menu/navigation.h"

namespace kavix {

void go_back(App& app) {
  // Entries equal to the current page are popped and skipped; if only such entries remain, the
  // history ends empty and the page stays.
  while (!app.back_history.empty()) {
    const Page page = app.back_history.back();
    app.back_history.pop_back();
    if (page == app.page) continue;
    go_to_page(app, page, false);
    return;
  }
}

void handle_global_shortcuts(App& app, const FrameInput& in) {
  // Whether the palette was open is decided once: a Ctrl+K that closes it does not let a later
  // Ctrl+Z of the same frame through.
  const bool palette_was_open = app.palette.query.has_value() && app.palette.open;
  for (const MenuKey& k : in.menu_keys) {
    switch (k.code) {
      case MenuKeyCode::Palette:
        // A second Ctrl+K only hides the palette and keeps its query; opening always starts from
        // an empty query with the first entry selected.
        if (app.palette.query && app.palette.open) {
          app.palette.open = false;
        } else {
          commit_typed_value(app);
          app.palette.query = std::string();
          app.palette.selected = 0;
          app.palette.last_mouse[0] = in.mouse[0];
          app.palette.last_mouse[1] = in.mouse[1];
          app.palette.open = true;
          anim_forget_prefix(app.anims, "pal#");
        }
        break;
      case MenuKeyCode::Undo:
        if (!palette_was_open) undo_last_change(app);
        break;
      case MenuKeyCode::GoToPage:
        if (k.argument < kPageCount) {
          if (app.palette.query) app.palette.open = false;
          close_overlays(app);
          go_to_page(app, static_cast<Page>(k.argument), true);
        }
        break;
      case MenuKeyCode::Back:
        // Back acts only on a bare menu page: not with the palette, the finder, the editor or an
        // overlay showing.
        if (!palette_was_open && app.finder.phase == FinderPhase::None && !app.editor_open &&
            app.overlay == Overlay::None)
          go_back(app);
        break;
      default:
        break;
    }
  }
}

}  // namespace kavix
