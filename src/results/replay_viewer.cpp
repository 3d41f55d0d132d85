// The replay viewer.
//
// Index: playback | plot | figures | controls | the viewer.
#include "results/replay_viewer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "drill/replay_analyses.h"
#include "kit/colors.h"
#include "kit/crosshair.h"
#include "kit/labels.h"
#include "kit/line.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/text_wrap.h"
#include "kit/widget_behaviour.h"
#include "kit/widgets.h"
#include "results/results_stats.h"

namespace kavix {
namespace {

constexpr float kSpeeds[3] = {0.25f, 0.5f, 1.0f};
constexpr float kEndHold = 0.9f;   // s the end holds before the replay loops
constexpr float kTrail = 1.2f;     // s of aim the trail shows
constexpr float kShotFade = 2.6f;  // s a shot's ring, cross and label fade over

// Converts 0–255 channels to 0–1 at compile time. Alpha is always 1; every use reapplies opacity
// through with_alpha.
constexpr Color rgb255(float r, float g, float b) { return Color{r / 255, g / 255, b / 255, 1}; }
constexpr Color kGreen = rgb255(62, 224, 160);
constexpr Color kFlickBlue = rgb255(76, 190, 255);
constexpr Color kHitRing = rgb255(168, 228, 255);
constexpr Color kLabelOrange = rgb255(255, 170, 120);
constexpr Color kLiveTarget = rgb255(255, 138, 74);
constexpr Color kGreyTarget = rgb255(138, 143, 153);
constexpr Color kPanelBlue = rgb255(106, 168, 255);
constexpr Color kGlowBlue = rgb255(47, 125, 214);
constexpr Color kBackdrop{0.03f, 0.033f, 0.04f, 1};
constexpr Color kPlotFill{0.055f, 0.059f, 0.071f, 1};

// Index of the last frame whose time is at most t; 0 when none is.
std::size_t frame_at(const std::vector<ReplayFrame>& frames, float t) {
  // upper_bound with `v < f.time` finds the first frame later than t, so the frames must be in
  // ascending time order. Example: times 0, 0.1, 0.2 and t = 0.15 give n = 2, so frame 1 is
  // returned. A t before the first frame gives n = 0 and still returns frame 0, so something is
  // always shown.
  const auto it =
      std::upper_bound(frames.begin(), frames.end(), t, [](float v, const ReplayFrame& f) { return v < f.time; });
  const auto n = static_cast<std::size_t>(it - frames.begin());
  return n > 0 ? n - 1 : 0;
}

// Maps yaw and pitch to screen pixels. (centre_yaw, centre_pitch) lands on (cx, cy), and s is
// pixels per angle unit. Pitch is subtracted because screen y grows downward, so a higher pitch
// draws higher. Example: cx = 500, s = 10, yaw = centre_yaw + 2 gives x = 520.
struct Mapping {
  float cx, cy, s, centre_yaw, centre_pitch;
  std::array<float, 2> point(float yaw, float pitch) const {
    return {cx + s * (yaw - centre_yaw), cy - s * (pitch - centre_pitch)};
  }
};

void segment(DrawList& dl, std::array<float, 2> a, std::array<float, 2> b, float width, const Color& c) {
  draw_line(dl, a[0], a[1], b[0], b[1], width, c);
}

// Positive offsets print with a plus sign and "over". Zero and negative offsets print as a
// magnitude with "short": 2.0 gives "+2.0° over", -0.4 gives "0.4° short", and 0 gives "0.0°
// short".
std::string offset_label(float offset) {
  std::string text = offset > 0 ? fixed_text(offset, 1, true) : fixed_text(-offset, 1);
  text += offset > 0 ? "° over" : "° short";
  return text;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] playback

float replay_last_time(const Drill& d) { return d.replay_frames.empty() ? 0.0f : d.replay_frames.back().time; }

// Only resuming from a pause at or past the end rewinds; pausing never moves time. Because time
// runs on to last + kEndHold while playing, a replay paused during the end hold also restarts from
// 0.
void toggle_replay_playing(ReplayView& v, float last_time) {
  if (!v.playing && v.time >= last_time) v.time = 0;
  v.playing = !v.playing;
}

// The upper bound is floored at 0 so std::clamp always gets lo ≤ hi. Example: time 1.0 and a skip
// of -2 give 0.
void skip_replay(ReplayView& v, float seconds, float last_time) {
  v.time = std::clamp(v.time + seconds, 0.0f, std::fmax(last_time, 0.0f));
}

// An out-of-range stored index is first treated as 2. Example: from 2, a step of +1 gives 3, which
// is clamped back to 2.
void step_replay_speed(ReplayView& v, int step) {
  const int s = std::clamp(static_cast<int>(std::min<std::size_t>(v.speed, 2)) + step, 0, 2);
  v.speed = static_cast<std::size_t>(s);
}

// ---------------------------------------------------------------- [SECTION] the viewer

PageAction draw_replay_viewer(Drill& d, DrawList& dl, AnimStore& anims, const FrameInput& in, float W, float H,
                              const Settings& settings, float dt) {
  // Without a view or without frames, the view is dropped and nothing is drawn. This also
  // guarantees that frames[f] below has at least one element.
  if (!d.replay_view || d.replay_frames.empty()) {
    d.replay_view.reset();
    return PageAction::None;
  }
  // All edits are made on a copy. The copy is written back at the end unless Back was pressed, so
  // a frame's changes to the playback state commit together.
  ReplayView v = *d.replay_view;
  // Keeps kSpeeds[v.speed] in bounds even if the stored index is larger.
  v.speed = std::min<std::size_t>(v.speed, 2);
  const std::vector<ReplayFrame>& frames = d.replay_frames;
  const float last = replay_last_time(d);
  const float A = clamp01(animate_from(anims, "gs#wv", 0, 1, dt, 150, 20));
  const bool track = d.def.mode == Mode::Track;

  // 1. Playback.
  if (v.playing) {
    // Example: at 0.5× and dt = 1/60, time advances about 0.0083 s per frame. Past `last`,
    // frame_at keeps returning the final frame, so the picture holds until time passes last + 0.9
    // s and jumps to 0.
    v.time += kSpeeds[v.speed] * dt;
    if (v.time > last + kEndHold) v.time = 0;
  }

  // 2. Backdrop.
  push_rounded_rect(dl, Rect{0, 0, W, H}, 0, with_alpha(kBackdrop, 0.95f * A), 0);
  // These guards skip glow discs whose radius would be zero or negative when H is not positive.
  if (0.55f * H > 0)
    push_disc(dl, 0.12f * W, 0.1f * H, 0.55f * H, with_alpha(kGlowBlue, clamp01(0.16f * A)), H / 2);
  if (0.6f * H > 0) push_disc(dl, 0.9f * W, 0.95f * H, 0.6f * H, with_alpha(kAccent, clamp01(0.13f * A)), H / 2);

  // 3. Panel and 4. heading.
  const float pw = std::fmin(W - 160, 1320.0f), ph = std::fmin(H - 120, 860.0f);
  // When A = 0 the panel sits 30 px lower and rises as A reaches 1. pw and ph are capped and leave
  // 80 px and 60 px margins on each side.
  const float x0 = (W - pw) / 2, y0 = (H - ph) / 2 + (1 - A) * 30;
  draw_glow_card(dl, Rect{x0, y0, pw, ph}, kPanelBlue, A);
  // CL and CR are the content edges, 40 px inside the panel; the heading, plot, figures and
  // controls all align to them.
  const float CL = x0 + 40, CR = x0 + pw - 40;
  fill_circle(dl, CL + 4, y0 + 44, 4, with_alpha(kAccent, A));
  // The tag is measured first so the drill name is ellipsised into the width left between CL + 18
  // and CR.
  const float tag_w = measure_text(dl, 0, 13.5f, -0.005f, " · replay");
  draw_text(dl, 0, 13.5f, -0.005f, CL + 18, y0 + 48,
            fit_text_ellipsis(dl, 0, 13.5f, -0.005f, d.def.name, CR - (CL + 18) - tag_w) + " · replay",
            with_alpha(kTextMuted, A));
  draw_text(dl, 1, 38, -0.04f, CL - 2, y0 + 96, "Watch it back", with_alpha(kTextPrimary, A));

  // 5. Plot.
  const Rect plot{CL, y0 + 126, pw - 80, ph - 230};
  fill_bordered_rect(dl, plot, 16, with_alpha(kWhite, 0.07f * A), with_alpha(kPlotFill, A));
  push_clip(dl, Rect{plot.x + 1, plot.y + 1, plot.w - 2, plot.h - 2}, 15);
  const Color grid = with_alpha(kWhite, 0.04f * A);
  // Seven vertical and four horizontal lines split the plot into 8 × 5 cells. They are decoration
  // and are not tied to angle values.
  for (int k = 1; k <= 7; ++k) fill_rounded_rect(dl, Rect{plot.x + static_cast<float>(k) * plot.w / 8, plot.y, 1, plot.h}, 0, grid);
  for (int k = 1; k <= 4; ++k) fill_rounded_rect(dl, Rect{plot.x, plot.y + static_cast<float>(k) * plot.h / 5, plot.w, 1}, 0, grid);

  // 6. The current frame and the mapping.
  const std::size_t f = frame_at(frames, v.time);
  // Everything below ages shots and targets against tf, the shown frame's own time, not v.time.
  // The picture therefore steps from frame to frame.
  const float tf = frames[f].time;
  // s is the smaller of the two axis scales, so v.span fits in both directions. Example: a 1000 ×
  // 600 plot and span 40 × 20 give min(25, 30) = 25. If one span is 0, its term is infinite and
  // fmin picks the other. If both are 0, both fallbacks are infinite and s becomes 1.
  float s = std::fmin(plot.w / v.span[0], plot.h / v.span[1]);
  if (!std::isfinite(s)) s = plot.w / v.span[0];
  if (!std::isfinite(s)) s = 1;
  const Mapping map{plot.x + plot.w / 2, plot.y + plot.h / 2, s, v.centre[0], v.centre[1]};
  auto aim_point = [&](std::size_t k) { return map.point(frames[k].yaw, frames[k].pitch); };

  // 7. Trail.
  std::size_t k0 = f;
  while (k0 > 0 && tf - frames[k0 - 1].time <= kTrail) --k0;
  // k0 walks back to the earliest frame within kTrail of tf. Each segment joins frame k-1 to frame
  // k, so at f = 0 no trail is drawn.
  for (std::size_t k = k0 + 1; k <= f; ++k) {
    Color c = kTextPrimary;
    float width = 1.4f, factor = 1;
    if (track) {
      const std::optional<ReplayTarget> t = tracked_target(frames[k], d.replay_targets);
      // This is the same on-target rule as on_target in results_stats: within the target's radius
      // of its centre, with the boundary counting as on.
      const bool on = t && std::hypot(frames[k].yaw - t->yaw, frames[k].pitch - t->pitch) <= t->radius;
      c = on ? kGreen : kAccent;
      width = 1.8f;
    } else {
      const float speed = replay_aim_speed(frames, k);
      // Slow segments are white, and factor draws them at 60% opacity.
      if (speed > 90) c = kFlickBlue, width = 2.2f;
      else if (speed > 12) c = kAccent, width = 1.6f;
      else c = kWhite, factor = 0.6f;
    }
    // Opacity falls linearly from 0.9 at age 0 to 0.1 at age kTrail, then is scaled by A and
    // factor. Example: age 0.6 s gives 0.9 - 0.4 = 0.5.
    const float alpha = clamp01(std::fmax(0.9f - 0.8f * (tf - frames[k].time) / kTrail, 0.0f) * A) * factor;
    segment(dl, aim_point(k - 1), aim_point(k), width, with_alpha(c, alpha));
  }

  // 8. Targets of the frame.
  const SnapshotRange range = frame_snapshots(frames[f], d.replay_targets);
  for (std::size_t i = range.begin; i < range.end; ++i) {
    const ReplayTarget& t = d.replay_targets[i];
    const auto seen = v.first_seen.find(t.serial);
    // p goes from 0 to 1 over the 0.16 s after the target's first_seen time. A target with no
    // entry counts as seen at 0. Example: seen at 3.0 with tf = 3.08 gives p = 0.5.
    const float p = clamp01((tf - (seen != v.first_seen.end() ? seen->second : 0.0f)) / 0.16f);
    // The radius is at least 3 px, scaled by p plus a sine term that speeds early growth. Example:
    // at p = 0.5, r = 0.5 × 1.18 = 0.59 of full size. It reaches full size at p = 1.
    const float r = std::fmax(t.radius * s, 3.0f) * p * (1 + 0.18f * std::sin(3.14159265f * p));
    const Color c = t.grey != 0 ? kGreyTarget : kLiveTarget;
    const std::array<float, 2> at = map.point(t.yaw, t.pitch);
    // At p = 0, r is 0 and the disc is skipped. The ring needs r > 0.5 px. The 4 px centre mark is
    // always drawn.
    if (r > 0) push_disc(dl, at[0], at[1], r, with_alpha(c, std::fmin(0.22f * A, 1.0f)), 0);
    if (r > 0.5f) push_ring(dl, at[0], at[1], r + 0.8f, 1.6f, with_alpha(c, std::fmin(0.9f * A, 1.0f)));
    fill_rounded_rect(dl, Rect{at[0] - 2, at[1] - 2, 4, 4}, 2, with_alpha(c, std::fmin(0.9f * A, 1.0f)));
  }

  // 9. Shots, and 10. their labels (placed newest first).
  std::uint32_t walked_hits = 0;
  // A pending offset label. fade is the shot's phi, so the label fades with its marker.
  struct Label {
    float x, y, fade;
    std::string text;
  };
  std::vector<Label> labels;
  // The walk stops at the first click later than tf, so clicks must be in ascending time order.
  // walked also indexes v.markers, so marker i belongs to click i.
  std::size_t walked = 0;
  for (; walked < d.clicks.size() && d.clicks[walked].time <= tf; ++walked) {
    const ClickRecord& c = d.clicks[walked];
    // Hits are counted even after their drawing has faded; this count feeds the Hits figure.
    if (c.hit != 0) ++walked_hits;
    const float age = tf - c.time;
    // Shots older than 2.6 s are counted but not drawn. The negated test also skips a NaN age.
    if (!(age < kShotFade)) continue;
    // phi is 1 at the shot and 0 after kShotFade. Example: age 1.3 s gives 0.5.
    const float phi = 1 - age / kShotFade;
    // A hit draws a faint ring around the target at its recorded position. A miss draws an 8 px
    // cross where the view pointed.
    if (c.hit != 0) {
      const std::array<float, 2> at = map.point(c.target_yaw, c.target_pitch);
      push_ring(dl, at[0], at[1], std::fmax(c.target_radius * s, 3.0f) + 0.5f, 1,
                with_alpha(kHitRing, clamp01(0.35f * phi * A)));
    } else {
      const std::array<float, 2> at = map.point(c.view_yaw, c.view_pitch);
      const Color cross = with_alpha(kAccent, clamp01(phi * A));
      draw_line(dl, at[0] - 4, at[1] - 4, at[0] + 4, at[1] + 4, 1.5f, cross);
      draw_line(dl, at[0] - 4, at[1] + 4, at[0] + 4, at[1] - 4, 1.5f, cross);
    }
    if (walked < v.markers.size()) {
      const ShotMarker& m = v.markers[walked];
      // The threshold is the target radius scaled by 57.29578 (180/π) and halved, with a floor of
      // 0.15. Only offsets larger than it get a marker and label.
      const float threshold = std::fmax(c.target_radius * 57.29578f * 0.5f, 0.15f);
      if (m.present != 0 && m.time <= tf && std::fabs(m.offset) > threshold) {
        const std::array<float, 2> at = map.point(m.yaw, m.pitch);
        fill_rounded_rect(dl, Rect{at[0] - 2.5f, at[1] - 2.5f, 5, 5}, 2.5f, with_alpha(kAccent, clamp01(A * phi)));
        // Labels are collected oldest first here and placed newest first below.
        labels.push_back({at[0] + 8, at[1] - 6, phi, offset_label(m.offset)});
      }
    }
  }
  std::vector<std::array<float, 2>> placed;
  // Walking backwards lets newer labels win. A label within 86 px horizontally and 16 px
  // vertically of an already placed one is skipped. Example: with (100, 50) placed, a label at
  // (150, 60) is dropped.
  for (std::size_t i = labels.size(); i-- > 0;) {
    const Label& l = labels[i];
    const bool crowded = std::any_of(placed.begin(), placed.end(), [&](const std::array<float, 2>& p) {
      return std::fabs(p[0] - l.x) < 86 && std::fabs(p[1] - l.y) < 16;
    });
    if (crowded) continue;
    placed.push_back({l.x, l.y});
    draw_text(dl, 2, 11, 0, l.x, l.y, l.text, with_alpha(kLabelOrange, clamp01(l.fade * A)));
  }

  // 11. Crosshair and 12. the shot flash.
  const std::array<float, 2> xh = aim_point(f);
  draw_crosshair(dl, xh[0], xh[1], settings.xhair, kTextPrimary, 0, 0.8f, A);
  // Future clicks have a negative age and are ignored. The break keeps the flash to one ring even
  // when several clicks fall inside 0.12 s.
  for (const ClickRecord& c : d.clicks) {
    const float age = tf - c.time;
    if (age >= 0 && age < 0.12f) {
      push_ring(dl, xh[0], xh[1], 14.75f, 1.5f, with_alpha(kAccent, clamp01(0.8f * A)));
      break;
    }
  }
  pop_clip(dl);

  // 14. Figures, right-aligned from CR leftwards: kills or hits, time, speed, phase.
  const float speed_now = replay_aim_speed(frames, f);
  struct Column {
    const char* label;
    std::string value;
    Color colour;
  };
  // Track drills always show "Track". Otherwise the phase uses the trail's speed thresholds.
  const char* phase = track ? "Track" : speed_now > 90 ? "Flick" : speed_now > 12 ? "Correct" : "Hold";
  const Color phase_colour = track ? kGreen : speed_now > 90 ? kFlickBlue : speed_now > 12 ? kAccent : kTextMuted;
  // Track drills show d.hits for the whole run. Other drills show hits so far against all clicks
  // in the run.
  const Column columns[4] = {
      track ? Column{"Kills", std::to_string(d.hits), kTextPrimary}
            : Column{"Hits", std::to_string(walked_hits) + " / " + std::to_string(d.clicks.size()), kTextPrimary},
      {"Time", fixed_text(tf, 3) + " s", kTextPrimary},
      {"Speed", fixed_text(speed_now, 0) + "°/s", kTextPrimary},
      {"Phase", phase, phase_colour},
  };
  // Columns are laid right to left from CR. Value and label are right-aligned at the same x, and
  // the next column moves left by the wider of their returned widths plus 34 px.
  float right = CR;
  for (const Column& c : columns) {
    // The column colour's own alpha is kept and scaled by A.
    const float vw = draw_text_right(dl, 2, 18, 0, right, y0 + 92, c.value, with_alpha(c.colour, c.colour.a * A));
    const float lw = draw_text_right(dl, 0, 13.5f, -0.005f, right, y0 + 62, c.label, with_alpha(kTextSecondary, A));
    right -= std::fmax(vw, lw) + 34;
  }

  // 15. Controls.
  const float Y = plot.y + plot.h + 52;
  const Interaction play = interact(dl, anims, "gs#wvplay", Rect{CL, Y - 22, 44, 44});
  // The hover spring tints the button toward the accent by up to 30%.
  const float hp = animate(anims, "gs#wvplay", play.hovered ? 1.0f : 0.0f, dt, 260, 18);
  fill_rounded_rect(dl, Rect{CL, Y - 22, 44, 44}, 22, with_alpha(mix_rgb(kTextPrimary, kAccent, 0.3f * hp), A));
  const Color glyph = with_alpha(kBackground, A);
  if (v.playing) {
    fill_rounded_rect(dl, Rect{CL + 16, Y - 7, 4, 14}, 1.5f, glyph);
    fill_rounded_rect(dl, Rect{CL + 24, Y - 7, 4, 14}, 1.5f, glyph);
  } else {
    // The play triangle is built from 14 horizontal 1 px slices whose width peaks mid-height.
    // Example: m = 0 gives 0.5 px, and m = 6 gives about 11.6 px.
    for (int m = 0; m < 14; ++m) {
      const float t = static_cast<float>(m) / 13.0f;
      fill_rounded_rect(dl, Rect{CL + 18, Y - 7 + static_cast<float>(m), (1 - 2 * std::fabs(t - 0.5f)) * 12 + 0.5f, 1.2f},
                        0, glyph);
    }
  }
  // The press is applied after the glyph is drawn, so the icon changes on the next frame.
  if (play.pressed) toggle_replay_playing(v, last);

  const bool back = button(dl, anims, "gs#wvback", Rect{CR - 168, Y - 25, 168, 50}, "Back to results", true, A, dt).clicked;
  draw_tag(dl, CR - 218, Y, "ESC", with_alpha(kTextSecondary, A));

  static constexpr std::string_view kSpeedItems[] = {"0.25x", "0.5x", "1x"};
  float total = 0;
  // Each item is measured at its text width plus 30 px of padding. The speed control then sits 64
  // px left of the 168 px Back button.
  for (const std::string_view item : kSpeedItems) total += measure_text(dl, 0, 13.5f, 0, item) + 30;
  const float speed_x = CR - 168 - 64 - (total + 6);
  segmented_control(dl, anims, "gs#wvspd", speed_x, Y - 20, kSpeedItems, v.speed, A, dt);

  const float BX = CL + 66, BW = std::fmax(speed_x - 30 - BX, 1.0f);
  const Interaction bar = interact(dl, anims, "gs#wvbar", Rect{BX - 8, Y - 16, BW + 16, 32});
  // A drag starts with a press on the bar and continues while the button is held, even outside the
  // bar; releasing ends it. Dragging pauses playback. Example: BX = 100, BW = 400 and the mouse at
  // 300 give 0.5 × last.
  if (bar.pressed) v.dragging = true;
  if (!in.held) v.dragging = false;
  if (in.held && v.dragging) {
    v.time = clamp01((in.mouse[0] - BX) / BW) * last;
    v.playing = false;
  }
  fill_rounded_rect(dl, Rect{BX, Y - 2, BW, 4}, 2, with_alpha(kWhite, 0.12f * A));
  // The 0.001 floor avoids dividing by zero when the only frame is at time 0.
  const float fill = clamp01(v.time / std::fmax(last, 0.001f)) * BW;
  // The corner radius is capped at half the fill so a short fill still rounds.
  if (fill > 0) fill_rounded_rect(dl, Rect{BX, Y - 2, fill, 4}, std::fmin(2.0f, fill / 2), with_alpha(kAccent, A));
  // The knob radius grows from 7 to 9 px while the bar is hovered or dragged.
  const float knob = animate(anims, "gs#wvknob", v.dragging || bar.hovered ? 1.0f : 0.0f, dt, 260, 18);
  fill_circle(dl, BX + fill, Y, 2 * knob + 7, with_alpha(kTextPrimary, A));
  draw_text(dl, 0, 12.5f, -0.005f, BX, Y + 34, "Space pauses. Left and right skip 2 seconds, up and down change speed.",
            with_alpha(kTextSecondary, A));
  // Each click gets a 1 px tick at its time: misses in the accent colour, hits muted.
  for (const ClickRecord& c : d.clicks) {
    const float x = BX + clamp01(c.time / std::fmax(last, 0.001f)) * BW - 0.5f;
    fill_rounded_rect(dl, Rect{x, Y + 8, 1, 5}, 0, with_alpha(c.hit != 0 ? kTextMuted : kAccent, clamp01(0.7f * A)));
  }

  // 16. Back closes the view; otherwise the playback state is kept.
  if (back) d.replay_view.reset();
  else *d.replay_view = std::move(v);
  return PageAction::None;
}

}  // namespace kavix
