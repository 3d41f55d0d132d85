/*
 * Draws the account area in one of three states, chosen each frame from whether an account token
 * is stored and whether the delete confirmation is open, then a one-line note under it. Each state
 * function reads and writes the shared App account fields and Settings and routes typing through
 * the single text-field edit. Log-in, log-out and delete are handed to the account request calls,
 * and the panel only reacts to their busy flag and message. The note shows the account message in
 * red while logged out or confirming, and otherwise explains what posting does for this drill.
 */
#include "menu/pages/account_panel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/text_filters.h"
#include "board/account_requests.h"
#include "board/account_status.h"
#include "kit/colors.h"
#include "kit/font_metrics.h"
#include "kit/text.h"
#include "kit/text_field.h"
#include "kit/text_wrap.h"
#include "kit/widget_behaviour.h"
#include "kit/widgets.h"
#include "menu/navigation.h"
#include "menu/text_fields.h"

namespace kavix {
namespace {

constexpr Color kErrorRed{240 / 255.0f, 113 / 255.0f, 107 / 255.0f, 1.0f};
// The limit passed to keep_account_name_chars when the board name is prefilled from the settings
// name.
constexpr std::size_t kNameChars = 16;

// Scales the colour's own alpha by a, so a colour that is already translucent stays proportionally
// so.
Color faded(const Color& c, float a) { return with_alpha(c, c.a * a); }

// Puts the baseline half a cap height below y, which centres capital letters on y.
float centred(const DrawList& dl, std::uint32_t font, float size, float y) { return y + kit_font_metric(dl, font).cap * size / 2.0f; }

// Set in draw_account_panel: cx and R are the inner left and right edges (28 px in from the tile),
// cw is the width between them, and L is the y, 128 px above the tile's bottom, from which every
// row is placed.
struct Geometry {
  float cx, R, cw, L;
};

// Draws a field's name and returns where it stands.
Rect draw_label(DrawList& dl, float x, float y, std::string_view text, float A) {
  // The returned box goes to label_control together with the id of the control this label names.
  const float w = draw_text(dl, 0, 13.5f, -0.005f, x, y, text, faded(kTextSecondary, A));
  return text_line_box(dl, 0, 13.5f, x, y, w);
}

// The password field: the mask of the stored password, or of the edit text while it is edited
// (the edit text is held aside for the call and put back unchanged).
void draw_password_field(App& app, DrawList& dl, const FrameInput& in, std::string_view id, float x, float baseline,
                         float A) {
  // While editing, draw_text_field gets the masked edit text, and the real text is moved out and
  // back around the call.
  const bool editing = text_field_focused(app, TextFieldKind::BoardPassword);
  const std::string stored = password_mask(app.account.board_password);
  bool clicked = false;
  if (editing) {
    std::string held = std::move(*app.text_field_edit);
    *app.text_field_edit = password_mask(held);
    clicked = draw_text_field(app, dl, in.dt, in.time, id, TextFieldKind::BoardPassword, x, baseline, 18, stored, "",
                              A);
    *app.text_field_edit = std::move(held);
  } else {
    clicked = draw_text_field(app, dl, in.dt, in.time, id, TextFieldKind::BoardPassword, x, baseline, 18, stored,
                              "at least 6", A);
  }
  // A click starts the edit from the stored password, not from empty text.
  if (clicked) start_text_edit(app, TextFieldKind::BoardPassword, app.account.board_password);
}

// A text link at (x, baseline L + 38) whose colour moves from `from` to `to` on hover. True when
// clicked this frame.
bool draw_link(App& app, DrawList& dl, const FrameInput& in, std::string_view id, std::string_view text, float x,
               float L, const Color& from, const Color& to, float A) {
  // The hit box reaches 6 px past each end of the text and spans L + 20 to L + 46, around the
  // baseline at L + 38.
  const float w = measure_text(dl, 0, 14, -0.01f, text);
  const bool hovered = x - 6 <= in.mouse[0] && in.mouse[0] <= x + w + 6 && L + 20 <= in.mouse[1] &&
                       in.mouse[1] <= L + 46;
  const float h = animate(app.anims, id, hovered ? 1.0f : 0.0f, in.dt, 260, 18);
  draw_text(dl, 0, 14, -0.01f, x, L + 38, text, faded(mix_rgb(from, to, h), A));
  return hovered && in.clicked;
}

void draw_logged_out(App& app, DrawList& dl, const FrameInput& in, const Geometry& g, float A) {
  AccountPanel& p = app.account;
  // Runs every frame, so a board name that is emptied fills again from the settings name on the
  // next frame, cut to kNameChars by keep_account_name_chars.
  if (p.board_name.empty() && !app.settings.name.empty())
    p.board_name = keep_account_name_chars(app.settings.name, kNameChars);

  const Rect name_label = draw_label(dl, g.cx, g.L + 34, "Name", A);
  if (draw_text_field(app, dl, in.dt, in.time, "tibacname", TextFieldKind::BoardName, g.cx + 56, g.L + 38, 18,
                      p.board_name, "your_name", A))
    start_text_edit(app, TextFieldKind::BoardName, p.board_name);
  label_control(app.anims, "tibacname", name_label);
  const Rect password_label = draw_label(dl, g.cx + g.cw / 2 + 8, g.L + 34, "Password", A);
  draw_password_field(app, dl, in, "tibacpass", g.cx + g.cw / 2 + 100, g.L + 38, A);
  label_control(app.anims, "tibacpass", password_label);

  // While a request runs, both buttons are drawn at half opacity, and their clicks are ignored
  // below.
  const bool busy = account_busy();
  const float bw = std::fmin(0.3f * g.cw, 136.0f);
  const float ba = busy ? A * 0.5f : A;
  const bool make = button(dl, app.anims, "tibacmake", Rect{g.R - bw, g.L + 64, bw, 40}, "Make account", false, ba,
                           in.dt).clicked;
  const bool login = button(dl, app.anims, "tibaclogin", Rect{g.R - 2 * bw - 10, g.L + 64, bw, 40}, "Log in", true,
                            ba, in.dt).clicked;
  // The commit comes first so the request carries the text still being typed. make picks account
  // creation over log-in.
  if (!busy && (make || login)) {
    commit_text_field(app);
    p.account_message.reset();
    request_login(make, p.board_name, p.board_password);
  }
  const float row_baseline = centred(dl, 0, 15.5f, g.L + 84);
  const float rw = draw_text(dl, 0, 15.5f, -0.01f, g.cx, row_baseline, busy ? "Checking..." : "Post your runs",
                             faded(busy ? kTextMuted : kTextPrimary, A));
  // The status text serves as the label of the Log in button.
  label_control(app.anims, "tibaclogin", text_line_box(dl, 0, 15.5f, g.cx, row_baseline, rw));  // the buttons' row name
}

void draw_logged_in(App& app, DrawList& dl, const FrameInput& in, const Geometry& g, float A) {
  AccountPanel& p = app.account;
  Settings& s = app.settings;
  // No password field shows here: a password still being typed goes.
  if (text_field_focused(app, TextFieldKind::BoardPassword)) drop_text_edit(app);

  // Copied so that logging out can put it into board_name, which makes the logged-out Name field
  // open with it.
  const std::string name = s.name;
  draw_label(dl, g.cx, g.L + 34, "Logged in as", A);
  const float wl = measure_text(dl, 0, 13.5f, -0.005f, "Logged in as");
  // The name starts 14 px past the label, and the label is counted as at least 60 px wide.
  draw_text(dl, 1, 20, -0.03f, g.cx + std::fmax(wl, 60.0f) + 14, g.L + 38, name, faded(kTextPrimary, A));

  const float w1 = measure_text(dl, 0, 14, -0.01f, "Log out");
  // The links are right-aligned: "Log out" ends at R, and "Delete account" ends 24 px to its left.
  const float x1 = g.R - w1;
  const bool logout = draw_link(app, dl, in, "tiblogout", "Log out", x1, g.L, kTextMuted, kTextPrimary, A);
  const float w2 = measure_text(dl, 0, 14, -0.01f, "Delete account");
  const bool remove =
      draw_link(app, dl, in, "tibdelete", "Delete account", x1 - 24 - w2, g.L, kTextSecondary, kErrorRed, A);

  // Delete is checked before log-out. It opens the confirmation with an empty password, clears any
  // message and opens the password field for typing.
  if (remove) {
    p.delete_confirm_open = true;
    p.board_password.clear();
    p.account_message.reset();
    start_text_edit(app, TextFieldKind::BoardPassword, "");
  } else if (logout) {
    // The token is sent with the request and then cleared locally along with the uid and posting,
    // so the next frame draws the logged-out state.
    request_logout(s.acct_token);
    s.acct_token.clear();
    s.acct_uid.clear();
    s.post_scores = false;
    p.board_name = name;
    app.save_requested = true;
    show_toast(app, "Logged out. Your runs stay on this computer.");
  }

  const float post_baseline = centred(dl, 0, 15.5f, g.L + 84);
  const float pw = draw_text(dl, 0, 15.5f, -0.01f, g.cx, post_baseline, "Post my scores", faded(kTextPrimary, A));
  // Only a change of the switch asks for a save.
  if (toggle(dl, app.anims, "tilebpost", g.R - 46, g.L + 84, s.post_scores, A, in.dt).changed)
    app.save_requested = true;
  label_control(app.anims, "tilebpost", text_line_box(dl, 0, 15.5f, g.cx, post_baseline, pw));
}

void draw_delete_confirm(App& app, DrawList& dl, const FrameInput& in, const Geometry& g, float A) {
  AccountPanel& p = app.account;
  const Rect password_label = draw_label(dl, g.cx, g.L + 34, "Password", A);
  draw_password_field(app, dl, in, "tibdelpass", g.cx + 92, g.L + 38, A);
  label_control(app.anims, "tibdelpass", password_label);

  // While busy, the heading reads "Deleting..." and the return below skips both buttons.
  const bool busy = account_busy();
  const float bw = std::fmin(0.32f * g.cw, 150.0f);
  const float ba = busy ? A * 0.5f : A;
  const bool go = button(dl, app.anims, "tibdelgo", Rect{g.R - bw, g.L + 64, bw, 40}, "Delete for good", false, ba,
                         in.dt).clicked;
  const bool keep = button(dl, app.anims, "tibdelno", Rect{g.R - 2 * bw - 10, g.L + 64, bw, 40}, "Keep it", true, ba,
                           in.dt).clicked;
  const std::string heading = busy ? "Deleting..." : "Delete " + app.settings.name + "?";
  const float row_baseline = centred(dl, 0, 15.5f, g.L + 84);
  // The heading gets the width left after both buttons and 24 px of gaps.
  const std::string shown = fit_text_ellipsis(dl, 0, 15.5f, -0.01f, heading, g.cw - 2 * bw - 24);
  const float hw = draw_text(dl, 0, 15.5f, -0.01f, g.cx, row_baseline, shown, faded(kTextPrimary, A));
  label_control(app.anims, "tibdelno", text_line_box(dl, 0, 15.5f, g.cx, row_baseline, hw));  // the buttons' row name
  if (busy) return;
  // "Keep it" closes the confirmation, clears the password and message, and drops the field
  // without committing.
  if (keep) {
    p.delete_confirm_open = false;
    p.board_password.clear();
    p.account_message.reset();
    drop_text_edit(app);
  } else if (go) {
    // The commit comes first so the password just typed is the one sent with the token.
    commit_text_field(app);
    p.account_message.reset();
    request_account_delete(app.settings.acct_token, p.board_password);
  }
}

}  // namespace

// Appends one bullet for each unit that count_chars counts. Each bullet is three bytes, hence the
// reserve of n × 3.
std::string password_mask(std::string_view text) {
  std::string out;
  const std::size_t n = count_chars(text);
  out.reserve(n * 3);
  for (std::size_t i = 0; i < n; ++i) out += "\xE2\x80\xA2";  // U+2022
  return out;
}

void draw_account_panel(App& app, DrawList& dl, const FrameInput& in, const Rect& T, float A, bool builtin) {
  const Geometry g{T.x + 28, T.x + T.w - 28, T.w - 56, T.y + T.h - 128};
  // Logged in means a token is stored. The confirmation flag counts only while logged in, so a
  // leftover flag is ignored after logging out.
  const bool logged_in = !app.settings.acct_token.empty();
  const bool confirming = logged_in && app.account.delete_confirm_open;

  if (!logged_in) draw_logged_out(app, dl, in, g, A);
  else if (confirming) draw_delete_confirm(app, dl, in, g, A);
  else draw_logged_in(app, dl, in, g, A);

  // The note, by the state the panel was drawn in.
  const std::optional<std::string>& message = app.account.account_message;
  std::string note;
  Color color = kTextSecondary;
  // Logged out or confirming: an account message, drawn in red, replaces the hint. Logged in: a
  // drill that is not built in gets the local-only note, and otherwise the note follows the
  // posting switch.
  if (!logged_in || confirming) {
    if (message) {
      note = *message;
      color = kErrorRed;
    } else {
      note = logged_in ? "This removes your name and every score you posted. It can't be undone."
                       : "Make an account to post your runs. Just a name and a password, no email.";
    }
  } else if (!builtin) {
    note = "You've changed this drill in drills.cfg, so your runs on it stay on this computer.";
  } else {
    note = app.settings.post_scores ? "Your best run on each drill goes up under your name. Nothing else does."
                                    : "Off, so nothing leaves your computer. Turn it on to show up here.";
  }
  // The note is a single line, cut with an ellipsis to the inner width.
  draw_text(dl, 0, 13, -0.01f, g.cx, g.L + 118, fit_text_ellipsis(dl, 0, 13, -0.01f, note, g.cw), faded(color, A));
}

}  // namespace kavix
