// The customize overlay: how drills look and sound (target colour, room, hit sound, score bar
// and four effects), none of which changes scoring. The left half is a looping miniature drill
// that shows every choice at once; the right half holds the controls; Reset puts the defaults back
// with an undo toast.
//
// Each frame the controls edit a copy of the look; at the frame's end the copy is written back
// (with the process-wide hit-sound choice and rising pitch) only when it differs. A newly picked
// hit sound is played at once, after its choice is set, so the preview uses it.
//
// Index: preview (room, looping scene, score bar) | controls | the overlay.
#include "menu/overlays/customize_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <string_view>

#include "base/grouped_numbers.h"
#include "kit/colors.h"
#include "kit/crosshair.h"
#include "kit/font_metrics.h"
#include "kit/labels.h"
#include "kit/line.h"
#include "kit/lit_ball.h"
#include "kit/shapes.h"
#include "kit/skill_style.h"
#include "kit/text.h"
#include "kit/ui_sound.h"
#include "kit/widget_behaviour.h"
#include "kit/widgets.h"
#include "menu/navigation.h"
#include "menu/overlays/look_choices.h"
#include "menu/overlays/overlay_card.h"
#include "sound/hit_sounds.h"
#include "sound/sound_controls.h"

namespace kavix {

// Splits elapsed time into whole beats of kPreviewHitSeconds and the time into the current beat;
// at 2.5 beats, cycle is 2 and phase is half a beat. Negative time counts as 0, and the second
// fmax keeps rounding from giving a phase below 0.
PreviewBeat customize_preview_beat(float elapsed) {
  PreviewBeat b;
  const float t = std::fmax(elapsed, 0.0f);
  const float cycle = std::floor(t / kPreviewHitSeconds);
  b.cycle = static_cast<std::uint64_t>(cycle);
  b.phase = std::fmax(t - cycle * kPreviewHitSeconds, 0.0f);
  return b;
}

void apply_look(App& app, const LookStyle& look) {
  // An unchanged look returns at once, so no save is requested and the sound settings are left
  // alone.
  if (look == app.settings.look) return;
  app.settings.look = look;
  // The index is capped at 3, the highest hit-sound index draw_choice_rows lets through.
  set_hit_sound_choice(std::min<std::uint32_t>(static_cast<std::uint32_t>(look.hit_sound), 3));
  set_rising_pitch_on(look.rising_pitch);
  app.save_requested = true;
}

namespace {

constexpr Color kPanelFill{0.035f, 0.038f, 0.045f, 1.0f};
constexpr float kPi = std::numbers::pi_v<float>;

float cap_offset(const DrawList& dl, std::uint32_t font, float size) { return kit_font_metric(dl, font).cap * size * 0.5f; }

// Centres text on cx horizontally and its capitals on mid vertically.
void text_centred(DrawList& dl, std::uint32_t font, float size, float tracking, float cx, float mid,
                  std::string_view text, const Color& c) {
  const float w = measure_text(dl, font, size, tracking, text);
  draw_text(dl, font, size, tracking, cx - w / 2, mid + cap_offset(dl, font, size), text, c);
}

// ---------------------------------------------------------------- [SECTION] preview

void draw_room(DrawList& dl, const Rect& p, RoomLight room, float a) {
  // Room brightness: Dark is 0 and draws only the grid lines, Lit is 1 and the third choice 1.55.
  const float k = room == RoomLight::Dark ? 0.0f : room == RoomLight::Lit ? 1.0f : 1.55f;
  // The back wall fills the middle 68% of the width and 60% of the height, starting 10% down; the
  // floor runs from its bottom edge to the panel's.
  const float wx = p.x + 0.16f * p.w, wy = p.y + 0.1f * p.h, ww = 0.68f * p.w, wh = 0.6f * p.h;
  const float bottom = p.y + p.h;
  if (k > 0) {
    // The wall grey is 0.068 when Lit and about 0.105 at the brightest; its blue is 6% higher and
    // the floor is 80% of the wall.
    const float g = 0.068f * k;
    fill_rounded_rect(dl, Rect{wx, wy, ww, wh}, 0, Color{g, g, 1.06f * g, a});
    fill_rounded_rect(dl, Rect{p.x, wy + wh, p.w, bottom - (wy + wh)}, 0, Color{0.8f * g, 0.8f * g, 0.84f * g, a});
    push_disc(dl, wx + ww / 2, wy + 0.3f * wh, 0.4f * ww, with_alpha(kWhite, 0.05f * k * a), 0.3f * ww);
  }
  const Color line = with_alpha(kWhite, 0.06f * a);
  const float centre = p.x + p.w / 2;
  for (int i = 0; i <= 8; ++i) {
    const float x = wx + static_cast<float>(i) * ww / 8;
    fill_rounded_rect(dl, Rect{x - 0.5f, wy, 1, wh}, 0, line);
    draw_line(dl, x, wy + wh, centre + (x - centre) * 2.6f, bottom, 1, line);
  }
  // Six horizontals split the wall into five rows.
  for (int i = 0; i <= 5; ++i) fill_rounded_rect(dl, Rect{wx, wy + static_cast<float>(i) * wh / 5 - 0.5f, ww, 1}, 0, line);
}

// Target positions as fractions of the panel's width and height, used in turn.
constexpr std::array<std::array<float, 2>, 5> kSpots{{{0.36f, 0.34f}, {0.62f, 0.30f}, {0.50f, 0.56f}, {0.70f, 0.58f},
                                                       {0.32f, 0.60f}}};

void draw_scene(const App& app, DrawList& dl, const FrameInput& in, const Rect& p, const LookStyle& look, float a) {
  const float r = 0.045f * p.w;
  const PreviewBeat beat = customize_preview_beat(in.time);
  const float ph = beat.phase;
  // e runs from 0 to 1 over the first 0.32 s of a beat, and ease is its cubic ease-out, fast at
  // first and settling at 1.
  const float e = std::fmin(ph / 0.32f, 1.0f), u = 1 - e, ease = 1 - u * u * u;
  const Color c = target_swatch_colour(look.target_colour_choice);
  // Beat n uses spot n mod 5, so beat 7 hits spot 2.
  auto spot = [&](std::uint64_t k) {
    const auto& s = kSpots[k % kSpots.size()];
    return std::array<float, 2>{p.x + s[0] * p.w, p.y + s[1] * p.h};
  };
  // A spot grows in over 0.15 s two beats before it is hit, waits at full size one beat before,
  // and on its own beat only the effects and the crosshair are drawn there, not the target.
  const auto hit = spot(beat.cycle);
  if (look.show_kill_burst && ph < 0.32f) {
    // The ring widens from 0.9 r to 1.8 r while thinning from 3 to 0.5 px and fading; eight sparks
    // 45° apart fly out from 0.7 r to 2.3 r and shrink to nothing.
    push_ring(dl, hit[0], hit[1], (0.9f + 0.9f * ease) * r, 0.5f + 2.5f * u, with_alpha(c, clamp01(0.9f * u * a)));
    const Color spark = with_alpha(mix_rgb(c, kTextPrimary, 0.45f), clamp01(u * a));
    for (int i = 0; i < 8; ++i) {
      const float ang = static_cast<float>(i) * kPi / 4;
      const float d = (0.7f + 1.6f * ease) * r;
      fill_circle(dl, hit[0] + std::cos(ang) * d, hit[1] + std::sin(ang) * d, 2.4f * u, spark);
    }
  }
  if (look.show_score_numbers && ph < 0.7f) {
    const float w = measure_text(dl, 3, 13, 0.02f, "+100");
    // The +100 rises 26 px and fades out over 0.7 s.
    draw_text(dl, 3, 13, 0.02f, hit[0] - w / 2, hit[1] - r - 8 - 26 * ease, "+100",
              with_alpha(kTextPrimary, clamp01((1 - ph / 0.7f) * a)));
  }
  const auto next = spot(beat.cycle + 1);
  draw_lit_target(dl, next[0], next[1], r, c, a, kPreviewLight);
  const auto growing = spot(beat.cycle + 2);
  draw_lit_target(dl, growing[0], growing[1], std::fmin(ph / 0.15f, 1.0f) * r, c, a, kPreviewLight);
  // The preview uses the player's stored crosshair at 0.8 scale, so crosshair edits show here too.
  draw_crosshair(dl, hit[0], hit[1], app.settings.xhair, crosshair_preset_colour(app.settings.crosshair), 0, 0.8f, a);
  if (look.show_hit_marker && ph < 0.16f) {
    const Color m = with_alpha(kTextPrimary, clamp01((1 - ph / 0.16f) * a));
    // Four short strokes, 7 to 12 px from the centre along each diagonal, form the X and fade over
    // 0.16 s.
    for (const float sx : {-1.0f, 1.0f})
      for (const float sy : {-1.0f, 1.0f})
        draw_line(dl, hit[0] + 7 * sx, hit[1] + 7 * sy, hit[0] + 12 * sx, hit[1] + 12 * sy, 1.6f, m);
  }
}

void draw_score_bar(DrawList& dl, const Rect& p, ScoreBar bar, std::uint64_t cycle, float a) {
  const float cx = p.x + p.w / 2;
  // Any ScoreBar other than Full and ClockOnly draws no bar.
  if (bar == ScoreBar::Full) {
    const Rect pill{cx - 120, p.y + 14, 240, 34};
    fill_rounded_rect(dl, pill, 17, with_alpha(kBackground, 0.7f * a));
    push_rounded_rect(dl, pill, 17, with_alpha(kWhite, 0.12f * a), -1);
    text_centred(dl, 3, 15, -0.02f, cx, p.y + 31, "0:42", with_alpha(kTextPrimary, a));
    // The score climbs 100 per beat from 8400, so beat 3 shows 8700 grouped; capping the beat at
    // 2^30 keeps the product small for any run time.
    const std::string score = format_int_grouped(8400 + 100 * static_cast<std::int64_t>(std::min<std::uint64_t>(cycle, 1u << 30)));
    draw_text(dl, 1, 12.5f, -0.01f, cx - 104, p.y + 31 + cap_offset(dl, 1, 12.5f), score, with_alpha(kTextPrimary, a));
    draw_text_right(dl, 1, 12.5f, -0.01f, cx + 104, p.y + 31 + cap_offset(dl, 1, 12.5f), "86.0%",
                    with_alpha(kTextPrimary, a));
  } else if (bar == ScoreBar::ClockOnly) {
    fill_rounded_rect(dl, Rect{cx - 34, p.y + 14, 68, 28}, 14, with_alpha(kBackground, 0.5f * a));
    text_centred(dl, 3, 13.5f, -0.02f, cx, p.y + 28, "0:42", with_alpha(kTextPrimary, clamp01(0.85f * a)));
  }
}

void draw_preview(const App& app, DrawList& dl, const FrameInput& in, const Rect& p, const LookStyle& look, float a) {
  fill_bordered_rect(dl, p, 18, with_alpha(kWhite, 0.07f * a), with_alpha(kPanelFill, a));
  // The clip, 1 px inside the border with radius 17, keeps the floor lines and bursts inside the
  // rounded panel.
  push_clip(dl, Rect{p.x + 1, p.y + 1, p.w - 2, p.h - 2}, 17);
  draw_room(dl, p, look.room, a);
  draw_scene(app, dl, in, p, look, a);
  draw_score_bar(dl, p, look.score_bar, customize_preview_beat(in.time).cycle, a);
  pop_clip(dl);
}

// ---------------------------------------------------------------- [SECTION] controls

void draw_colour_chips(App& app, DrawList& dl, const FrameInput& in, float c, float right, float y, LookStyle& look,
                       float a) {
  draw_text(dl, 0, 16, -0.01f, c, y + 204 + cap_offset(dl, 0, 16), "Target colour", with_alpha(kTextPrimary, a));
  draw_text_right(dl, 0, 14, -0.01f, right, y + 204 + cap_offset(dl, 0, 14), target_colour_name(look.target_colour_choice),
                  with_alpha(kTextMuted, a));
  static constexpr std::array<std::string_view, 3> kSkills{"Clicking", "Tracking", "Reaction"};
  for (std::uint8_t i = 0; i < kTargetColourCount; ++i) {
    // Chips are 46 px apart, the first 17 px in, and each takes clicks within 20 px of its centre
    // on both axes.
    const float cx = c + 17 + 46 * static_cast<float>(i), cy = y + 240;
    const bool hovered = std::fabs(dl.mouse[0] - cx) <= 20 && std::fabs(dl.mouse[1] - cy) <= 20;
    const std::string n = std::to_string(i);
    const float h = animate(app.anims, "ov#tc" + n, hovered ? 1.0f : 0.0f, in.dt, 260, 18);
    const float s = animate(app.anims, "ov#tcs" + n, look.target_colour_choice == i ? 1.0f : 0.0f, in.dt, 300, 24);
    // Choice 0 is drawn as three dots in the Clicking, Tracking and Reaction skill colours rather
    // than as one swatch.
    if (i == 0) {
      for (std::size_t k = 0; k < kSkills.size(); ++k) {
        const float ang = (-90.0f + 120.0f * static_cast<float>(k)) * kPi / 180.0f;
        const Color sc = skill_color(kSkills[k]);
        fill_circle(dl, cx + 5.5f * std::cos(ang), cy + 5.5f * std::sin(ang), 6, with_alpha(sc, sc.a * a));
      }
    } else {
      fill_circle(dl, cx, cy, 13 + 1.5f * h, with_alpha(target_swatch_colour(i), a));
    }
    if (s > 0.01f) push_ring(dl, cx, cy, 19, 2, with_alpha(kTextPrimary, clamp01(s * a)));
    // A click on a different chip writes it into the copy with a UI click sound; clicking the
    // chosen chip does nothing.
    if (hovered && dl.clicked && look.target_colour_choice != i) {
      play_ui_click();
      look.target_colour_choice = i;
    }
  }
}

// The three choice rows; each segmented control ends at the right edge.
void draw_choice_rows(App& app, DrawList& dl, const FrameInput& in, float c, float right, float y, LookStyle& look,
                      float a) {
  static constexpr std::array<std::string_view, 3> kLabels{"Room", "Hit sound", "Score bar"};
  const std::array<std::span<const std::string_view>, 3> items{kRoomNames, kHitSoundNames, kScoreBarNames};
  std::array<std::size_t, 3> selected{static_cast<std::size_t>(look.room), static_cast<std::size_t>(look.hit_sound),
                                      static_cast<std::size_t>(look.score_bar)};
  for (std::size_t k = 0; k < 3; ++k) {
    const float mid = y + 318 + 46 * static_cast<float>(k);
    const float baseline = mid + cap_offset(dl, 0, 16);
    const float lw = draw_text(dl, 0, 16, -0.01f, c, baseline, kLabels[k], with_alpha(kTextPrimary, a));
    // Estimated width of the control: each item's text plus 28 px, 2 px per gap and 6 px more;
    // placing it at right − total makes it end at the right edge.
    float total = 6 + 2 * static_cast<float>(items[k].size() - 1);
    for (std::string_view item : items[k]) total += measure_text(dl, 0, 13.5f, 0, item) + 28;
    const std::string id = "ov#seg" + std::to_string(k);
    segmented_control(dl, app.anims, id, right - total, mid - 18, items[k], selected[k], a, in.dt);
    label_control(app.anims, id, text_line_box(dl, 0, 16, c, baseline, lw));
  }
  // Indices are capped at each enum's last value before the casts: room 2, hit sound 3, score bar
  // 2.
  look.room = static_cast<RoomLight>(std::min<std::size_t>(selected[0], 2));
  look.hit_sound = static_cast<HitSound>(std::min<std::size_t>(selected[1], 3));
  look.score_bar = static_cast<ScoreBar>(std::min<std::size_t>(selected[2], 2));
}

void draw_effect_rows(App& app, DrawList& dl, const FrameInput& in, float c, float right, float y, LookStyle& look,
                      float a) {
  struct Effect {
    std::string_view label, hint;
    bool LookStyle::*flag;
  };
  static constexpr std::array<Effect, 4> kEffects{{
      {"Kill burst", "Ring and sparks when a target dies", &LookStyle::show_kill_burst},
      {"Score numbers", "The +points that float up", &LookStyle::show_score_numbers},
      {"Hit marker", "The little X on the crosshair", &LookStyle::show_hit_marker},
      {"Rising pitch", "Hit sound climbs as your streak grows", &LookStyle::rising_pitch},
  }};
  for (std::size_t k = 0; k < kEffects.size(); ++k) {
    // Effect rows are 46 px apart starting 468 px below the card top, with the hint 20 px under
    // the name.
    const float base = y + 468 + 46 * static_cast<float>(k);
    const float lw = draw_text(dl, 0, 16, -0.01f, c, base, kEffects[k].label, with_alpha(kTextPrimary, a));
    const float hw = draw_text(dl, 0, 13.5f, -0.01f, c, base + 20, kEffects[k].hint, with_alpha(kTextSecondary, a));
    const std::string id = "ov#fl" + std::to_string(k);
    // The toggle writes through the member pointer into the frame's copy of the look.
    toggle(dl, app.anims, id, right - 46, base + 4, look.*kEffects[k].flag, a, in.dt);
    label_control(app.anims, id, text_line_box(dl, 0, 16, c, base, lw));
    label_control(app.anims, id, text_line_box(dl, 0, 13.5f, c, base + 20, hw));  // the hint under the name
  }
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] the overlay

void draw_customize_overlay(App& app, DrawList& dl, const FrameInput& in) {
  const OverlayCard card =
      begin_overlay_card(app, dl, in, kCustomizeCardSize,
                         {"Customize", "Make drills look how you like.",
                          "None of this changes your score, so play however feels best."});
  const Rect& k = card.rect;
  const float a = card.appear;
  const float right = k.x + k.w - 48;
  // The look at the frame's start: the hit-sound test compares with it and Reset's undo restores
  // it.
  const LookStyle start = app.settings.look;
  LookStyle look = start;

  const float pw = std::round(0.44f * k.w);
  // The preview is 44% of the card width wide and at most 0.82 of that tall, less on a short card:
  // 572 px wide and up to 469 px tall for a 1300 px card.
  const Rect panel{k.x + 48, k.y + 196, pw, std::fmin(k.h - 244, 0.82f * pw)};
  draw_preview(app, dl, in, panel, look, a);

  const float c = panel.x + pw + 56;
  draw_colour_chips(app, dl, in, c, right, k.y, look, a);
  fill_rounded_rect(dl, Rect{c, k.y + 284, right - c, 1}, 0, with_alpha(kWhite, 0.07f * a));
  draw_choice_rows(app, dl, in, c, right, k.y, look, a);
  if (look.hit_sound != start.hit_sound) {
    set_hit_sound_choice(std::min<std::uint32_t>(static_cast<std::uint32_t>(look.hit_sound), 3));
    play_hit_sound(0);
  }
  fill_rounded_rect(dl, Rect{c, k.y + 440, right - c, 1}, 0, with_alpha(kWhite, 0.07f * a));
  draw_effect_rows(app, dl, in, c, right, k.y, look, a);

  const bool done = overlay_done_button(app, dl, in, card, c);
  const bool reset = button(dl, app.anims, "ov#reset", Rect{c + 172, k.y + k.h - 98, 120, 50}, "Reset", true, a, in.dt)
                         .clicked;
  draw_overlay_esc_tag(dl, card, right - 44);
  if (reset) {
    // The undo toast appears only when the look was not already default; it restores the frame's
    // starting look, and any edit made in this same frame is replaced by the defaults.
    if (!(look == LookStyle{})) show_toast_with_undo(app, "Look reset to default.", undo::Look{start});
    look = LookStyle{};
  }
  // Written back before closing, so the last frame's edits and a reset are kept.
  apply_look(app, look);
  if (done || card.escape || card.enter) close_overlay(app);
}

}  // namespace kavix
