// The Sensitivity tile of the Settings page: the sentence, cm/360 and ruler, advice, "Same feel
// in" and "Find my sens".
//
// Index: the rules | sentence chip | the tile.
#include "menu/pages/sens_tile.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/count_text.h"
#include "base/number_text.h"
#include "games/game_table.h"
#include "kit/anim_store.h"
#include "kit/colors.h"
#include "kit/font_metrics.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/widgets.h"
#include "menu/drill_start.h"
#include "menu/finder_flow.h"
#include "menu/navigation.h"
#include "menu/typed_value.h"
#include "store/sens_watch.h"

namespace kavix {

// ---------------------------------------------------------------- [SECTION] the rules

std::size_t step_game(std::size_t game, int step) {
  // Gives the game index step games away, wrapping both ways; an index past the end counts as the
  // last game. With the six games, game 0 and step −1 give ((0 + −1) % 6 + 6) % 6 = 5, and game 5
  // with step +1 gives 0. Taking step % n first keeps the sum small for any step, and adding n
  // before the last modulo turns a negative remainder into its positive counterpart.
  const int n = static_cast<int>(kGameCount);
  const int from = static_cast<int>(std::min(game, kGameCount - 1));
  return static_cast<std::size_t>(((from + step % n) % n + n) % n);
}

void switch_game(Settings& settings, std::size_t game) {
  // Out-of-range indices are clamped to the last game, as step_game does.
  game = std::min(game, kGameCount - 1);
  // Must run before settings.game is overwritten: same_turn_sens converts from the old game to the
  // new one, so the cm/360 stays the same.
  settings.sens = same_turn_sens(settings.sens, settings.game, game);
  settings.game = game;
  settings.game_fov = game_row(game).fov_default;
}

float wheel_sens(float sens, int step) {
  const float d = sens < 2.0f ? 0.01f : 0.1f;
  const float v = std::fmin(std::fmax(sens - static_cast<float>(step) * d, 0.01f), 99.0f);
  return std::round(v * 1000.0f) / 1000.0f;
}

// A positive step lowers the DPI by 50 (800 becomes 750), and the floor clamps rather than
// skipping: 120 with step +1 gives 100.
float wheel_dpi(float dpi, int step) {
  return std::fmin(std::fmax(dpi - 50.0f * static_cast<float>(step), 100.0f), 32000.0f);
}

// The game is always the stored game's name. The sens and DPI show the raw typed_value only while
// typed_kind names that chip. Because typed_kind holds one kind, at most one of the two is ever
// being edited.
SentenceValues sentence_values(const App& app) {
  SentenceValues v;
  v.game = std::string(game_row(app.settings.game).name);
  v.sens_editing = app.typed_kind == TypedKind::Sens;
  v.dpi_editing = app.typed_kind == TypedKind::Dpi;
  if (v.sens_editing)
    v.sens = app.typed_value;
  else
    append_sens_text(v.sens, app.settings.sens);
  // Without an edit, the DPI is shown with no decimals, as the DPI chip's edit also starts from
  // that same text.
  v.dpi = v.dpi_editing ? app.typed_value : format_fixed<0>(app.settings.dpi);
  return v;
}

// Uses the same fixed words that draw_sentence draws between its chips, so the text matches what
// is on screen.
std::string sentence_text(const App& app) {
  const SentenceValues v = sentence_values(app);
  return "I play " + v.game + " at " + v.sens + " with " + v.dpi + " DPI.";
}

AdviceLine advice_line(const Settings& settings) {
  const Settings& s = settings;
  // The turn sentence opens the two no-suggestion lines; the suggestion text below is built
  // without it.
  const float c = cm_per_360(s.sens, game_row(s.game).degrees_per_count, s.dpi);
  const std::string turn = "One full turn is " + format_fixed<1>(c) + " cm of mouse travel. ";
  const SensAdvice a = sens_advice(s);
  // NotEnough and Close return at once without a suggestion; only Ready falls through to the
  // suggestion text.
  switch (a.kind) {
    case SensAdviceKind::NotEnough:
      return {turn + "Kavix checks your flicks while you play. Give it " +
                  count_text(a.runs_needed, "more run", "more runs") + " and it'll tell you if your sens is off.",
              false};
    case SensAdviceKind::Close:
      return {turn + "Kavix keeps checking your flicks while you play, and this sens fits you.", false};
    case SensAdviceKind::Ready: break;
  }
  const float declined = s.watch.declined;
  // Stays quiet while the new suggestion is within a log ratio of 0.04 of the declined one, about
  // ±4%. With declined 0.40, a suggestion of 0.41 gives |ln 1.025| ≈ 0.025 and stays quiet, while
  // 0.42 gives ≈ 0.049 and is shown. A declined value of 0 or below skips this check.
  if (declined > 0.0f && std::fabs(std::log(a.sens / declined)) <= 0.04f)
    return {turn + "You passed on the last suggestion, so Kavix's keeping quiet for now.", false};
  std::string text = a.overshoot ? "Your flicks keep landing past targets" : "Your flicks keep stopping short";
  text += ". Kavix thinks ";
  append_sens_text(text, a.sens);
  text += " (" + format_fixed<1>(a.h_cm) + " cm";
  // The vertical multiplier is named only when the advised ymul differs from the current one by
  // 0.03 or more.
  if (std::fabs(a.ymul - s.ymul) >= 0.03f) text += ", vertical ×" + format_fixed<2>(a.ymul);
  text += ") would suit you better.";
  return {text, true};
}

namespace {

// ---------------------------------------------------------------- [SECTION] sentence chip

constexpr float kSentenceSize = 30.0f;
constexpr float kSentenceTracking = -0.025f;

// One chip's outcome this frame: the hover-wheel step, whether it was clicked, and the width it
// took so the caller can place the next piece.
struct ChipResult {
  int step = 0;          // wheel step while hovered: −1, 0 or +1
  bool clicked = false;
  float width = 0;
};

// An editable value inside the sentence, drawn at (x, baseline y). While its text is selected it
// sits on an orange highlight and the caret hides: the next character typed replaces it.
ChipResult draw_sentence_chip(App& app, DrawList& dl, const FrameInput& in, std::string_view id, float x, float y,
                              std::string_view text, bool editing, bool selected, float alpha) {
  ChipResult r;
  // The orange highlight follows the text width, while the hit box and underline use the widened
  // width. The 18 px floor keeps an empty typed value clickable and gives the caret somewhere to
  // sit.
  const float text_w = measure_text(dl, 0, kSentenceSize, kSentenceTracking, text);
  r.width = std::fmax(text_w, 18.0f);
  if (editing && selected) fill_rounded_rect(dl, Rect{x - 3, y - 27, text_w + 6, 34}, 6, with_alpha(kAccent, 0.3f * alpha));
  draw_text(dl, 0, kSentenceSize, kSentenceTracking, x, y, text, with_alpha(kTextPrimary, alpha));
  const float mx = dl.mouse[0], my = dl.mouse[1];
  // The hit box reaches 4 px past each side, 30 px above the baseline and 12 below, so the
  // underline drawn at +9 is covered.
  const bool hovered = mx >= x - 4 && mx <= x + r.width + 4 && my >= y - 30 && my <= y + 12;
  r.clicked = hovered && dl.clicked;
  // The spring under id eases toward 1 while the chip is hovered or being edited; it only tints
  // the idle underline.
  const float h = animate(app.anims, id, editing || hovered ? 1.0f : 0.0f, in.dt, 260, 18);
  if (editing) {
    fill_rounded_rect(dl, Rect{x, y + 9, r.width, 2}, 1, with_alpha(kAccent, alpha));
    // phase is the fractional part of 2 × time, so the caret cycles twice a second and shows for
    // 55% of each half-second cycle. It stays hidden while the text is selected.
    const float phase = 2.0f * in.time - std::floor(2.0f * in.time);
    if (!selected && phase < 0.55f)
      fill_rounded_rect(dl, Rect{x + r.width + 2, y - 22.2f, 2, 25.8f}, 1, with_alpha(kAccent, alpha));
  } else {
    const Color c = mix_rgb(kWhite, kTextPrimary, 0.6f * h);
    // The idle underline goes from alpha 0.12 at rest to 0.12 + 0.88 × 0.6 ≈ 0.65 when fully
    // hovered, tinting toward the primary text colour.
    fill_rounded_rect(dl, Rect{x, y + 9, r.width, 1}, 0, with_alpha(c, (0.12f + 0.88f * 0.6f * h) * alpha));
  }
  // Wheel readings within ±0.5 are ignored. A positive reading gives step +1, which wheel_sens and
  // wheel_dpi subtract.
  if (hovered && std::fabs(in.wheel) > 0.5f) r.step = in.wheel > 0 ? 1 : -1;
  return r;
}

// Draws a plain piece of the sentence and returns its width.
float sentence_piece(DrawList& dl, float x, float y, std::string_view text, float t) {
  // Muted colour sets the fixed words apart from the editable chips.
  return draw_text(dl, 0, kSentenceSize, kSentenceTracking, x, y, text, with_alpha(kTextMuted, t));
}

// Half the font's cap height at size. Adding it to a row's centre line gives a baseline that
// centres capitals on that line.
float cap_offset(const DrawList& dl, std::uint32_t font, float size) { return kit_font_metric(dl, font).cap * size * 0.5f; }

// Draws every piece left to right first, each width advancing x, and applies the chips' clicks and
// wheel steps only afterwards. So this frame shows the values as they were when it began.
void draw_sentence(App& app, DrawList& dl, const FrameInput& in, float left, float y, float t) {
  const SentenceValues v = sentence_values(app);
  Settings& s = app.settings;
  float x = left;
  x += sentence_piece(dl, x, y, "I play ", t);
  const ChipResult game = draw_sentence_chip(app, dl, in, "chip#game", x, y, v.game, false, false, t);
  x += game.width;
  x += sentence_piece(dl, x, y, " at ", t);
  // A single selection flag is shared; only the chip whose editing flag is set draws the
  // highlight.
  const bool selected = app.typed_selected;
  const ChipResult sens = draw_sentence_chip(app, dl, in, "chip#sens", x, y, v.sens, v.sens_editing, selected, t);
  x += sens.width;
  x += sentence_piece(dl, x, y, " with ", t);
  const ChipResult dpi = draw_sentence_chip(app, dl, in, "chip#dpi", x, y, v.dpi, v.dpi_editing, selected, t);
  x += dpi.width;
  sentence_piece(dl, x, y, " DPI.", t);

  // A click on the game chip always moves one game forward; the wheel moves either way.
  const int game_step = game.clicked ? 1 : game.step;
  if (game_step != 0) {
    switch_game(s, step_game(s.game, game_step));
    app.save_requested = true;
  }
  if (sens.clicked) {
    std::string shown;
    append_sens_text(shown, s.sens);
    start_typed_value(app, TypedKind::Sens, std::move(shown));
  } else if (sens.step != 0 && app.typed_kind == TypedKind::None) {
    s.sens = wheel_sens(s.sens, sens.step);
    app.save_requested = true;
  }
  if (dpi.clicked) {
    start_typed_value(app, TypedKind::Dpi, format_fixed<0>(s.dpi));
  } else if (dpi.step != 0 && app.typed_kind == TypedKind::None) {
    s.dpi = wheel_dpi(s.dpi, dpi.step);
    app.save_requested = true;
  }
}

// ---------------------------------------------------------------- [SECTION] the tile

void draw_cm_readout(App& app, DrawList& dl, const FrameInput& in, float left, float y, float c_anim, float t) {
  Settings& s = app.settings;
  const std::string number = format_fixed<1>(c_anim);
  const float nw = draw_text_tabular(dl, 1, 80, -0.05f, left - 4, y + 222, number, with_alpha(kTextPrimary, t));
  const float unit_x = left + nw + 10;
  const float uw = draw_text(dl, 0, 16, -0.01f, unit_x, y + 222, "cm/360", with_alpha(kTextMuted, t));
  // The vertical multiplier and its reset link show only when ymul is more than 0.004 away from 1.
  if (std::fabs(s.ymul - 1.0f) <= 0.004f) return;
  const std::string text = "Vertical ×" + format_fixed<2>(s.ymul) + "  ·  reset";
  const float tx = unit_x + uw + 24;
  const float tw = measure_text(dl, 0, 14, -0.01f, text);
  const bool hovered = dl.mouse[0] >= tx - 6 && dl.mouse[0] <= tx + tw + 6 && dl.mouse[1] >= y + 200 &&
                       dl.mouse[1] <= y + 232;
  const float h = animate(app.anims, "ymul#r", hovered ? 1.0f : 0.0f, in.dt, 260, 18);
  draw_text(dl, 0, 14, -0.01f, tx, y + 222, text, with_alpha(mix_rgb(kTextMuted, kAccent, h), t));
  if (hovered && dl.clicked) {
    s.ymul = 1.0f;
    app.save_requested = true;
  }
}

void draw_advice(App& app, DrawList& dl, const FrameInput& in, float left, float right, float y, float t) {
  const AdviceLine line = advice_line(app.settings);
  if (!line.suggestion) {
    draw_text(dl, 0, 15.5f, -0.01f, left, y + 262, line.text, with_alpha(kTextMuted, t));
    return;
  }
  // The halo's alpha swings between 0 and 0.35 × t, following sin(3 × time), behind the solid dot.
  const float pulse = clamp01(t * (0.5f + 0.5f * std::sin(3.0f * in.time)) * 0.35f);
  push_disc(dl, left + 4, y + 257, 8, with_alpha(kAccent, pulse), 6);
  fill_circle(dl, left + 4, y + 257, 3.5f, with_alpha(kAccent, t));
  draw_text(dl, 0, 15.5f, -0.01f, left + 18, y + 262, line.text, with_alpha(kTextPrimary, t));
  const bool use = button(dl, app.anims, "watch#use", Rect{right - 214, y + 232, 104, 40}, "Use it", false, t, in.dt)
                       .clicked;
  const bool no = button(dl, app.anims, "watch#no", Rect{right - 102, y + 232, 102, 40}, "Not now", true, t, in.dt)
                      .clicked;
  Settings& s = app.settings;
  if (use) {
    // Both sens and ymul are captured before apply_sens_advice changes them, so the toast's undo
    // can restore both. When no value comes back, nothing is saved and no toast is shown.
    const undo::Sensitivity before{s.sens, s.ymul};
    if (const std::optional<float> sens = apply_sens_advice(s)) {
      app.save_requested = true;
      std::string text = "Sens set to ";
      append_sens_text(text, *sens);
      show_toast_with_undo(app, text + ".", before);
    }
  } else if (no) {
    const SensAdvice a = sens_advice(s);
    // Only a Ready suggestion is remembered as declined; advice_line then stays quiet until the
    // suggestion moves more than about 4% away. A save is requested either way.
    if (a.kind == SensAdviceKind::Ready) s.watch.declined = a.sens;
    app.save_requested = true;
  }
}

void draw_ruler(DrawList& dl, float left, float right, float line, float c_anim, float t) {
  // The ruler is always 0 to 80 cm, so a 640 px span gives 8 px per cm. The fill is clamped to
  // that range, so cm/360 above 80 pins the marker at the right end.
  const float cm = (right - left) / 80.0f;
  fill_rounded_rect(dl, Rect{left, line - 1, right - left, 2}, 1, with_alpha(kWhite, 0.12f * t));
  const float fill_w = cm * std::fmin(std::fmax(c_anim, 0.0f), 80.0f);
  fill_rounded_rect(dl, Rect{left, line - 1.5f, fill_w, 3}, 1.5f, with_alpha(kAccent, t));
  // Draws 81 ticks: 12 px tall with a number every 10 cm, 7 px every 5 cm, and 4 px otherwise.
  for (int i = 0; i <= 80; ++i) {
    const float tx = left + cm * static_cast<float>(i);
    const bool ten = i % 10 == 0, five = i % 5 == 0;
    const float h = ten ? 12.0f : five ? 7.0f : 4.0f;
    fill_rounded_rect(dl, Rect{tx - 0.5f, line + 6, 1, h}, 0, with_alpha(kWhite, (ten ? 0.12f : 0.07f) * t));
    if (!ten) continue;
    const std::string label = std::to_string(i);
    const float lw = measure_text(dl, 2, 11, 0.04f, label);
    draw_text(dl, 2, 11, 0.04f, tx - lw / 2, line + 36, label, with_alpha(kTextSecondary, t));
  }
  const float mx = left + fill_w;
  push_disc(dl, mx, line, 12, with_alpha(kAccent, std::fmin(0.45f * t, 1.0f)), 10);
  fill_circle(dl, mx, line, 6, with_alpha(kAccent, t));
  fill_circle(dl, mx, line, 2.5f, with_alpha(kBackground, t));
  draw_text(dl, 0, 13.5f, -0.005f, left, line - 22, "One full turn", with_alpha(kTextSecondary, t));
  draw_caption_right(dl, right, line - 22, "cm of mouse travel", with_alpha(kTextSecondary, t));
}

void draw_same_feel(App& app, DrawList& dl, const FrameInput& in, float left, float top, float w, float t) {
  Settings& s = app.settings;
  // Two columns 48 px apart. Since left is the tile's x + 40, (w − 128) / 2 per cell makes the
  // grid end exactly 40 px from the tile's right edge, with rows 46 px tall.
  const float cell_w = (w - 128) / 2;
  const float mid = 23 + cap_offset(dl, 0, 14.5f);
  std::optional<std::size_t> picked;
  for (std::size_t i = 0; i < kGameCount; ++i) {
    const float cx = left + static_cast<float>(i % 2) * (cell_w + 48);
    const float cy = top + static_cast<float>(i / 2) * 46;
    fill_rounded_rect(dl, Rect{cx, cy, cell_w, 1}, 0, with_alpha(kWhite, 0.07f * t));
    const bool hovered = dl.mouse[0] >= cx && dl.mouse[0] <= cx + cell_w && dl.mouse[1] >= cy && dl.mouse[1] <= cy + 46;
    const float h = animate(app.anims, "conv" + std::to_string(i), hovered ? 1.0f : 0.0f, in.dt, 260, 18);
    const bool current = i == s.game;
    const Color name_c = current ? kAccent : mix_rgb(kTextMuted, kTextPrimary, h);
    draw_text(dl, 0, 14.5f, -0.01f, cx, cy + mid, game_row(i).name, with_alpha(name_c, t));
    std::string value;
    // Each row shows the sens that gives the current cm/360 in that game; the current game's row
    // shows its own sens in accent.
    append_sens_text(value, same_turn_sens(s.sens, s.game, i));
    draw_text_right(dl, 2, 14.5f, 0, cx + cell_w, cy + mid, value, with_alpha(current ? kAccent : kTextPrimary, t));
    // Clicking the current game does nothing. The pick is applied after the loop, so every row
    // this frame is drawn from the same settings.
    if (hovered && dl.clicked && !current) picked = i;
  }
  if (picked) {
    switch_game(s, *picked);
    app.save_requested = true;
  }
}

}  // namespace

void draw_sens_tile(App& app, DrawList& dl, const FrameInput& in, const Rect& rect, float t) {
  const float x = rect.x, y = rect.y, w = rect.w, h = rect.h;
  const float left = x + 40, right = x + w - 40;
  Settings& s = app.settings;
  draw_text(dl, 1, 15, -0.01f, left, y + 48, "Sensitivity", with_alpha(kTextPrimary, t));
  // Overlays are closed before the finder starts.
  if (button(dl, app.anims, "sens#find", Rect{right - 156, y + 24, 156, 40}, "Find my sens", true, t, in.dt).clicked) {
    close_overlays(app);
    start_finder(app);
  }

  draw_sentence(app, dl, in, left, y + 116, t);

  const float c = cm_per_360(s.sens, game_row(s.game).degrees_per_count, s.dpi);
  // The spring lets the readout and ruler glide to a new cm/360 instead of jumping when sens, DPI
  // or game changes.
  const float c_anim = animate(app.anims, "cm#v", c, in.dt, 180, 24);
  draw_cm_readout(app, dl, in, left, y, c_anim, t);
  draw_advice(app, dl, in, left, right, y, t);

  // The game grid takes the tile's bottom 174 px, but never starts above y + 298, so it stays
  // under the advice line at y + 262.
  const float grid_top = std::fmax(y + h - 174, y + 298);
  draw_text(dl, 0, 13.5f, -0.005f, left, grid_top - 18, "Same feel in", with_alpha(kTextSecondary, t));
  // The ruler appears only when the gap between the advice line and the "Same feel in" caption is
  // over 110 px, which needs a tile taller than 564 px. It is centred in that gap and moved 6 px
  // down. For h = 600 the caption sits at y + 408, the gap is 146, and the ruler is drawn at y +
  // 341.
  if ((grid_top - 18) - (y + 262) > 110)
    draw_ruler(dl, left, right, std::round(6 + (y + 262 + grid_top - 18) / 2), c_anim, t);
  draw_same_feel(app, dl, in, left, grid_top, w, t);
}

}  // namespace kavix
