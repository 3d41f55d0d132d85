// setup_screens - the setup window's frame and its install screens.
//
// Sections:
//   [SECTION] shared layout
//   [SECTION] frame: side panel and window controls
//   [SECTION] install confirm
//   [SECTION] working, step list, done, failed
//   [SECTION] one frame
#include "setup/setup_screens.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "base/number_text.h"
#include "base/text_values.h"
#include "base/utf8.h"
#include "kit/font_metrics.h"
#include "kit/labels.h"
#include "kit/line.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/text_wrap.h"
#include "kit/ui_sound.h"
#include "kit/widget_behaviour.h"
#include "kit/widgets.h"
#include "platform/service_hosts.h"
#include "platform/folder_picker.h"
#include "setup/uninstall_screens.h"
#include "update/install_folder.h"
#include "update/version.h"

namespace kavix {
namespace {

// The content column sits right of the 300-wide side panel: it starts at 344, is 432 wide and ends
// at 776 (kColumnRight), where buttons align right.
constexpr float kColumnX = 344;
constexpr float kColumnRight = 776;
constexpr float kColumnW = 432;
constexpr float kButtonTop = 432;
constexpr float kButtonH = 48;
// The middle of the button row: 432 + 48 / 2.
constexpr float kButtonRowMid = 456;

bool inside(const DrawList& dl, float x, float y, float w, float h) {
  // Edges count as inside.
  return dl.mouse[0] >= x && dl.mouse[0] <= x + w && dl.mouse[1] >= y && dl.mouse[1] <= y + h;
}

// Replaces the first "{}" with a and every later one with b; a lone "{" is copied. For example,
// fill("{} to {}", "x", "y") gives "x to y".
std::string fill(std::string_view tmpl, std::string_view a, std::string_view b = {}) {
  std::string out;
  int n = 0;
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] == '{' && i + 1 < tmpl.size() && tmpl[i + 1] == '}') {
      out += n++ == 0 ? a : b;
      ++i;
    } else {
      out += tmpl[i];
    }
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] shared layout

float setup_clock_seconds() {
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - setup_clock_origin()).count();
}

float draw_text_centred_on(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                           std::string_view text, const Color& color) {
  // y is taken as the text's vertical centre: it moves down by half the font's cap height at this
  // size before draw_text.
  return draw_text(dl, font, size, tracking, x, y + kit_font_metric(dl, font).cap * size / 2, text, color);
}

void draw_setup_heading(DrawList& dl, std::string_view eyebrow, const Color& eyebrow_color, std::string_view title,
                        std::string_view body, float a, float s) {
  // a fades the heading in and s slides it down by that many pixels. Callers pass the same pair to
  // every part of a screen.
  draw_text(dl, 0, 13.5f, -0.005f, kColumnX, 92 + s, eyebrow, with_alpha(eyebrow_color, a));
  draw_text(dl, 1, 32, -0.03f, kColumnX, 136 + s, title, with_alpha(kTextPrimary, a));
  if (!body.empty())
    draw_text_wrapped(dl, 0, 15, -0.005f, kColumnX, 172 + s, kColumnW, 23, body, with_alpha(kBodyGrey, a));
}

void draw_setup_divider(DrawList& dl, float a, float s) {
  fill_rounded_rect(dl, {kColumnX, 404 + s, kColumnW, 1}, 0, with_alpha(kWhite, 0.07f * a));
}

bool setup_primary_button(SetupApp& app, DrawList& dl, std::string_view label, float extra, float a, float s,
                          float dt, float* left) {
  // The button is right-aligned to the column. For example, a label 50 wide with extra 56 gives a
  // 106-wide button starting at x 670.
  const float w = measure_text(dl, 1, 16, -0.01f, label) + extra;
  if (left) *left = kColumnRight - w;
  // Every primary button shares the id "in#go", so its hover animation carries over from screen to
  // screen.
  return button(dl, app.anims, "in#go", {kColumnRight - w, kButtonTop + s, w, kButtonH}, label, false, a, dt).clicked;
}

bool setup_secondary_button(SetupApp& app, DrawList& dl, std::string_view id, std::string_view label,
                            float right_edge, float a, float s, float dt, float* left) {
  // Secondary buttons get a fixed 48 of padding and end at right_edge, which callers set 12 left
  // of the primary button.
  const float w = measure_text(dl, 1, 16, -0.01f, label) + 48;
  if (left) *left = right_edge - w;
  return button(dl, app.anims, id, {right_edge - w, kButtonTop + s, w, kButtonH}, label, true, a, dt).clicked;
}

std::string shorten_install_folder(const DrawList& dl, std::string_view folder, float max_width) {
  auto width = [&](std::string_view t) { return measure_text(dl, 0, 14, -0.005f, t); };
  if (width(folder) <= max_width) return std::string(folder);
  // Splitting on '/' gives an empty first part for an absolute path, so joining the parts again
  // restores the leading slash.
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t cut = folder.find('/', start);
    parts.push_back(folder.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  const int n = static_cast<int>(parts.size());
  // Longest candidates come first: the most leading parts, then the most trailing parts, with at
  // least one part left out. For example, "/home/u/games/lib/Kavix" (n = 6) is tried first as
  // "/home/u/.../lib/Kavix". Paths of fewer than four parts skip straight to the ellipsis.
  if (n >= 4) {
    for (int h = n - 3; h >= 1; --h) {
      for (int k = n - h - 1; k >= 1; --k) {
        std::string candidate;
        for (int i = 0; i < h; ++i) {
          if (i > 0) candidate += '/';
          candidate += parts[static_cast<std::size_t>(i)];
        }
        candidate += "/...";
        for (int i = n - k; i < n; ++i) {
          candidate += '/';
          candidate += parts[static_cast<std::size_t>(i)];
        }
        if (width(candidate) <= max_width) return candidate;
      }
    }
  }
  // If no candidate fits, or there are too few parts, the text is cut with an ellipsis to
  // max_width.
  return fit_text_ellipsis(dl, 0, 14, -0.005f, folder, max_width);
}

void finish_folder_edit(SetupApp& app, bool keep) {
  if (!app.folder_edit) return;
  std::string text(trim_text(*app.folder_edit));
  app.folder_edit.reset();
  if (!keep) return;
  // Only a leading "~" alone or "~/" is expanded; an unset or empty HOME drops the edit with the
  // folder unchanged.
  if (text == "~" || text.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return;
    // substr(1) keeps everything after the tilde: with HOME "/h", "~/x" becomes "/h/x".
    text = std::string(home) + text.substr(1);
  }
  const std::filesystem::path typed(text);
  // A relative path is dropped without a message. An absolute one is normalised (for example
  // "/a/./b/../c" becomes "/a/c") and passed through install_dir_from_pick, as a picked folder is.
  if (typed.is_absolute()) app.install_folder = install_dir_from_pick(typed.lexically_normal());
}

bool edit_install_folder(SetupApp& app, std::span<const SetupKey> keys, std::string_view typed) {
  if (!app.folder_edit) return false;
  std::string& text = *app.folder_edit;
  for (std::size_t pos = 0; pos < typed.size();) {
    const char32_t c = next_utf8_char(typed, pos);
    // C0 controls, DEL and C1 controls are dropped. next_utf8_char has already moved pos on, so
    // continue still makes progress. Once text reaches kFolderEditMaxBytes, further characters are
    // dropped.
    if (c <= 31 || (c >= 127 && c <= 159) || text.size() >= kFolderEditMaxBytes) continue;
    append_utf8(text, c);
  }
  for (const SetupKey k : keys) {
    // After Enter or Escape ends the edit, the rest of this frame's keys are dropped, not applied
    // to the screen.
    if (!app.folder_edit) break;
    switch (k) {
      case SetupKey::Backspace:
        // Erases from the start of the last UTF-8 character, so a multi-byte character goes whole.
        if (!text.empty()) text.erase(utf8_char_start(text, text.size() - 1));
        break;
      case SetupKey::Enter: finish_folder_edit(app, true); break;
      case SetupKey::Escape: finish_folder_edit(app, false); break;
    }
  }
  // True even when the edit ended in this call, so none of this frame's keys reach
  // press_setup_key.
  return true;
}

std::string install_size_footnote(std::uint64_t bytes) {
  // A size of 0 gives no footnote at all.
  if (bytes == 0) return {};
  constexpr double kBytesPerMegabyte = 1e6;
  const double mb = static_cast<double>(bytes) / kBytesPerMegabyte;
  std::string out = "Takes about ";
  // Decimal megabytes. Below 9.95 one decimal is shown, at least 0.1: 42,000 bytes shows "0.1" and
  // 3,456,789 shows "3.5". From 9.95, where one decimal would read "10.0", the value is rounded to
  // a whole number: 12,600,000 shows "13".
  if (mb < 9.95) append_fixed<1>(out, static_cast<float>(std::fmax(mb, 0.1)));
  else append_int(out, static_cast<std::uint64_t>(std::llround(mb)));
  return out + " MB.";
}

std::string install_confirm_body(InstallForm form, std::string_view installed) {
  switch (form) {
    case InstallForm::Fresh:
      return "The aim trainer that shows you why you missed. It takes a few seconds, installs just for you and asks "
             "for no password.";
    case InstallForm::Update:
      return fill("You have {}. This puts {} in its place and keeps all your runs, settings and playlists.", installed,
                  kVersionText);
    case InstallForm::AlreadyHere:
      return fill("Version {} is installed on this computer. Open it, or reinstall if something seems broken.",
                  installed);
  }
  return {};
}

// ---------------------------------------------------------------- [SECTION] frame: side panel and window controls

namespace {

float progress_target(const SetupApp& app, unsigned step) {
  // At least 1, so a phase with no labels does not divide by zero.
  const float n = static_cast<float>(std::max<std::size_t>(app.step_labels.size(), 1));
  switch (app.phase) {
    case SetupPhase::Confirm: return 0;
    // Working points into the running step. For example, 3 labels at step 1 give 1.35 / 3 = 0.45.
    case SetupPhase::Working: return (static_cast<float>(step) + 0.35f) / n;
    case SetupPhase::Done: return 1;
    // A failure stops the arc at the finished steps.
    case SetupPhase::Failed: return static_cast<float>(step) / n;
  }
  return 0;
}

void draw_side_panel(SetupApp& app, DrawList& dl, float dt, unsigned step) {
  fill_rounded_rect(dl, {0, 0, kSetupWidth, kSetupHeight}, 0, kBackground);
  fill_rounded_rect(dl, {0, 0, 300, kSetupHeight}, 0, kSidePanel);
  fill_rounded_rect(dl, {299, 0, 1, kSetupHeight}, 0, with_alpha(kWhite, 0.07f));

  // o rises from 0 towards 1 and is used unclamped for the logo's scale and turn, while oc clamps
  // it for alphas.
  const float o = animate_from(app.anims, "side#open", 0, 1, dt, 70, 11);
  const float oc = clamp01(o);
  const float t = setup_clock_seconds();
  // The glow's alpha swings between 0.07 and 0.11, with a period of 2π / 1.6, about 3.9 s.
  const float breathe = (std::sin(1.6f * t) * 0.5f + 0.5f) * 0.04f + 0.07f;
  push_disc(dl, 150, 206, 70, with_alpha(kAccent, clamp01(breathe * o)), 60);

  const float p = clamp01(animate(app.anims, "side#p", progress_target(app, step), dt, 60, 13));
  push_ring(dl, 150, 206, 68, 2, with_alpha(kWhite, 0.07f * oc));
  // Progress this small draws no arc, so no speck shows at the top.
  if (p > 0.002f) {
    const Color arc = app.phase == SetupPhase::Failed ? kErrorRed : kAccent;
    // The arc starts at the top (-π/2) and sweeps 2πp clockwise.
    draw_arc(dl, 150, 206, 68, 3, -std::numbers::pi_v<float> / 2, 2 * std::numbers::pi_v<float> * p,
             with_alpha(arc, oc));
  }
  // The logo grows from 0.7 to full size and turns from -2.4 rad to upright as o reaches 1.
  draw_logo_mark(dl, 150, 206, 40 * (0.7f + 0.3f * o) / 2, o, -2.4f * (1 - o));

  const float w1 = measure_text(dl, 1, 26, -0.025f, "Kavix");
  const float w2 = measure_text(dl, 2, 10.5f, 0.1f, "BETA") + 14;
  // Centres the name, a 10-pixel gap and the tag (its text plus 14 of padding) as one group on x
  // 150.
  const float x0 = 150 - (w1 + 10 + w2) / 2;
  draw_text(dl, 1, 26, -0.025f, x0, 322, "Kavix", with_alpha(kTextPrimary, oc));
  draw_tag(dl, x0 + w1 + 10, 313, "BETA", with_alpha(kTextSecondary, oc));
  const std::string version = "VERSION " + std::string(kVersionText);
  const float vw = measure_text(dl, 2, 11.5f, 0.06f, version);
  draw_text(dl, 2, 11.5f, 0.06f, 150 - vw / 2, 348, version, with_alpha(kTextSecondary, oc));
  const std::string host = web_host_name();
  const float hw = measure_text(dl, 0, 12.5f, 0, host);
  draw_text(dl, 0, 12.5f, 0, 150 - hw / 2, 490, host, with_alpha(kTextSecondary, clamp01(0.8f * o)));
}

void draw_window_controls(SetupApp& app, DrawList& dl, float dt) {
  // While a worker runs, only minimise stays live: close neither lights up nor acts.
  const bool working = app.phase == SetupPhase::Working;
  // Minimise.
  {
    const float x = 736;
    const Interaction in = interact(dl, app.anims, "chrome#min", {x, 10, 34, 34});
    const float h = animate(app.anims, "chrome#min", in.hovered ? 1 : 0, dt, 260, 18);
    fill_rounded_rect(dl, {x, 10, 34, 34}, 10, with_alpha(kWhite, 0.07f * h));
    fill_rounded_rect(dl, {x + 17 - 5.5f, 27 - 0.75f, 11, 1.5f}, 0.75f, mix_rgb(kBodyGrey, kTextPrimary, h));
    // Only a request is left here; setup_frame minimises after the render.
    if (in.pressed) app.minimize_requested = true;
  }
  // Close.
  {
    const float x = 778;
    const Interaction in = interact(dl, app.anims, "chrome#close", {x, 10, 34, 34});
    const float h = animate(app.anims, "chrome#close", in.hovered && !working ? 1 : 0, dt, 260, 18);
    fill_rounded_rect(dl, {x, 10, 34, 34}, 10, with_alpha(kErrorRed, 0.85f * h));
    const Color glyph = working ? with_alpha(kTextSecondary, 0.5f) : mix_rgb(kBodyGrey, kTextPrimary, h);
    const float r[4] = {0.75f, 0.75f, 0.75f, 0.75f};
    const float len = 14.14f;
    const Rect bar{x + 17 - len / 2, 27 - 0.75f, len, 1.5f};
    push_rect(dl, bar, r, glyph, 0, std::numbers::pi_v<float> / 4);
    push_rect(dl, bar, r, glyph, 0, -std::numbers::pi_v<float> / 4);
    if (in.pressed && !working) finish_setup(app);
  }
}

// ---------------------------------------------------------------- [SECTION] install confirm

void draw_install_confirm(SetupApp& app, DrawList& dl, float dt, float a, float s) {
  // The three arrays below are indexed by the form's numeric value, so their entries must stay in
  // the order of InstallForm.
  const InstallForm form = install_form(app.installed_version);
  static constexpr std::string_view kEyebrow[] = {"SETUP", "UPDATE", "SETUP"};
  static constexpr std::string_view kTitle[] = {"Install Kavix", "Update Kavix", "Kavix is already here"};
  const auto f = static_cast<std::size_t>(form);
  draw_setup_heading(dl, kEyebrow[f], kAccent, kTitle[f],
                     install_confirm_body(form, app.installed_version.value_or("")), a, s);

  // Folder card.
  fill_bordered_rect(dl, {kColumnX, 226 + s, kColumnW, 66}, 16, with_alpha(kWhite, 0.07f * a),
                     with_alpha(kCardFill, a));
  draw_text(dl, 0, 12.5f, 0, 362, 251 + s, "Install to", with_alpha(kTextSecondary, a));
  // The fresh form leaves room at the right for the Change pill, so its path gets 300 instead of
  // 396.
  const float limit = form == InstallForm::Fresh ? 300 : 396;
  if (app.folder_edit) {
    // The end of what was typed that fits, and the caret after it.
    std::string_view shown = *app.folder_edit;
    // Characters are dropped from the front one whole UTF-8 character at a time, so the end where
    // the caret sits stays visible.
    while (!shown.empty() && measure_text(dl, 0, 14, -0.005f, shown) > limit) {
      std::size_t pos = 0;
      next_utf8_char(shown, pos);
      shown.remove_prefix(pos);
    }
    const float w = draw_text(dl, 0, 14, -0.005f, 362, 274 + s, shown, with_alpha(kTextPrimary, a));
    // The caret is on while floor(1.8 t) is even, switching about every 0.56 s.
    if (static_cast<long>(std::floor(1.8f * setup_clock_seconds())) % 2 == 0)
      fill_rounded_rect(dl, {362 + w + 2, 274 + s - 12, 1.5f, 16}, 0.75f, with_alpha(kAccent, a));
  } else {
    draw_text(dl, 0, 14, -0.005f, 362, 274 + s, shorten_install_folder(dl, app.install_folder.string(), limit),
              with_alpha(kTextPrimary, a));
  }

  if (form == InstallForm::Fresh) {
    const Rect pill{678, 243 + s, 82, 32};
    const Interaction in = interact(dl, app.anims, "in#change", pill);
    // The hover also needs the pointer inside the pill's own rectangle, in addition to what
    // interact reports.
    const bool hovered = inside(dl, 678, 243 + s, 82, 32) && in.hovered;
    const float c = animate(app.anims, "in#change", hovered ? 1 : 0, dt, 260, 18);
    fill_pill(dl, pill, with_alpha(kWhite, (0.05f + 0.05f * c) * a));
    stroke_pill(dl, pill, with_alpha(kWhite, (0.12f + 0.13f * c) * a));
    const std::string_view label = app.folder_edit ? "Done" : "Change";
    const float cw = measure_text(dl, 0, 13.5f, 0, label);
    draw_text_centred_on(dl, 0, 13.5f, 0, 719 - cw / 2, 259 + s, label,
                         with_alpha(mix_rgb(kBodyGrey, kTextPrimary, c), a));
    // One press either commits an open edit ("Done"), or asks setup_frame to open the picker, or,
    // where there is no picker, opens the field with the current folder.
    if (in.pressed) {
      play_ui_tick();
      if (app.folder_edit) finish_folder_edit(app, true);
      else if (folder_picker_available()) app.pick_folder_requested = true;
      else app.folder_edit = app.install_folder.string();  // no picker here: the path is typed
    }
  }

  // Options.
  const struct {
    const char* label;
    const char* id;
    bool* value;
  } options[] = {{"Add to applications menu", "in#sm", &app.start_menu_shortcut},
                 {"Add a desktop shortcut", "in#dt", &app.desktop_shortcut}};
  // Two rows, at 330 and 374, each toggle writing straight into the SetupApp field it points at.
  for (int i = 0; i < 2; ++i) {
    const float y = 330 + 44.0f * static_cast<float>(i) + s;
    draw_text_centred_on(dl, 0, 15, -0.01f, 346, y, options[i].label, with_alpha(kTextPrimary, a));
    toggle(dl, app.anims, options[i].id, 730, y, *options[i].value, a, dt);
  }

  draw_setup_divider(dl, a, s);
  static constexpr std::string_view kPrimary[] = {"Install", "Update", "Open Kavix"};
  static constexpr std::string_view kSecondary[] = {"Cancel", "Cancel", "Reinstall"};
  // The update and already-here forms always show the same reassurance instead of the size.
  const std::string footnote = form == InstallForm::Fresh ? install_size_footnote(app.install_bytes)
                                                          : std::string("Your runs stay put.");
  float primary_left = 0, secondary_left = 0;
  const bool go = setup_primary_button(app, dl, kPrimary[f], 56, a, s, dt, &primary_left);
  const bool second = setup_secondary_button(app, dl, "in#second", kSecondary[f], primary_left - 12, a, s, dt,
                                             &secondary_left);
  // The footnote is drawn only when it ends at least 16 pixels left of the secondary button, so a
  // long label or a large size never overlaps it.
  if (!footnote.empty() && 344 + measure_text(dl, 0, 12.5f, 0, footnote) + 16 < secondary_left)
    draw_text_centred_on(dl, 0, 12.5f, 0, 346, kButtonRowMid + s, footnote, with_alpha(kTextSecondary, a));
  // Once quit is set, by the close control or an earlier press, this frame's button presses are
  // ignored.
  if (app.quit) return;
  if (go) {
    if (app.folder_edit) finish_folder_edit(app, true);
    press_setup_key(app, SetupKey::Enter);  // install, update, or open the copy already here
  } else if (second) {
    // On the already-here form the secondary button is Reinstall, which starts the worker; on the
    // other forms it is Cancel.
    if (form == InstallForm::AlreadyHere) start_setup_worker(app);
    else finish_setup(app);
  }
}

// ---------------------------------------------------------------- [SECTION] working, step list, done, failed

void draw_working(SetupApp& app, DrawList& dl, float dt, float a, float s, const SetupProgressState& progress) {
  const unsigned step = progress.step;
  // The title follows the uninstall flag first, then whether the install is an update.
  const char* title = app.uninstall ? "Removing Kavix"
                      : install_form(app.installed_version) == InstallForm::Update ? "Updating Kavix"
                                                                                   : "Installing Kavix";
  // While another copy holds the install folder, the line under the title says what the step waits for.
  draw_setup_heading(dl, app.uninstall ? "UNINSTALL" : "SETUP", kAccent, title,
                     progress.wait ? std::string_view(*progress.wait) : "This only takes a few seconds.", a, s);
  draw_step_list(app, dl, dt, a, s, step);

  const std::size_t count = app.step_labels.size();
  const float n = static_cast<float>(std::max<std::size_t>(count, 1));
  // The bar eases towards the middle of the running step, capped at full. For example, 3 labels at
  // step 1 give (1 + 0.5) / 3 = 0.5, shown as 50%.
  const float b = animate(app.anims, "in#bar", std::fmin(static_cast<float>(step) + 0.5f, n) / n, dt, 50, 12);
  const float w = kColumnW * clamp01(b);
  fill_rounded_rect(dl, {kColumnX, 436 + s, kColumnW, 6}, 3, with_alpha(kWhite, 0.07f * a));
  fill_rounded_rect(dl, {kColumnX, 436 + s, w, 6}, std::fmin(w / 2, 3.0f), with_alpha(kAccent, a));
  push_disc(dl, kColumnX + w, 439 + s, 10, with_alpha(kAccent, clamp01(0.35f * a)), 10);
  const std::string percent = std::to_string(static_cast<int>(std::round(100 * clamp01(b)))) + "%";
  draw_text_right(dl, 2, 12, 0.04f, kColumnRight, 422 + s, percent, with_alpha(kTextSecondary, a));
  // Once step reaches the label count, the caption reads "Finishing up".
  const std::string_view caption = step < count ? std::string_view(app.step_labels[step]) : "Finishing up";
  draw_text(dl, 0, 12.5f, 0, kColumnX, 422 + s, caption, with_alpha(kTextSecondary, a));
}

void draw_install_done(SetupApp& app, DrawList& dl, float dt, float a, float s) {
  draw_setup_heading(dl, "ALL SET", kSuccessGreen, "Kavix is installed",
                     app.start_menu_shortcut ? "You'll find it in your applications menu. It keeps itself up to date, so this "
                                               "is the only time you'll see this window."
                                             : "It keeps itself up to date, so this is the only time you'll see this "
                                               "window.",
                     a, s);
  // Every step is shown finished, dimmed to 0.8 and moved 30 pixels down below the heading's
  // longer body.
  draw_step_list(app, dl, dt, 0.8f * a, 30 + s, static_cast<unsigned>(app.step_labels.size()));
  draw_setup_divider(dl, a, s);
  const float tw = draw_text_centred_on(dl, 0, 15, -0.01f, 346, kButtonRowMid + s, "Open Kavix now",
                                        with_alpha(kTextPrimary, a));
  // The toggle sits 18 pixels after the label's measured width.
  toggle(dl, app.anims, "in#open", 344 + tw + 18, kButtonRowMid + s, app.open_after_install, a, dt);
  if (setup_primary_button(app, dl, "Finish", 64, a, s, dt) && !app.quit) finish_setup(app);
}

void draw_failed(SetupApp& app, DrawList& dl, float dt, float a, float s) {
  draw_setup_heading(dl, "SOMETHING WENT WRONG", kErrorRed, "That didn't work", app.failure, a, s);
  draw_setup_divider(dl, a, s);
  float left = 0;
  const bool again = setup_primary_button(app, dl, "Try again", 56, a, s, dt, &left);
  const bool close = setup_secondary_button(app, dl, "in#close", "Close", left - 12, a, s, dt);
  if (app.quit) return;
  // A new worker gets a fresh progress record, so Try again starts from step 0.
  if (again) start_setup_worker(app);
  else if (close) app.quit = true;
}

}  // namespace

void draw_step_list(SetupApp& app, DrawList& dl, float dt, float alpha, float y_offset, unsigned step) {
  const float u = clamp01(alpha);
  const float t = setup_clock_seconds();
  for (std::size_t i = 0; i < app.step_labels.size(); ++i) {
    // Rows start at 226 and sit 44 pixels apart; y is each row's centre.
    const float y = 226 + 44 * static_cast<float>(i) + y_offset;
    const bool finished = i < step;
    const std::string id = "in#st" + std::to_string(i);
    // J may overshoot to 1.2 so the check mark pops a little larger before settling. The disc
    // radius is capped at full size.
    const float J = std::fmin(std::fmax(animate_from(app.anims, id, 0, finished ? 1 : 0, dt, 220, 16), 0.0f), 1.2f);
    if (finished) {
      push_disc(dl, 356, y, 11 * std::fmin(J, 1.0f), with_alpha(kSuccessGreen, clamp01(0.16f * alpha)), 0);
      const Color mark = with_alpha(kSuccessGreen, u);
      const float mx = 356 - 1.2f * J, my = y + 3.4f * J;
      draw_line(dl, 356 - 4.5f * J, y + 0.2f, mx, my, 1.8f, mark);
      draw_line(dl, mx, my, 356 + 5 * J, y - 3.6f * J, 1.8f, mark);
    } else if (i == step) {
      // The running step shows six dashes spaced 0.28333 rad apart on a ring of radius 9, all
      // turning at 5 rad/s.
      push_ring(dl, 356, y, 9.9f - 0.9f, 1.8f, with_alpha(kWhite, 0.08f * u));
      const float r[4] = {0.9f, 0.9f, 0.9f, 0.9f};
      for (int k = 0; k < 6; ++k) {
        const float theta = (static_cast<float>(k) + 0.5f) * 0.28333f + 5 * t;
        const float cx = 356 + 9 * std::cos(theta), cy = y + 9 * std::sin(theta);
        push_rect(dl, {cx - 3.63f / 2, cy - 0.9f, 3.63f, 1.8f}, r, with_alpha(kAccent, u), 0,
                  theta + std::numbers::pi_v<float> / 2);
      }
    } else {
      push_ring(dl, 356, y, 9.75f - 0.75f, 1.5f, with_alpha(kWhite, 0.1f * u));
    }
    // Finished steps and the running one use the primary colour; later steps are dimmed.
    const Color label = i <= step ? kTextPrimary : kTextSecondary;
    draw_text_centred_on(dl, 0, 15, -0.01f, 380, y, app.step_labels[i], with_alpha(label, u));
  }
}

// ---------------------------------------------------------------- [SECTION] one frame

void draw_setup_screen(SetupApp& app, DrawList& dl, float dt, std::span<const SetupKey> keys, std::string_view typed) {
  // phase_time adds the capped dt of each frame spent drawing the screens.
  app.phase_time += dt;
  // On the uninstall done screen the feedback note takes the typed text first. The same keys then
  // also go through the folder check below.
  if (app.uninstall && app.phase == SetupPhase::Done) edit_feedback_note(app.note, keys, typed);
  // A folder edit cannot outlive the confirm screen; leaving it drops the edit unkept.
  if (app.phase != SetupPhase::Confirm) app.folder_edit.reset();
  // This poll's result drives the side panel's arc. The screen below uses a second read taken
  // after the keys are handled.
  const SetupProgressState progress = poll_setup_progress(app);
  // While a folder is typed its field takes the keys: Enter keeps it, Escape drops it.
  if (!edit_install_folder(app, keys, typed))
    for (const SetupKey key : keys) press_setup_key(app, key);

  draw_side_panel(app, dl, dt, progress.step);
  draw_window_controls(app, dl, dt);

  // Every screen fades in over the entrance animation while its content slides up from 14 pixels
  // below.
  const float a = clamp01(animate_from(app.anims, "in#a", 0, 1, dt, 120, 17));
  const float s = 14 * (1 - a);
  // The step on screen: the newest worker's, or what a scene set, read after the keys above.
  const SetupProgressState now = read_setup_progress(*app.progress);
  switch (app.phase) {
    case SetupPhase::Confirm:
      if (app.uninstall) draw_uninstall_confirm(app, dl, dt, a, s);
      else draw_install_confirm(app, dl, dt, a, s);
      break;
    case SetupPhase::Working: draw_working(app, dl, dt, a, s, now); break;
    case SetupPhase::Done:
      if (app.uninstall) draw_uninstall_done(app, dl, dt, a, s);
      else draw_install_done(app, dl, dt, a, s);
      break;
    case SetupPhase::Failed: draw_failed(app, dl, dt, a, s); break;
  }
}

}  // namespace kavix
