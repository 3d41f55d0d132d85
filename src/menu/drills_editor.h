#pragma once
// "Edit drills": the drills file opened in the player's text editor, and the toast that says how
// it went once that is known. The openers are watched across frames (platform/text_editor.h), so
// no frame waits; the toast comes when one opened the file, or names the file's full path when
// none could, so the player can open it by hand.
//
//   frame         what happens
//   click         the first opener starts (a click while openers are being tried does nothing)
//   each frame    the watched opener is looked at; a failed one passes to the next
//   outcome       "Save the file and the drills update here.", or the path to open by hand
#include "menu/app.h"

namespace kavix {

// The button's click. Without a data folder nothing happens. Main thread.
void open_drills_file(App& app);

// Once a frame, whatever page shows. Main thread.
void poll_drills_editor(App& app);

}  // namespace kavix
