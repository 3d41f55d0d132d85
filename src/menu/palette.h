#pragma once
// The command palette, drawn in front of the menu while its query is present: a search field and
// up to nine ranked entries (palette_items.h) that run their action (palette_actions.h). The UI
// root calls draw_palette once per frame after the main view, while no run exists. Main thread.
#include "input/frame_input.h"
#include "menu/app.h"

namespace kavix {

// One frame of the palette: fade, typing, keys, mouse, drawing, and the chosen action. Nothing
// while the query is absent.
void draw_palette(App& app, DrawList& dl, const FrameInput& in);

// Opens the palette on an empty query with its first row selected, after committing a typed
// sensitivity or DPI (Ctrl+K, the sidebar's search box). The mouse position given is taken as
// already seen, so the row under a still pointer is not picked. Reopening during the fade-out
// starts afresh, its springs forgotten.
void open_palette(App& app, float mouse_x, float mouse_y);
// Starts the fade-out; the query goes once the panel has faded.
void close_palette(App& app);
// Ctrl+K: closes a palette that is shown and open, else opens it.
void toggle_palette(App& app, float mouse_x, float mouse_y);

}  // namespace kavix
