/*
 * Holds each field kind's character filter and length limit, plus the single edit kept in App. A
 * field shows either that edit's text or its stored value. start_text_edit and drop_text_edit set
 * and clear the edit together with its kind, and commit_text_field writes it back according to the
 * kind. type_into_text_field feeds each frame's text and keys into the edit, and Enter chains from
 * the name to the password and then to a login or delete request.
 */
#include "menu/text_fields.h"

#include <utility>

#include "base/text_values.h"
#include "board/account_requests.h"

namespace kavix {
namespace {

bool accepts_playlist_char(char32_t c) { return !is_control_char(c) && c != ';' && c != '=' && c != '|'; }

bool accepts_account_name_char(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

TextRule text_field_rule(TextFieldKind kind) {
  switch (kind) {
    case TextFieldKind::PlaylistName: return TextRule{accepts_playlist_char, 28};
    case TextFieldKind::BoardName: return TextRule{accepts_account_name_char, 16};
    case TextFieldKind::BoardPassword: return TextRule{accepts_printable, 72};
    case TextFieldKind::None: break;
  }
  // None gets printable characters with a limit of 0.
  return TextRule{accepts_printable, 0};
}

bool text_field_focused(const App& app, TextFieldKind kind) {
  return app.text_field_edit.has_value() && app.text_field == kind;
}

bool draw_text_field(App& app, DrawList& dl, float dt, float clock, std::string_view id, TextFieldKind kind,
                     float x, float baseline_y, float size, std::string_view stored, std::string_view placeholder,
                     float alpha) {
  const bool focused = text_field_focused(app, kind);
  // While focused, the field shows the edit buffer; the stored value shows only when no edit of
  // this kind runs.
  const TextFieldView view{
      .id = id,
      .focused = focused,
      .text = focused ? std::string_view(*app.text_field_edit) : stored,
      .placeholder = placeholder,
      .x = x,
      .baseline = baseline_y,
      .size = size,
      .alpha = alpha,
      .dt = dt,
      .clock = clock,
  };
  return draw_one_line_field(dl, app.anims, view).clicked;
}

void start_text_edit(App& app, TextFieldKind kind, std::string text) {
  app.text_field = kind;
  app.text_field_edit = std::move(text);
}

void drop_text_edit(App& app) {
  app.text_field_edit.reset();
  app.text_field = TextFieldKind::None;
}

void commit_text_field(App& app) {
  if (!app.text_field_edit) return;
  // The text is moved out and the edit dropped before the switch, so the stored value is written
  // with the field already unfocused.
  std::string text = std::move(*app.text_field_edit);
  const TextFieldKind kind = app.text_field;
  drop_text_edit(app);
  switch (kind) {
    case TextFieldKind::PlaylistName: {
      // A name that trims to empty, or a selected_playlist past the end of the list, leaves the
      // name unchanged, yet a save is still requested.
      const std::string_view name = trim_text(text);
      if (!name.empty() && app.selected_playlist < app.settings.playlists.size())
        app.settings.playlists[app.selected_playlist].name = std::string(name);
      app.save_requested = true;
      break;
    }
    // The account name and password are stored as typed, with no trimming.
    case TextFieldKind::BoardName: app.account.board_name = std::move(text); break;
    case TextFieldKind::BoardPassword: app.account.board_password = std::move(text); break;
    case TextFieldKind::None: break;
  }
}

namespace {

// Enter ends the edit and writes it; in the account name it moves on to the password, in the
// password it logs in (or deletes the account while that is being confirmed).
void enter_text_field(App& app) {
  // The kind is read first because commit_text_field resets it to None.
  const TextFieldKind kind = app.text_field;
  commit_text_field(app);
  switch (kind) {
    case TextFieldKind::BoardName:
      // The password edit starts from the stored password, so text entered earlier is kept.
      start_text_edit(app, TextFieldKind::BoardPassword, app.account.board_password);
      break;
    case TextFieldKind::BoardPassword:
      app.account.account_message.reset();
      if (app.account.delete_confirm_open)
        request_account_delete(app.settings.acct_token, app.account.board_password);
      else
        request_login(false, app.account.board_name, app.account.board_password);
      break;
    case TextFieldKind::PlaylistName:
    case TextFieldKind::None: break;
  }
}

}  // namespace

void type_into_text_field(App& app, const FrameInput& in) {
  if (!app.text_field_edit) {
    app.text_field = TextFieldKind::None;  // an edit dropped elsewhere leaves no field focused
    return;
  }
  bool ended = false;  // an Enter or an Escape ended an edit this frame
  walk_typing(
      in,
      [&](std::string_view text) {
        // Each chunk is filtered by the rule of the kind focused at that moment. After an Enter
        // moves focus to the password, later chunks in the same frame follow the password rule.
        type_chars(*app.text_field_edit, text, text_field_rule(app.text_field));
        return true;
      },
      [&](const MenuKey& k) {
        switch (k.code) {
          case MenuKeyCode::Enter:
            ended = true;
            enter_text_field(app);
            break;
          case MenuKeyCode::Escape:
            ended = true;
            drop_text_edit(app);
            break;
          case MenuKeyCode::Backspace: erase_last_char(*app.text_field_edit); break;
          default: break;
        }
        return app.text_field_edit.has_value();
      });
  // A press anywhere commits an edit that no key ended.
  if (!ended && in.clicked) commit_text_field(app);
}

}  // namespace kavix
