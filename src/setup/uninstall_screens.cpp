// uninstall_screens - the uninstall confirm screen and the done screen with its feedback form.
//
// Sections:
//   [SECTION] note typing
//   [SECTION] confirm
//   [SECTION] done and feedback form
#include "setup/uninstall_screens.h"

#include <cmath>

#include "base/text_values.h"
#include "base/utf8.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/text_wrap.h"
#include "kit/ui_sound.h"
#include "kit/widget_behaviour.h"
#include "kit/widgets.h"
#include "platform/service_hosts.h"
#include "setup/setup_screens.h"
#include "setup/uninstall_feedback.h"

namespace kavix {
namespace {

// Counts code points rather than bytes: "né" is 3 bytes and 2 scalars.
std::size_t scalar_count(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size(); next_utf8_char(text, pos)) ++n;
  return n;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] note typing

void edit_feedback_note(std::string& note, std::span<const SetupKey> keys, std::string_view typed) {
  // The limit counts scalars already in the note, so bytes of multibyte characters do not eat into
  // it.
  std::size_t count = scalar_count(note);
  for (std::size_t pos = 0; pos < typed.size();) {
    const char32_t c = next_utf8_char(typed, pos);
    // Drops C0 controls, DEL and C1 controls (0..31 and 127..159), such as a newline in pasted
    // text; past kNoteMaxChars the rest is read and discarded.
    if (c <= 31 || (c >= 127 && c <= 159)) continue;
    if (count >= kNoteMaxChars) continue;
    append_utf8(note, c);
    ++count;
  }
  for (const SetupKey k : keys) {
    if (k != SetupKey::Backspace) continue;
    // Erases the whole last scalar from its first byte, then stops, so several Backspaces queued
    // in one frame delete one character.
    if (!note.empty()) note.erase(utf8_char_start(note, note.size() - 1));
    break;  // once per frame
  }
}

// ---------------------------------------------------------------- [SECTION] confirm

std::string saved_runs_line(std::uint64_t saved_runs, const SavedFiles& files) {
  // Zero runs with other files: the parts are joined with commas and a final "and", for example
  // "your settings, your edited drills and other files" (i=1 gives ", ", i=2 the last gives " and
  // ").
  if (saved_runs == 0 && files.any()) {
    // Two lines at most fit the card: a file Kavix set aside is named on its own only when there
    // are no readable settings it could count as.
    std::vector<std::string> parts;
    if (files.settings) parts.emplace_back("your settings");
    else if (files.unreadable_settings) parts.emplace_back("a settings file Kavix couldn't read");
    if (files.edited_drills) parts.emplace_back("your edited drills");
    if (files.other) parts.emplace_back("other files");
    std::string list = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) list += (i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return "No runs yet, but this deletes " + list + ".";
  }
  if (saved_runs == 0) return "There's nothing saved yet, so this changes nothing.";
  if (saved_runs == 1) return "You have 1 run saved. Leave this off to keep it in case you come back.";
  return "You have " + std::to_string(saved_runs) + " runs saved. Leave this off to keep them in case you come back.";
}

void draw_uninstall_confirm(SetupApp& app, DrawList& dl, float dt, float a, float s) {
  draw_setup_heading(dl, "UNINSTALL", kAccent, "Remove Kavix?",
                     "This takes Kavix off this PC. You can download it again any time from " + web_host_name() + ".",
                     a, s);
  // k eases toward 1 while deletion is on, turning the card's border and fill toward red together.
  const float k = clamp01(animate(app.anims, "in#dk", app.delete_user_data ? 1 : 0, dt, 200, 20));
  const Color border = with_alpha(mix_rgb(kWhite, kErrorRed, k), (0.07f + 0.48f * k) * a);
  const Color card = with_alpha(mix_rgb(kCardFill, Color{29 / 255.0f, 19 / 255.0f, 22 / 255.0f, 1}, k), a);
  fill_bordered_rect(dl, {344, 236 + s, 432, 92}, 16, border, card);
  draw_text(dl, 0, 15, -0.01f, 362, 272 + s, "Also delete my runs and settings", with_alpha(kTextPrimary, a));
  draw_text_wrapped(dl, 0, 13, 0, 362, 298 + s, 322, 19, saved_runs_line(app.saved_runs, app.saved_files),
                    with_alpha(kTextSecondary, a));
  toggle(dl, app.anims, "in#dd", 712, 282 + s, app.delete_user_data, a, dt);
  draw_text(dl, 0, 12.5f, 0, 346, 358 + s, "Nothing else on this PC is touched.", with_alpha(kTextSecondary, a));

  draw_setup_divider(dl, a, s);
  float left = 0;
  const bool remove = setup_primary_button(app, dl, "Remove", 56, a, s, dt, &left);
  const bool keep = setup_secondary_button(app, dl, "in#keep", "Keep Kavix", left - 12, a, s, dt);
  // When a button press this frame already ended the window, neither result is acted on.
  if (app.quit) return;
  if (remove) start_setup_worker(app);
  else if (keep) finish_setup(app);
}

// ---------------------------------------------------------------- [SECTION] done and feedback form

std::vector<Rect> reason_chip_rects(const DrawList& dl, float row_y) {
  // Chips flow from x 344 and wrap 40 lower when a chip's right edge would pass 776.5; each is its
  // label width plus 26, with 8 between chips, and 32 tall, centred on its row: a label 100 wide
  // gives a chip 126 wide.
  std::vector<Rect> rects;
  float x = 344, y = row_y;
  for (const FeedbackReason& r : kFeedbackReasons) {
    const float w = measure_text(dl, 0, 13, 0, r.label) + 26;
    if (x + w > 776.5f) {
      x = 344;
      y += 40;
    }
    rects.push_back({x, y - 16, w, 32});
    x += w + 8;
  }
  return rects;
}

void draw_uninstall_done(SetupApp& app, DrawList& dl, float dt, float a, float s) {
  draw_setup_heading(dl, "DONE", kSuccessGreen, "Kavix is removed",
                     app.delete_user_data ? "Everything's gone, your runs and settings too. Thanks for playing."
                                          : "Thanks for playing. Your runs and settings are still saved if you come "
                                            "back.",
                     a, s);
  draw_text(dl, 1, 15, -0.01f, 344, 240 + s, "Mind saying why you uninstalled?", with_alpha(kTextPrimary, a));
  draw_text_right(dl, 0, 12.5f, 0, 776, 240 + s, "Optional", with_alpha(kTextSecondary, a));

  // Reason chips.
  const std::vector<Rect> chips = reason_chip_rects(dl, 272 + s);
  // Ends as the centre line of the last chip row, so the note field follows however many rows the
  // chips wrapped to.
  float last_row = 272 + s;
  for (std::size_t i = 0; i < chips.size(); ++i) {
    const Rect& c = chips[i];
    last_row = c.y + 16;
    const std::string n = std::to_string(i);
    const Interaction in = interact(dl, app.anims, "in#why" + n, c);
    const float hv = animate(app.anims, "in#why" + n, in.hovered ? 1 : 0, dt, 260, 18);
    const float sel =
        clamp01(animate(app.anims, "in#whyk" + n, app.reason == i ? 1 : 0, dt, 260, 22));
    // The border's alpha runs from the hover value (0.12, up to 0.25 when hovered) to 0.85 as the
    // selection eases in: hv 1 and sel 0 give 0.25, sel 1 gives 0.85.
    const float border_alpha = (0.12f + 0.13f * hv) + (0.85f - (0.12f + 0.13f * hv)) * sel;
    const Color fill_base{kCardFill.r + hv * 0.02f, kCardFill.g + hv * 0.02f, kCardFill.b + hv * 0.024f, 1};
    fill_bordered_rect(dl, c, 16, with_alpha(mix_rgb(kWhite, kAccent, sel), border_alpha * a),
                       with_alpha(mix_rgb(fill_base, Color{42 / 255.0f, 23 / 255.0f, 13 / 255.0f, 1}, sel), a));
    const Color label = mix_rgb(mix_rgb(kBodyGrey, kTextPrimary, hv), kTextPrimary, sel);
    const float lw = measure_text(dl, 0, 13, 0, kFeedbackReasons[i].label);
    draw_text_centred_on(dl, 0, 13, 0, c.x + (c.w - lw) / 2, last_row, kFeedbackReasons[i].label,
                         with_alpha(label, a));
    // Pressing the chip already picked clears the reason; any other chip replaces it.
    if (in.pressed) {
      if (app.reason == i) app.reason.reset();
      else app.reason = i;
      play_ui_click();
    }
  }

  // Note field.
  const float Y = last_row + 26;
  const bool empty = app.note.empty();
  fill_bordered_rect(dl, {344, Y, 432, 38}, 12, with_alpha(kWhite, (empty ? 0.12f : 0.22f) * a),
                     with_alpha(Color{14 / 255.0f, 15 / 255.0f, 18 / 255.0f, 1}, a));
  float caret_x = 356;
  if (empty) {
    draw_text_centred_on(dl, 0, 14, 0, 358, Y + 19, "Anything you want to tell us, just start typing",
                         with_alpha(kTextSecondary, a));
  } else {
    std::string_view shown = app.note;
    // Drops leading scalars until the rest fits 398 wide, so the end being typed stays in view.
    while (!shown.empty() && measure_text(dl, 0, 14, 0, shown) > 398) {
      std::size_t pos = 0;
      next_utf8_char(shown, pos);
      shown.remove_prefix(pos);
    }
    const float w = draw_text_centred_on(dl, 0, 14, 0, 358, Y + 19, shown, with_alpha(kTextPrimary, a));
    caret_x = 358 + w + 2;
  }
  // The caret blinks on the parity of floor(1.8 × seconds), toggling every 1/1.8 ≈ 0.56 s.
  if (static_cast<long>(std::floor(1.8f * setup_clock_seconds())) % 2 == 0)
    fill_rounded_rect(dl, {caret_x, Y + 11, 1.5f, 16}, 0.75f, with_alpha(kAccent, a));

  draw_text_centred_on(dl, 0, 12.5f, 0, 346, 456 + s, "Sent anonymously.", with_alpha(kTextSecondary, a));
  draw_setup_divider(dl, a, s);
  // The same test feedback_body applies to a reason from the chips (always in range) and to the
  // trimmed note, so the label says "Send" only when a document will exist.
  const bool has_feedback = app.reason.has_value() || !trim_text(app.note).empty();
  if (setup_primary_button(app, dl, has_feedback ? "Send and close" : "Close", 64, a, s, dt) && !app.quit)
    finish_setup(app);
}

}  // namespace kavix
