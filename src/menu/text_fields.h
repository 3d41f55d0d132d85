#pragma once
// The application's one-line text fields: the playlist name (Playlists overlay) and the account
// panel's name and password (Leaderboard page). At most one field is edited at a time in the
// whole program; its text lives in the App (`text_field_edit`, present while an edit runs) with
// the kind it belongs to (`text_field`), never in the field or the screen that shows it.
//
//   kind            stored value                                 accepts                         limit
//   PlaylistName    the name of settings.playlists[selected_     anything but control chars      28
//                   playlist]                                    and ; = |
//   BoardName       account.board_name                           A-Z a-z 0-9 _                   16
//   BoardPassword   account.board_password                       anything but control chars      72
//
// An edit, frame by frame:
//   | frame           | what happens                                                              |
//   | click on field  | draw_text_field returns true; the screen calls start_text_edit            |
//   | typing          | type_into_text_field (before any field draws) edits text_field_edit       |
//   | Enter / a press | commit_text_field writes the stored value; Enter in the name moves on to  |
//   |                 | the password, Enter in the password logs in (or deletes, when confirming) |
//   | Escape          | the edit is dropped, the stored value unchanged                           |
//
// The fields never mask: the account panel hands in a masked text for the password. Main thread.
#include <cstddef>
#include <string>
#include <string_view>

#include "input/frame_input.h"
#include "kit/text_field.h"
#include "menu/app.h"

namespace kavix {

// The characters and limit of a kind.
TextRule text_field_rule(TextFieldKind kind);

// Draws a field of kind at (x, baseline_y) showing the edit text while it is the one being edited,
// else stored (or placeholder when stored is empty). id is the field's spring id. Returns true
// when it was clicked while not being edited: the caller then starts the edit.
bool draw_text_field(App& app, DrawList& dl, float dt, float clock, std::string_view id, TextFieldKind kind,
                     float x, float baseline_y, float size, std::string_view stored, std::string_view placeholder,
                     float alpha);

// Once per frame, before any field draws, by the owner of the field being edited: typed
// characters (filtered, up to the limit), Backspace, Enter and Escape in the order they arrived,
// so typing that follows an Enter in the same frame goes on into the field it moved to; a press
// anywhere commits an edit no key ended. Nothing while no edit runs.
void type_into_text_field(App& app, const FrameInput& in);

// Ends the edit and writes its text to the stored value of its kind; nothing while no edit runs.
void commit_text_field(App& app);

// Starts editing kind from text, dropping any text still held.
void start_text_edit(App& app, TextFieldKind kind, std::string text);
// Drops the edit without writing it.
void drop_text_edit(App& app);
// The field of kind is the one being edited.
bool text_field_focused(const App& app, TextFieldKind kind);

}  // namespace kavix
