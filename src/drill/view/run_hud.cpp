// Index: colours and helpers | texts | crosshair layers | HUD card | countdown
#include "drill/view/run_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/angles.h"
#include "base/grouped_numbers.h"
#include "base/numbers.h"
#include "drill/run_end.h"
#include "drill/run_params.h"
#include "drill/view/drill_scene.h"
#include "kit/colors.h"
#include "kit/crosshair.h"
#include "kit/font_metrics.h"
#include "kit/line.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/text_wrap.h"
#include "store/accuracy_text.h"

namespace kavix {
namespace {

// ---------------------------------------------------------------- [SECTION] colours and helpers

constexpr Color kWarningRed{255.0f / 255.0f, 79.0f / 255.0f, 90.0f / 255.0f, 1.0f};
// Colour of the pace text when the score is at or ahead of the personal-best pace.
constexpr Color kPaceGreen{0.243f, 0.878f, 0.627f, 1.0f};

// Text centred on cx with its baseline at y.
void draw_centred(DrawList& dl, std::uint32_t font, float size, float tracking, float cx, float y, std::string_view text,
                  const Color& c) {
  // Starts at cx minus half the measured width, so the text's middle falls on cx.
  draw_text(dl, font, size, tracking, cx - measure_text(dl, font, size, tracking, text) / 2.0f, y, text, c);
}

void draw_centred_tabular(DrawList& dl, std::uint32_t font, float size, float tracking, float cx, float y,
                          std::string_view text, const Color& c) {
  draw_text_tabular(dl, font, size, tracking, cx - measure_text_tabular(dl, font, size, tracking, text) / 2.0f, y, text,
                    c);
}

// The four diagonal strokes of a hit marker or penalty cross, from `inner` to `outer` px off centre.
void draw_diagonals(DrawList& dl, float cx, float cy, float inner, float outer, float width, const Color& c) {
  // One stroke per quadrant from (inner, inner) to (outer, outer) off centre. Its length is (outer
  // − inner) × √2: the hit marker's 9→16 gives about 9.9 px.
  for (const float sx : {-1.0f, 1.0f})
    for (const float sy : {-1.0f, 1.0f})
      draw_line(dl, cx + sx * inner, cy + sy * inner, cx + sx * outer, cy + sy * outer, width, c);
}

float run_time(const Drill& d) { return run_params(d.def).time; }

}  // namespace

// ---------------------------------------------------------------- [SECTION] texts

std::string hud_clock_text(const Drill& d) {
  // During the countdown the clock shows the run's full time; afterwards it shows the remaining
  // time, never below 0.
  const float time = run_time(d);
  const float r = d.phase == RunPhase::Countdown ? time : std::fmax(time - d.clock, 0.0f);
  // Rounded up, so 59.2 s left shows 1:00 and 0.1 s shows 0:01. saturate_cast bounds the
  // conversion.
  const std::uint64_t s = saturate_cast<std::uint64_t>(std::ceil(r));
  const std::uint64_t sec = s % 60;
  std::string text = std::to_string(s / 60);
  // Seconds always take two digits, minutes as many as needed: 65 s gives "1:05".
  text += sec < 10 ? ":0" : ":";
  text += std::to_string(sec);
  return text;
}

std::string hud_ratio_text(const Drill& d) {
  if (d.def.mode == Mode::Track) {
    // Track shows "--" until the run is running with a positive clock.
    if (d.phase != RunPhase::Running || !(d.clock > 0)) return "--";
    return accuracy_text(run_accuracy(d));
  }
  // Summed in 64 bits. With no shots, "--" is returned before run_accuracy is called.
  const std::uint64_t shots = std::uint64_t{d.hits} + d.misses;
  if (shots == 0) return "--";
  return accuracy_text(run_accuracy(d));
}

std::string countdown_hint(const DrillDef& def) {
  switch (def.mode) {
    case Mode::Track: return "Keep your crosshair on the target";
    case Mode::React:
      // React checks a colour cue first, then a sound cue, then decoys.
      if (def.cue == Cue::Color) return "Wait for the target to turn orange, then shoot";
      if (def.cue == Cue::Sound) return "Shoot when you hear the beep. Not before";
      if (def.decoys > 0) return "Shoot the orange ones. Leave the grey ones";
      return "Wait for it, then shoot";
    case Mode::Click:
      if (def.motion.kind == MotionKind::Peek || def.motion.kind == MotionKind::Jiggle)
        return "Catch them when they peek out";
      return "Shoot the targets";
  }
  // Reached only for a mode value outside the cases above.
  return "Shoot the targets";
}

std::string countdown_movement_line(const DrillDef& def) {
  std::string line;
  const auto add = [&line](std::string_view part) {
    // Parts are joined by " · ". With no parts the line stays empty, and draw_countdown skips it.
    if (!line.empty()) line += " \u00b7 ";
    line += part;
  };
  if (run_params(def).strafe > 0) add(def.still ? "A and D to strafe. Stop before you shoot" : "A and D to strafe");
  if (def.jump) add("Space to jump");
  if (def.crouch) add("Ctrl to crouch");
  return line;
}

// ---------------------------------------------------------------- [SECTION] crosshair layers

void draw_crosshair_layers(const Drill& d, DrawList& dl, AnimStore& anims, float w, float h, const Settings& settings,
                           float dt) {
  const float cx = w / 2.0f, cy = h / 2.0f;
  // Updated before the Finished return, so the kick animation keeps advancing even while nothing
  // is drawn.
  const float kick = animate(anims, "gs#kick", 5.0f * d.kick, dt, 900.0f, 40.0f);
  if (d.phase == RunPhase::Finished) return;

  // Scaled by height: a 1080 px window gives 1. A negative kick is floored at 0.
  draw_crosshair(dl, cx, cy, settings.xhair, crosshair_colour(settings), std::fmax(kick, 0.0f), h / 1080.0f, 1.0f);
  if (d.hit_marker > 0 && settings.look.show_hit_marker)
    draw_diagonals(dl, cx, cy, 9.0f, 16.0f, 2.0f, with_alpha(kTextPrimary, std::fmin(d.hit_marker / 0.16f, 1.0f)));
  if (d.penalty_marker > 0)
    draw_diagonals(dl, cx, cy, 9.0f, 18.0f, 2.5f, with_alpha(kWarningRed, std::fmin(4.0f * d.penalty_marker, 1.0f)));
  if (d.def.mode == Mode::Track && d.phase == RunPhase::Running) {
    const float on = animate(anims, "gs#on", d.on_target ? 1.0f : 0.0f, dt, 500.0f, 30.0f);
    const Color ring = rgb_colour(target_colour_rgb(settings, d.def), 0.7f * clamp01(on));
    // A 45.5 px square with radius 22.75 is a circle; its opacity follows the animated on-target
    // state.
    push_rounded_rect(dl, Rect{cx - 22.75f, cy - 22.75f, 45.5f, 45.5f}, 22.75f, ring, -1.5f);
  }
  const float strafe = run_params(d.def).strafe;
  if (strafe > 0) {
    const float v = std::fabs(d.player_vx);
    fill_rounded_rect(dl, Rect{cx - 32.0f, cy + 46.0f, 64.0f, 3.0f}, 1.5f, with_alpha(kTextPrimary, 0.12f));
    // Grows from the centre in proportion to |vx|/strafe, up to 64 px. vx = strafe/2 gives 32 px.
    const float fill = 64.0f * std::fmin(v / strafe, 1.0f);
    // Red only in still drills, when speed exceeds 34% of strafe (at least 0.1) or the player is
    // more than 0.02 above the ground. strafe 5 gives a 1.7 threshold.
    const bool moving = d.def.still && (v > std::fmax(strafe, 0.1f) * 0.34f || d.player_y > 0.02f);
    fill_rounded_rect(dl, Rect{cx - fill / 2.0f, cy + 46.0f, fill, 3.0f}, std::fmin(fill / 2.0f, 1.5f),
                      moving ? kWarningRed : with_alpha(kTextPrimary, 0.7f));
    if (d.def.still) {
      // The ticks sit where the fill's edge is at the 34% threshold: 0.34 × 32 px = 10.88 px each
      // side of centre.
      for (const float x : {cx - 10.88f - 0.5f, cx + 10.88f - 0.5f})
        fill_rounded_rect(dl, Rect{x, cy + 43.0f, 1.0f, 9.0f}, 0.0f, with_alpha(kTextPrimary, 0.35f));
    }
  }
  if (d.too_fast > 0)
    draw_centred(dl, 0, 13.5f, -0.005f, cx, cy + 78.0f, "Too fast. Stop, then shoot",
                 with_alpha(kWarningRed, std::fmin(d.too_fast / 0.6f, 1.0f)));
}

// ---------------------------------------------------------------- [SECTION] HUD card

void draw_run_hud(const Drill& d, DrawList& dl, AnimStore& anims, float w, float, const Settings& settings, float dt) {
  const float cx = w / 2.0f;
  const ScoreBar style = settings.look.score_bar;
  // Only the Full and ClockOnly styles show the card, and never after the run finishes. The fade
  // then runs toward 0.
  const bool shown = d.phase != RunPhase::Finished && (style == ScoreBar::Full || style == ScoreBar::ClockOnly);
  const float a = clamp01(animate(anims, "gs#hud", shown ? 1.0f : 0.0f, dt, 200.0f, 26.0f));
  if (a < 0.01f) return;

  const float time = run_time(d);
  const float remaining = d.phase == RunPhase::Countdown ? time : std::fmax(time - d.clock, 0.0f);
  // Switches the clock to the accent colour under 10 s, but only while running.
  const bool warn = remaining < 10.0f && d.phase == RunPhase::Running;
  const std::string clock = hud_clock_text(d);
  // Baselines are set at a centre y plus half the cap height, so digits sit vertically centred on
  // it.
  const float cap3 = kit_font_metric(dl, 3).cap;

  if (style == ScoreBar::ClockOnly) {
    // A radius of half the 52 px height makes a pill.
    fill_rounded_rect(dl, Rect{cx - 66.0f, 28.0f, 132.0f, 52.0f}, 26.0f, with_alpha(kBackground, 0.5f * a));
    draw_centred(dl, 3, 24.0f, -0.02f, cx, 54.0f + 0.5f * 24.0f * cap3, clock,
                 with_alpha(warn ? kAccent : kTextPrimary, 0.85f * a));
    return;
  }

  const Rect card{cx - 290.0f, 28.0f, 580.0f, 68.0f};
  fill_rounded_rect(dl, card, 34.0f, with_alpha(kBackground, 0.62f * a));
  stroke_rounded_rect(dl, card, 34.0f, with_alpha(kWhite, 0.12f * a));
  draw_centred(dl, 3, 30.0f, -0.02f, cx, 62.0f + 0.5f * 30.0f * cap3, clock, with_alpha(warn ? kAccent : kTextPrimary, a));

  // Left column: the score, and the pace against the personal best.
  const float left = cx - 256.0f;
  draw_text(dl, 0, 13.5f, -0.005f, left, 56.0f, "Score", with_alpha(kTextSecondary, a));
  const float score_w =
      draw_text_tabular(dl, 1, 20.0f, -0.02f, left, 81.0f, format_int_grouped(d.score), with_alpha(kTextPrimary, a));
  // Pace appears only while running, with a positive personal best, after the first 4 s.
  if (d.phase == RunPhase::Running && d.personal_best && *d.personal_best > 0 && d.clock > 4.0f) {
    // The expected score is PB × elapsed share, capped at 1. PB 12000 at 15 of 60 s expects 3000;
    // a score of 3400 shows "+400 PB pace".
    const double share = std::fmin(static_cast<double>(d.clock) / static_cast<double>(time), 1.0);
    const auto expected = saturate_cast<std::int64_t>(static_cast<double>(*d.personal_best) * share);
    const std::int64_t diff = saturating_sub(d.score, expected);
    // Only a non-negative difference gets a "+".
    std::string pace = diff < 0 ? "" : "+";
    pace += format_int_grouped(diff);
    pace += " PB pace";
    const float p = clamp01(animate(anims, "gs#pace", 1.0f, dt, 120.0f, 20.0f));
    draw_text_tabular(dl, 0, 12.5f, -0.005f, left + score_w + 10.0f, 80.0f, pace,
                      with_alpha(diff < 0 ? kTextMuted : kPaceGreen, p * a));
  }

  // Right column: accuracy, or time on target.
  const float right = cx + 256.0f;
  draw_caption_right(dl, right, 56.0f, d.def.mode == Mode::Track ? "On target" : "Accuracy",
                     with_alpha(kTextSecondary, a));
  const std::string ratio = hud_ratio_text(d);
  // Right-aligned: starts one measured width left of the column's edge.
  draw_text_tabular(dl, 1, 20.0f, -0.02f, right - measure_text_tabular(dl, 1, 20.0f, -0.02f, ratio), 81.0f, ratio,
                    with_alpha(kTextPrimary, a));

  // The time bar shrinks toward the left as the run goes on.
  const float q = d.phase == RunPhase::Running ? clamp01(d.clock / time) : 0.0f;
  fill_rounded_rect(dl, Rect{left, 108.0f, 512.0f, 2.0f}, 1.0f, with_alpha(kWhite, 0.07f * a));
  // Half the run gone leaves 256 px.
  const float bar = (1.0f - q) * 512.0f;
  // The radius never exceeds half the bar's width, so a nearly empty bar stays a valid shape.
  fill_rounded_rect(dl, Rect{left, 108.0f, bar, 2.0f}, std::fmin(bar / 2.0f, 1.0f),
                    with_alpha(kAccent, std::fmin(0.9f * a, 1.0f)));

  // The drill's name under the bar, no wider than it; a long one ends in "...".
  draw_centred(dl, 0, 13.5f, -0.005f, cx, 138.0f, fit_text_ellipsis(dl, 0, 13.5f, -0.005f, d.def.name, 512.0f),
               with_alpha(kTextSecondary, a));
}

// ---------------------------------------------------------------- [SECTION] countdown

void draw_countdown(const Drill& d, DrawList& dl, float w, float h) {
  // The dial sits at 78% of the height: 1.56 × 540 = 842.4 px in a 1080 px window.
  const float cx = w / 2.0f, y = 1.56f * (h / 2.0f);
  const float r = std::fmax(kCountdownSeconds - d.clock, 0.0f);
  const float n = std::ceil(r);
  // u is the part of the current second left. r = 2.3 gives n = 3 and u = 0.3, so the arc sweeps
  // 0.3 of a turn from the top. r = 0 gives u = 1.
  const float u = r - (n - 1.0f);

  push_rounded_rect(dl, Rect{cx - 96.0f, y - 88.0f, 192.0f, 176.0f}, 88.0f, with_alpha(kBackground, 0.65f), 50.0f);
  draw_arc(dl, cx, y, 56.0f, 3.0f, -kPi / 2.0f, u * 2.0f * kPi, with_alpha(kAccent, 0.9f));
  stroke_rounded_rect(dl, Rect{cx - 56.5f, y - 56.5f, 113.0f, 113.0f}, 56.5f, with_alpha(kWhite, 0.12f));
  // Never below 1, so the last instant still shows "1".
  const std::string number = std::to_string(std::max(saturate_cast<std::int64_t>(n), std::int64_t{1}));
  draw_centred_tabular(dl, 1, 64.0f, -0.05f, cx, y + 0.5f * 64.0f * kit_font_metric(dl, 1).cap, number, kTextPrimary);

  draw_centred(dl, 0, 13.5f, -0.005f, cx, y + 92.0f, countdown_hint(d.def), kTextMuted);
  const std::string movement = countdown_movement_line(d.def);
  if (!movement.empty()) draw_centred(dl, 0, 13.5f, -0.005f, cx, y + 116.0f, movement, kTextMuted);
  // Moves up to the movement line's place when there is no movement line.
  draw_centred(dl, 0, 13.5f, -0.005f, cx, y + (movement.empty() ? 116.0f : 140.0f), "Esc to leave", kTextSecondary);
}

}  // namespace kavix
