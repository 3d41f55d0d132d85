#pragma once
// The small operations on the application state that every page and overlay shares: switching
// pages with a back history and a slide direction, closing the overlays, toasts with and without
// an Undo, undoing the change a toast announced, the drill panel's drill, the lyric line, and the
// menu tile whose entrance is staggered by its place. Main thread, inside a frame.
#include <cstddef>
#include <string>
#include <string_view>

#include "kit/widgets.h"
#include "menu/app.h"

namespace kavix {

// Switches to page, putting the page left on the back history when push is set (24 kept).
// Nothing when page is already shown. Commits a typed value and restarts the page's entrance; the
// Progress page opens on the drill of the newest run when the drill it would show has none.
void go_to_page(App& app, Page page, bool push);

// Ends a running finder and its run, closes the crosshair editor, the overlay, a key capture and
// the focused text field.
void close_overlays(App& app);

// A toast without Undo; the undo snapshot stays but is no longer offered (its text differs).
void show_toast(App& app, std::string text);
// Shows the notice the settings load left, if any. A file set aside hides the player's history:
// that notice matters more than one about the drills file, and it names a path to mend, so it
// stays longer.
void show_settings_file_notice(App& app);
// A toast whose Undo puts group back.
void show_toast_with_undo(App& app, std::string text, UndoGroup group);
// Puts back the group of the snapshot whose toast is on screen, asks for a save and says so.
// Nothing when the toast on screen is not the snapshot's.
void undo_last_change(App& app);

// The drill shown in the drill panel (an index of the loaded drills); a change restarts the
// panel's animations.
void select_panel_drill(App& app, std::size_t index);

// The now-playing lyric line; a change keeps the old line for the swap animation.
void set_lyric_line(App& app, std::string_view text);

struct TileResponse {
  CardResponse card;  // the card as drawn
  float entrance = 0; // the entrance value, 0..1 (the card's alpha)
};

// A menu card entering 0.045 s after the tile before it: it rises 28 px and fades in on the spring
// "tile" + label, then behaves as a hover_card.
TileResponse menu_tile(App& app, DrawList& dl, std::string_view label, std::size_t index, const Rect& rect, float dt,
                       bool animated);

}  // namespace kavix
