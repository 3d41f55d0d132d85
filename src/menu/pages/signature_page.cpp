// The Signature page.
//
// Sections:
//   [SECTION] texts and numbers
//   [SECTION] feature cards
//   [SECTION] code tile
//   [SECTION] check tile
//   [SECTION] draw_signature_page
#include "menu/pages/signature_page.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/count_text.h"
#include "base/grouped_numbers.h"
#include "base/number_text.h"
#include "base/numbers.h"
#include "kit/colors.h"
#include "kit/font_metrics.h"
#include "kit/shapes.h"
#include "kit/skill_style.h"
#include "kit/text.h"
#include "kit/text_reveal.h"
#include "kit/text_wrap.h"
#include "kit/widgets.h"
#include "menu/navigation.h"
#include "menu/pages/leaderboard_page.h"
#include "platform/clipboard.h"
#include "signature/signature_code.h"
#include "signature/signature_match.h"
#include "store/feature_range.h"
#include "store/run_index.h"
#include "store/run_queries.h"

namespace kavix {
namespace {

constexpr Color kInset{0.055f, 0.059f, 0.071f, 1.0f};
constexpr Color kGood{62 / 255.0f, 224 / 255.0f, 160 / 255.0f, 1.0f};
constexpr Color kAmber{255 / 255.0f, 179 / 255.0f, 71 / 255.0f, 1.0f};
constexpr Color kBad{224 / 255.0f, 70 / 255.0f, 90 / 255.0f, 1.0f};
constexpr std::uint32_t kMinCodeRuns = 5;
constexpr std::size_t kQ10 = 0, kQ50 = 2, kQ90 = 4;
constexpr std::string_view kCodeAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Scales the colour's own alpha by a instead of replacing it, so the tile's entrance fade
// multiplies into colours that are already translucent.
Color faded(const Color& c, float a) { return with_alpha(c, c.a * a); }

// ---------------------------------------------------------------- [SECTION] texts and numbers

std::string whole(float v) {
  // std::round sends halves away from zero (12.5 gives "13", -2.5 gives "-3"), and the saturating
  // cast keeps very large values within int64 before printing.
  const auto n = saturate_cast<std::int64_t>(std::round(v));
  return std::to_string(n);
}

// Fills each "{}" in order with the next value. A "{}" left over once the values run out, or a
// lone brace, is copied as it stands: "About {} in 10" with {"3"} gives "About 3 in 10".
std::string replace_braces(std::string_view tmpl, std::initializer_list<std::string> values) {
  std::string out;
  auto it = values.begin();
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] == '{' && i + 1 < tmpl.size() && tmpl[i + 1] == '}' && it != values.end()) {
      out += *it++;
      ++i;
    } else {
      out += tmpl[i];
    }
  }
  return out;
}

// k indexes the feature's quantile row. kQ10 and kQ90 mark the ends of the player's band and kQ50
// its middle, as the range bar draws them.
float q(const Signature& s, std::size_t f, std::size_t k) { return s.quantiles[f][k]; }
// The median back on the feature's own unit.
float unit_median(const Signature& s, std::size_t f) {
  const float m = q(s, f, kQ50);
  // Features flagged log keep their quantiles in log space, so the median is exponentiated back. A
  // stored 5.0 shows as about 148.
  return kFeatureRanges[f].log ? std::exp(m) : m;
}
// A feature counts as measured only with at least one sample and a finite median. Every card, bar
// and grid cell falls back to "--" or its placeholder text otherwise.
bool measured(const Signature& s, std::size_t f) { return s.counts[f] > 0 && std::isfinite(q(s, f, kQ50)); }

Color verdict_color(MatchVerdict v) {
  switch (v) {
    // Match is green, NoMatch amber, LooksScripted red and NotEnough grey. The line after the
    // switch covers values outside the enum.
    case MatchVerdict::Match: return kGood;
    case MatchVerdict::NoMatch: return kAmber;
    case MatchVerdict::LooksScripted: return kBad;
    case MatchVerdict::NotEnough: return kTextSecondary;
  }
  return kTextSecondary;
}

// ---------------------------------------------------------------- [SECTION] feature cards

struct CardText {
  std::string title;
  std::size_t bar_feature;
  std::optional<std::string> value;
  std::string description;
};

// Cards 0 to 2 are fixed. Any i of 3 or more lands on the default case, the hand-shake card. Each
// case starts from a placeholder description and replaces the value and text only once its
// features are measured.
CardText card_text(const Signature& s, std::size_t i) {
  switch (i) {
    case 0: {
      CardText c{"Reaction spread", 1, std::nullopt, "How much your restart after a hit varies. Shows up after a few runs."};
      // The value comes from feature 1 (the spread) on its own. The sentence below also needs
      // feature 0, the reaction time itself, so a player can see "±40 ms" with the placeholder
      // text still under it.
      if (measured(s, 1)) c.value = "\u00b1" + whole(unit_median(s, 1)) + " ms";
      if (measured(s, 0) && measured(s, 1))
        c.description = replace_braces("You get going about {} ms after a hit, give or take {}.",
                                       {whole(unit_median(s, 0)), whole(unit_median(s, 1))});
      return c;
    }
    case 1: {
      CardText c{"Flick shape", 2, std::nullopt, "Where in a flick you move fastest. Shows up after a few runs."};
      if (measured(s, 2)) {
        // The median is a fraction of the flick. 0.37 shows "Peaks at 37%" and, falling between
        // 0.3 and 0.45, the "about evenly" sentence.
        c.value = "Peaks at " + whole(100 * q(s, 2, kQ50)) + "%";
        c.description = flick_shape_sentence(q(s, 2, kQ50));
      }
      return c;
    }
    case 2: {
      CardText c{"Overshoot", 4, std::nullopt, "How often your flicks go past the target. Shows up after a few runs."};
      if (measured(s, 4)) {
        // A median of 0.34 reads "34%" here and "About 3 in 10" in the sentence, because
        // whole(3.4) rounds down.
        c.value = whole(100 * q(s, 4, kQ50)) + "%";
        c.description = replace_braces("About {} in 10 of your flicks go past the target before you pull back onto it.",
                                       {whole(10 * q(s, 4, kQ50))});
      }
      return c;
    }
    default: {
      CardText c{"Hand shake", 7, std::nullopt,
                 "How much your aim wobbles while you're nearly still. Shows up after a few runs."};
      if (measured(s, 7)) {
        c.value = format_fixed<2>(unit_median(s, 7)) + " arcmin";
        c.description = "How much your aim wobbles while you're nearly still. Most people sit around 1.";
      }
      return c;
    }
  }
}

// The typical band and the player's q10..q90 band with the median marker, on the line y.
void draw_range_bar(App& app, DrawList& dl, const Signature& s, std::size_t card, std::size_t f, float x, float y,
                    float w, float a, float dt) {
  // The bar spans the feature's typical value ±2.6 scales, and pos clamps anything outside to the
  // ends. With typical 100 and scale 10 the axis runs 74..126, and 87.2 lands a quarter of the way
  // in.
  const FeatureRange& row = kFeatureRanges[f];
  const float start = row.typical - 2.6f * row.scale;
  auto pos = [&](float v) { return x + w * clamp01((v - start) / (5.2f * row.scale)); };
  fill_rounded_rect(dl, {x, y - 2, w, 4}, 2, with_alpha(kWhite, 0.06f * a));
  // The lighter "typical" band covers typical ±1.28 scales, drawn over the full-width track.
  const float t0 = pos(row.typical - 1.28f * row.scale), t1 = pos(row.typical + 1.28f * row.scale);
  fill_rounded_rect(dl, {t0, y - 2, t1 - t0, 4}, 2, with_alpha(kWhite, 0.16f * a));
  if (measured(s, f)) {
    // Each card has its own spring. Its target stays 0 until the page has been open 0.2 s and then
    // becomes 1, so the player's band opens out from the median marker.
    const float grow = animate_from(app.anims, "sig#bar" + std::to_string(card), 0, app.page_clock > 0.2f ? 1 : 0,
                                    dt, 60, 12);
    const float m = pos(q(s, f, kQ50));
    float lo = m + (pos(q(s, f, kQ10)) - m) * grow;
    float hi = m + (pos(q(s, f, kQ90)) - m) * grow;
    // Keeps a band at least 6 px wide around its centre, so a tight or still-growing band stays
    // visible around the marker.
    if (hi - lo < 6) {
      const float c = (lo + hi) / 2;
      lo = c - 3;
      hi = c + 3;
    }
    fill_rounded_rect(dl, {lo, y - 3, hi - lo, 6}, 3, with_alpha(kAccent, a));
    push_disc(dl, m, y, 9, with_alpha(kAccent, 0.35f * a), 4);
    fill_circle(dl, m, y, 4.5f, with_alpha(kTextPrimary, a));
  }
  // The legend sits 22 px under the bar: "Typical" at the left, "You" at the right with an accent
  // swatch 14 px before it.
  const float ly = y + 22;
  draw_text(dl, 0, 11.5f, 0, x, ly, "Typical", faded(kTextSecondary, a));
  const float yw = measure_text(dl, 0, 11.5f, 0, "You");
  draw_text(dl, 0, 11.5f, 0, x + w - yw, ly, "You", faded(kTextSecondary, a));
  fill_rounded_rect(dl, {x + w - yw - 14, ly - 7, 8, 4}, 2, with_alpha(kAccent, a));
}

void draw_feature_card(App& app, DrawList& dl, const Signature& s, std::size_t i, const Rect& r, float a, float dt) {
  const CardText c = card_text(s, i);
  // 26 px padding on each side. The title sits at 36, the value at 78 ("--" when unmeasured), up
  // to three description lines from 106, and the bar 34 px above the bottom.
  const float left = r.x + 26, inner = r.w - 52;
  draw_text(dl, 0, 13.5f, 0, left, r.y + 36, c.title, faded(kTextMuted, a));
  if (c.value) draw_text(dl, 1, 28, -0.03f, left, r.y + 78, *c.value, faded(kTextPrimary, a));
  else draw_text(dl, 1, 28, -0.03f, left, r.y + 78, "--", faded(kTextSecondary, a));
  draw_text_clamped(dl, 0, 13.5f, 0, left, r.y + 106, inner, 19, c.description, faded(kTextMuted, a), 3);
  draw_range_bar(app, dl, s, i, c.bar_feature, left, r.y + r.h - 34, inner, a, dt);
}

// ---------------------------------------------------------------- [SECTION] code tile

struct GridCell {
  const char* label;
  std::size_t feature;
};
// Six cells, laid out two per row over three rows. The numbers are feature indices that grid_value
// switches on.
constexpr GridCell kGrid[] = {{"Straightness", 3},           {"Settle before the click", 5},
                              {"Top speed on a 10\u00b0 flick", 6}, {"Flick shape spread", 10},
                              {"Tracking", 8},               {"Off target while tracking", 9}};

std::string grid_value(const Signature& s, std::size_t f) {
  const float m = q(s, f, kQ50);
  // Features 5 and 6 are stored as logs and exponentiated, with 6 scaled by 10 for degrees per
  // second. Feature 8 is signed: -12.4 reads "12 ms behind".
  switch (f) {
    case 3: return whole(100 * m) + "%";
    case 5: return whole(std::exp(m)) + " ms";
    case 6: return whole(10 * std::exp(m)) + "\u00b0/s";
    case 10: return "\u00b1" + whole(100 * m) + "%";
    case 8: return m >= 0 ? whole(m) + " ms ahead" : whole(-m) + " ms behind";
    // Feature 9, and any index not listed above, is exponentiated and shown with two decimals.
    default: return format_fixed<2>(std::exp(m)) + " radii";
  }
}

void draw_code_tile(App& app, DrawList& dl, const Signature& s, const std::optional<std::string>& code, const Rect& r,
                    float a) {
  const float left = r.x + 28, right = r.x + r.w - 28, inner = r.w - 56;
  draw_text(dl, 1, 15, -0.01f, left, r.y + 40, "Your code", faded(kTextPrimary, a));
  const std::string built = "Built from " + count_text(s.run_count, "run", "runs");
  draw_text_right(dl, 0, 13.5f, 0, right, r.y + 40, built, faded(kTextMuted, a));

  if (!code) {
    // Progress is capped at 5 runs. With 3 runs the accent bar fills 132 of its 220 px and the
    // message asks for 2 more.
    const std::uint32_t have = std::min(s.run_count, kMinCodeRuns);
    const float cy = r.y + r.h / 2 - 20;
    const std::string msg = missing_code_message(have);
    const float mw = measure_text(dl, 1, 20, -0.02f, msg);
    draw_text(dl, 1, 20, -0.02f, r.x + (r.w - mw) / 2, cy, msg, faded(kTextPrimary, a));
    const std::string sub = "Any drill counts. It gets sharper the more you play.";
    const float sw = measure_text(dl, 0, 14, 0, sub);
    draw_text(dl, 0, 14, 0, r.x + (r.w - sw) / 2, cy + 28, sub, faded(kTextMuted, a));
    const float bx = r.x + (r.w - 220) / 2, by = cy + 52;
    fill_rounded_rect(dl, {bx, by, 220, 6}, 3, with_alpha(kWhite, 0.07f * a));
    const float fw = 220.0f * static_cast<float>(have) / kMinCodeRuns;
    if (fw > 0) fill_rounded_rect(dl, {bx, by, fw, 6}, 3, with_alpha(kAccent, a));
    return;
  }

  // The code box, typing itself in.
  const std::size_t per_row = code_row_chars(inner, measure_text(dl, 2, 14.5f, 0, "M"));
  // kSignatureCodeChars divided by 64, 32 or 16 characters per row gives the whole rows of the
  // box.
  const std::size_t rows = kSignatureCodeChars / per_row;
  const float box_h = 30 + 26.0f * static_cast<float>(rows);  // 134, 238 or 446 px
  const Rect box{left, r.y + 64, inner, box_h};
  fill_bordered_rect(dl, box, 14, with_alpha(kWhite, 0.07f * a), with_alpha(kInset, a));
  std::string row_text;
  for (std::size_t row = 0; row < rows; ++row) {
    row_text.clear();
    bool all_shown = true;
    for (std::size_t k = 0; k < per_row; ++k) {
      const std::size_t t = row * per_row + k;
      // Builds each row from what the typing effect shows at this moment. A row is drawn bright
      // only once every character matches the real code, and stays muted while any is still
      // scrambled.
      const char ch = typed_in_code_char(*code, t, app.page_clock);
      all_shown = all_shown && ch == (*code)[t];
      row_text += ch;
    }
    const float rw = measure_text(dl, 2, 14.5f, 0, row_text);
    draw_text(dl, 2, 14.5f, 0, box.x + (box.w - rw) / 2, box.y + 30 + 26.0f * static_cast<float>(row) - 4, row_text,
              faded(all_shown ? kTextPrimary : kTextMuted, a));
  }

  const float note_y = box.y + box.h + 34;
  const float last = draw_text_clamped(
      dl, 0, 14, 0, left, note_y, inner, 21,
      "Send this to a team or a tournament. They can hold any run you play up against it and see if it moves like "
      "you. It never leaves your computer unless you send it.",
      faded(kTextMuted, a), 3);

  // The six-cell grid needs more than 138 px between the note and the footer: a heading plus three
  // 38 px rows. On shorter tiles it is left out.
  const float grid_top = last + 44, grid_bottom = r.y + r.h - 46;
  if (grid_bottom - grid_top > 138) {
    draw_text(dl, 1, 13.5f, 0, left, grid_top, "Everything else in it", faded(kTextPrimary, a));
    const float col_w = (inner - 32) / 2;
    for (std::size_t i = 0; i < std::size(kGrid); ++i) {
      const float cx = left + static_cast<float>(i % 2) * (col_w + 32);
      const float line = grid_top + 16 + 38.0f * static_cast<float>(i / 2);
      fill_rounded_rect(dl, {cx, line, col_w, 1}, 0, with_alpha(kWhite, 0.06f * a));
      draw_text(dl, 0, 13.5f, 0, cx, line + 24, kGrid[i].label, faded(kTextMuted, a));
      if (measured(s, kGrid[i].feature))
        draw_text_right(dl, 1, 13.5f, 0, cx + col_w, line + 24, grid_value(s, kGrid[i].feature),
                        faded(kTextPrimary, a));
      else
        draw_text_right(dl, 1, 13.5f, 0, cx + col_w, line + 24, "--", faded(kTextSecondary, a));
    }
  }
  const std::string foot = fit_text_ellipsis(
      dl, 0, 12.5f, 0,
      "11 readings per run and the middle of each per skill. A typo breaks the code, so a bad copy never checks.",
      inner);
  draw_text(dl, 0, 12.5f, 0, left, r.y + r.h - 24, foot, faded(kTextSecondary, a));
}

// ---------------------------------------------------------------- [SECTION] check tile

void paste_code(App& app) {
  // The toast wording assumes a 256-character code. On success the checks switch straight to the
  // pasted code; on failure the stored pasted signature is left as it was.
  if (std::optional<Signature> sig = decode_signature(clipboard_get_text())) {
    app.pasted_signature = *sig;
    app.check_source = 1;
    show_toast(app, "Got it. Your runs are checked against the pasted code now.");
  } else {
    show_toast(app, "That doesn't look like a whole Kavix code. Copy all 256 characters and try again.");
  }
}

void draw_check_tile(App& app, DrawList& dl, const FrameInput& in, const Signature& own, const Rect& r, float a) {
  const float left = r.x + 28, right = r.x + r.w - 28;
  draw_text(dl, 1, 15, -0.01f, left, r.y + 40, "Check runs", faded(kTextPrimary, a));
  if (app.pasted_signature) {
    static constexpr std::string_view kItems[] = {"Your code", "Pasted code"};
    // check_source is clamped to 0 or 1 before the segmented control edits it. Without a pasted
    // code it is forced back to 0, so the list always compares against the player's own code then.
    std::size_t selected = static_cast<std::size_t>(std::min<std::uint64_t>(app.check_source, 1));
    segmented_control(dl, app.anims, "sig#src", left, r.y + 58, kItems, selected, a, in.dt);
    app.check_source = selected;
  } else {
    app.check_source = 0;
    draw_text(dl, 0, 14, 0, left, r.y + 84, "Your last runs, held up against your own code.", faded(kTextMuted, a));
  }
  if (button(dl, app.anims, "sig#paste", {right - 150, r.y + 56, 150, 44}, "Paste a code", true, a, in.dt).clicked)
    paste_code(app);

  // The test on pasted_signature keeps the own code as the reference even if check_source says 1.
  const Signature& ref = app.check_source == 1 && app.pasted_signature ? *app.pasted_signature : own;
  const float list_top = r.y + 124;
  // Rows are 52 px tall, fitted between list_top and 46 px above the bottom, with at least one. A
  // 330 px tile gives floor(160 / 52) = 3 rows.
  const auto n = static_cast<std::size_t>(std::max(std::floor((r.y + r.h - 46 - list_top) / 52), 1.0f));
  const std::span<const std::uint32_t> featured = featured_run_positions(app.settings);
  std::size_t shown = 0;
  // Walks the featured positions from the end, showing at most n of them.
  for (auto it = featured.rbegin(); it != featured.rend() && shown < n; ++it) {
    const RunRecord& run = app.settings.runs[*it];
    const float top = list_top + 52.0f * static_cast<float>(shown++);
    const SignatureMatch m = match_signature(ref, run.features, run.skill);
    fill_circle(dl, left + 3.5f, top + 20, 3.5f, faded(skill_color(run.skill), a));
    draw_text(dl, 1, 14.5f, 0, left + 18, top + 24, fit_text_ellipsis(dl, 1, 14.5f, 0, run.drill, r.w * 0.5f),
              faded(kTextPrimary, a));
    draw_text(dl, 0, 12.5f, 0, left + 18, top + 41, ago_text(run.when_unix) + "  \u00b7  " + format_int_grouped(run.score),
              faded(kTextSecondary, a));
    // A non-finite score prints "--" rather than a percentage. NotEnough verdicts also dim the
    // number.
    const bool enough = std::isfinite(m.score);
    draw_text_right(dl, 1, 17, -0.02f, right, top + 24, enough ? whole(m.score) + "%" : "--",
                    faded(m.verdict == MatchVerdict::NotEnough ? kTextSecondary : kTextPrimary, a));
    const Color vc = verdict_color(m.verdict);
    const float lw = draw_text_right(dl, 0, 12.5f, 0, right, top + 41, match_verdict_label(m.verdict), faded(vc, a));
    // The verdict dot goes 10 px left of the right-aligned label, raised by half the cap height so
    // it centres on the text.
    fill_circle(dl, right - lw - 10 - 3, top + 41 - kit_font_metric(dl, 0).cap * 12.5f / 2, 3, faded(vc, a));
    fill_rounded_rect(dl, {left, top + 51, right - left, 1}, 0, with_alpha(kWhite, 0.06f * a));
  }
  // Shown when no featured run exists, whichever source is selected.
  if (shown == 0) {
    const std::string_view empty = "Your runs show up here once you've played a few.";
    const float ew = measure_text(dl, 0, 14.5f, 0, empty);
    draw_text(dl, 0, 14.5f, 0, r.x + (r.w - ew) / 2, list_top + 60, empty, faded(kTextMuted, a));
  }
  draw_text(dl, 0, 12.5f, 0, left, r.y + r.h - 24,
            fit_text_ellipsis(dl, 0, 12.5f, 0,
                              "A low match only means a person should take a look. It never bans anyone.",
                              r.w - 56),
            faded(kTextSecondary, a));
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] texts and numbers (public)

std::string flick_shape_sentence(float q50) {
  // Below 0.3 reads as early, above 0.45 as late; 0.3 through 0.45 inclusive counts as even.
  if (q50 < 0.3f) return "You hit top speed early in a flick and spend the rest of it slowing down.";
  if (q50 > 0.45f) return "You build up speed and hit your fastest late in the flick.";
  return "You speed up and slow down about evenly through a flick.";
}

std::string missing_code_message(std::uint32_t run_count) {
  // Never wraps below zero: 5 or more runs means 0 missing.
  const std::uint32_t missing = run_count >= kMinCodeRuns ? 0 : kMinCodeRuns - run_count;
  return "Play " + count_text(missing, "more run", "more runs") + " and your code shows up here.";
}

std::size_t code_row_chars(float inner_width, float m_width) {
  // Usable width is the inner width minus 40 px, divided by the width of "M". A zero or negative
  // width falls back to 16. For example 600 px at 8.7 px per M gives 64, and 400 px gives 41,
  // which snaps down to 32.
  const float c = m_width > 0 ? std::floor((inner_width - 40) / m_width) : 16;
  if (c >= 64) return 64;
  if (c >= 32) return 32;
  return 16;
}

char typed_in_code_char(std::string_view code, std::size_t t, float page_clock) {
  // Character t settles 0.15 s plus 2.2 ms per place after the page opens, so place 255 lands at
  // about 0.71 s. Places past the code's end never settle.
  if (t < code.size() && page_clock > 0.15f + 0.0022f * static_cast<float>(t)) return code[t];
  // Until it settles, a character cycles through the 64-character alphabet at 30 steps a second.
  // The 31·t term staggers neighbouring places so each shows a different character.
  const auto tick = static_cast<std::size_t>(std::max(std::floor(30 * page_clock), 0.0f));
  return kCodeAlphabet[(7 * tick + 31 * t) % kCodeAlphabet.size()];
}

// ---------------------------------------------------------------- [SECTION] draw_signature_page

SignatureLayout signature_layout(float x, float y, float w, float window_h) {
  SignatureLayout L;
  L.copy = {x + w - 150, y + 24, 150, 44};
  // Four cards share the width with three 14 px gaps. At w = 1000 each card is 239.5 px wide and
  // 214 px tall.
  const float card_w = (w - 42) / 4, cards_top = y + 116;
  for (std::size_t i = 0; i < 4; ++i) L.cards[i] = {x + static_cast<float>(i) * (card_w + 14), cards_top, card_w, 214};
  const float tile_top = cards_top + 214 + 14;
  // Each lower tile spans two card columns plus the gap between them, so the two tiles line up
  // under the four cards.
  const float tile_w = 2 * card_w + 14;
  // The tiles stretch down to 36 px above the window's bottom but are never shorter than 330 px.
  const float tile_h = std::max(window_h - 36 - tile_top, 330.0f);
  L.code_tile = {x, tile_top, tile_w, tile_h};
  L.check_tile = {x + tile_w + 14, tile_top, tile_w, tile_h};
  // These match the Paste button and the segmented control that draw_check_tile places with the
  // same offsets.
  L.paste = {L.check_tile.x + tile_w - 28 - 150, tile_top + 56, 150, 44};
  L.source = {L.check_tile.x + 28, tile_top + 58, 220, 36};
  return L;
}

void draw_signature_page(App& app, DrawList& dl, FrameInput in, float x, float y, float w) {
  const float a0 = clamp01(animate_from(app.anims, "tilehead", 0.0f, 1.0f, in.dt, 150, 15));
  draw_text_reveal(dl, app.anims, "tilewhead", 1, 40, -0.04f, x - 2, y + 44, "Signature", kTextPrimary, app.page_clock,
                   in.dt);
  draw_text(dl, 0, 15, 0, x, y + 74, "How you aim, packed into a code a team or tournament can check your runs against.",
            with_alpha(kTextMuted, a0));

  const std::size_t stored = app.settings.runs.size();
  // The signature is rebuilt from the run index only when the stored-run count differs from the
  // cached one. A change that keeps the count the same keeps the old signature.
  if (!app.signature_cache || app.signature_cache->runs != stored)
    app.signature_cache = SignatureCache{stored, aggregate_signature_from_index(run_index(app.settings))};
  const Signature& own = app.signature_cache->signature;
  std::optional<std::string> code;
  // No code is built under 5 runs. The Copy button is then hidden, and the code tile shows the
  // progress bar instead.
  if (own.run_count >= kMinCodeRuns) code = encode_signature(own);

  if (code && button(dl, app.anims, "sig#copy", signature_layout(x, y, w, in.view_size[1]).copy, "Copy code", false, a0,
                     in.dt)
                  .clicked) {
    // The clipboard gets kSignatureCodeTag followed by the code, not the bare code.
    if (clipboard_set_text(std::string(kSignatureCodeTag) + *code)) show_toast(app, "Copied your code.");
    else show_toast(app, "Couldn't reach the clipboard. Try again.");
  }

  const SignatureLayout L = signature_layout(x, y, w, in.view_size[1]);
  for (std::size_t i = 0; i < 4; ++i) {
    // Each tile returns its lifted rectangle and entrance value. The tile's contents are drawn
    // into that rectangle and faded by that value.
    const TileResponse t = menu_tile(app, dl, "sigr" + std::to_string(i), i, L.cards[i], in.dt, false);
    draw_feature_card(app, dl, own, i, t.card.lifted, t.entrance, in.dt);
  }
  const TileResponse code_tile = menu_tile(app, dl, "sigcode", 4, L.code_tile, in.dt, false);
  draw_code_tile(app, dl, own, code, code_tile.card.lifted, code_tile.entrance);
  const TileResponse check = menu_tile(app, dl, "sigcheck", 5, L.check_tile, in.dt, false);
  draw_check_tile(app, dl, in, own, check.card.lifted, check.entrance);
}

}  // namespace kavix
