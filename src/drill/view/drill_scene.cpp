// Index: colours | room lines | targets | cover walls | score marks | render_drill_scene | draw_drill_view
#include "drill/view/drill_scene.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <numeric>
#include <string>

#include "base/angles.h"
#include "drill/run_params.h"
#include "drill/view/room_geometry.h"
#include "kit/colors.h"
#include "kit/crosshair.h"
#include "kit/lit_ball.h"
#include "kit/profiler.h"
#include "kit/shapes.h"
#include "kit/text.h"

namespace kavix {
namespace {

constexpr float kSpotNear = 0.3f;    // the spawn-area spotlight is dropped at or below this depth
constexpr float kTargetNear = 0.2f;  // targets, their shadows and score marks
constexpr float kLineNear = 0.08f;   // room line pieces are cut here
constexpr float kRoomFront = -3.0f;  // the room's front edge, z
// Decoys and targets not yet shown as armed are drawn in this grey.
constexpr Color kGrey{138.0f / 255.0f, 143.0f / 255.0f, 153.0f / 255.0f, 1.0f};
// Negative score numbers are drawn in this colour.
constexpr Color kNegativePoints{255.0f / 255.0f, 79.0f / 255.0f, 90.0f / 255.0f, 1.0f};

// Entry 0 is never read, because choice 0 takes the drill's own colour.
constexpr std::uint32_t kTargetPresets[8] = {0, 0xff6a1a, 0xff3b4a, 0xffd23c, 0x3cff7a, 0x2ee6ff, 0xff4fd8, 0xf2f2f4};
// Indexed by settings.crosshair, clamped to 7.
constexpr std::uint32_t kCrosshairColours[8] = {0xf5f5f7, 0x4cff7a, 0x4cbeff, 0xffe14c,
                                                0xff4fd8, 0x00f0ff, 0xff4f5a, 0xff9a3c};

// This factor scales the cover walls' brightness for each room setting. An unlisted value falls
// back to 1.
float room_brightness(RoomLight room) {
  switch (room) {
    case RoomLight::Dark: return 0.75f;
    case RoomLight::Lit: return 1.0f;
    case RoomLight::Bright: return 1.55f;
  }
  return 1.0f;
}

// The disc is a square whose corner radii all equal its half side.
void push_soft_disc(DrawList& dl, float px, float py, float r, const Color& c, float blur) {
  const float radii[4] = {r, r, r, r};
  push_rect(dl, Rect{px - r, py - r, 2 * r, 2 * r}, radii, c, blur, 0.0f);
}

Vec3 normalised(const Vec3& v) {
  // The length floor keeps a zero vector from dividing by zero.
  const float len = std::fmax(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 0.000001f);
  return {v[0] / len, v[1] / len, v[2] / len};
}

// ---------------------------------------------------------------- [SECTION] room lines

// Positions from `from` every `step` metres (more widely spaced when that would pass
// kMaxRoomLines), then `last` itself.
std::vector<float> stepped_positions(float from, float last, float step) {
  const float span = last - from;
  // Spacing is widened so there are at most kMaxRoomLines intervals. For example, from -3 to 10
  // with step 1.5 (and kMaxRoomLines at least 9) gives 8 steps: -3, -1.5, … 9, then 10.
  const float spacing = std::fmax(step, span / static_cast<float>(kMaxRoomLines));
  const float count = std::trunc(span / spacing);
  // With no span, the list is just from and last.
  const int m = count > 0 ? static_cast<int>(std::fmin(count, static_cast<float>(kMaxRoomLines))) : 0;
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(m) + 2);
  for (int j = 0; j <= m; ++j) out.push_back(from + spacing * static_cast<float>(j));
  out.push_back(last);
  return out;
}

void draw_room_lines(const SegmentContext& ctx, DrawList& dl, const RoomSize& room, float back) {
  // Floor lines are drawn stronger (0.075) than ceiling lines (0.035).
  const float w = room.half_width, f = room.floor, c = room.ceiling, b = back;
  const RoomLines l = room_lines(w, f, c, b);
  // The floor and ceiling get lines running in depth at each x and lines running across at each z.
  for (const float x : l.xs) {
    project_segment(ctx, dl, {x, f, kRoomFront}, {x, f, b}, 0.075f);
    project_segment(ctx, dl, {x, c, kRoomFront}, {x, c, b}, 0.035f);
  }
  for (const float z : l.zs) {
    project_segment(ctx, dl, {-w, f, z}, {w, f, z}, 0.075f);
    project_segment(ctx, dl, {-w, c, z}, {w, c, z}, 0.035f);
  }
  // The back wall gets a grid of verticals and horizontals. Each side wall gets verticals at each
  // z and horizontals at each y.
  for (const float x : l.xs) project_segment(ctx, dl, {x, f, b}, {x, c, b}, 0.06f);
  for (const float y : l.ys) project_segment(ctx, dl, {-w, y, b}, {w, y, b}, 0.06f);
  for (const float s : {-w, w}) {
    for (const float z : l.zs) project_segment(ctx, dl, {s, f, z}, {s, c, z}, 0.045f);
    for (const float y : l.ys) project_segment(ctx, dl, {s, y, kRoomFront}, {s, y, b}, 0.045f);
  }
  // The back wall's outline and the floor's side edges are drawn strongest, at 0.14.
  project_segment(ctx, dl, {-w, f, b}, {w, f, b}, 0.14f);
  project_segment(ctx, dl, {-w, c, b}, {w, c, b}, 0.14f);
  project_segment(ctx, dl, {-w, f, b}, {-w, c, b}, 0.14f);
  project_segment(ctx, dl, {w, f, b}, {w, c, b}, 0.14f);
  project_segment(ctx, dl, {-w, f, kRoomFront}, {-w, f, b}, 0.14f);
  project_segment(ctx, dl, {w, f, kRoomFront}, {w, f, b}, 0.14f);
}

// ---------------------------------------------------------------- [SECTION] targets

bool shows_grey(const Drill& d, const Target& t, const Settings& settings) {
  if (t.decoy) return true;
  if (!t.armed && d.def.cue != Cue::None) return true;
  // Armed targets of a sound-cue drill stay grey while sound is on.
  return t.armed && d.def.cue == Cue::Sound && settings.sound;
}

void draw_targets(const Drill& d, DrawList& dl, const ViewCamera& cam, const ViewScreen& scr, const RunParams& p,
                  const RoomSize& room, float back, const Color& target, const Settings& settings) {
  // Farthest first; equal depths keep spawn order.
  thread_local std::vector<std::size_t> order;
  // The vector persists per thread, so its capacity carries over between calls.
  order.resize(d.targets.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // strong_order gives a total order on depths (NaN included). Comparing b to a sorts far to
    // near, and stable_sort keeps spawn order among equal depths.
    return std::strong_order(d.targets[b].z, d.targets[a].z) < 0;
  });
  const Vec3 lamp = room_light(d.def);
  const Vec3 lamp_view = to_view(cam, lamp);
  // During the countdown the targets and their shadows are dimmed to 0.55.
  const float k = d.phase == RunPhase::Countdown ? 0.55f : 1.0f;
  const float size = p.size;
  for (const std::size_t i : order) {
    const Target& t = d.targets[i];
    // Targets that have not yet appeared are skipped. The negated test below also skips NaN
    // depths.
    if (t.appear_at > d.world_time) continue;
    const Vec3 v = to_view(cam, {t.x, t.y, t.z});
    if (!(v[2] > kTargetNear)) continue;
    const auto s = project_view(scr, v);

    const float age = d.world_time - t.armed_at;
    // This is a damped spring: 0 at age 0, an overshoot to about 1.11 near age 0.157 (where cos =
    // -1), then a settle at 1. The result is capped at 1.15.
    const float pop = age < 0 ? 0.0f : std::clamp(1.0f - std::exp(-14.0f * age) * std::cos(20.0f * age), 0.0f, 1.15f);
    // Shrink drills scale the target linearly from 1 at arm_time to 0 after p.shrink seconds.
    const float life = p.shrink > 0 ? std::clamp(1.0f - (d.world_time - t.arm_time) / p.shrink, 0.0f, 1.0f) : 1.0f;
    const float scale = pop * life;

    // Its shadow on the back wall, cast from the lamp.
    const float n = (back - lamp[2]) / (t.z - lamp[2]);
    const float yb = lamp[1] + (t.y - lamp[1]) * n;
    // The shadow is drawn only when it falls above the floor by more than half a target size.
    if (std::isfinite(n) && yb > room.floor + size / 2.0f) {
      const Vec3 sv = to_view(cam, {t.x * n, yb, back});
      if (sv[2] > kTargetNear) {
        const auto sp = project_view(scr, sv);
        // The shadow grows with n, capped at 1.8 times the target's projected size.
        draw_ball_shadow(dl, sp[0], sp[1], std::fmin(n, 1.8f) * scr.focal * size / sv[2] * scale, 0.5f * k);
      }
    }

    const Color colour = shows_grey(d, t, settings) ? kGrey : target;
    // The projected radius is focal × size / depth, times the pop and shrink scale.
    const float r = scr.focal * size / v[2] * scale;
    // Light and eye directions are taken in view space at the ball's centre for shading.
    const Vec3 light = normalised({lamp_view[0] - v[0], lamp_view[1] - v[1], lamp_view[2] - v[2]});
    const Vec3 view = normalised({-v[0], -v[1], -v[2]});
    draw_lit_ball(dl, s[0], s[1], r, with_alpha(colour, 1.0f), k, t.highlight, light, view);

    // Track drills show a health arc only once a target is damaged. It starts at the top (-π/2)
    // and sweeps hp/p.hp of a turn.
    if (d.def.mode == Mode::Track && p.hp > 0 && t.hp < p.hp) {
      draw_arc(dl, s[0], s[1], r + 7.0f, 2.5f, -kPi / 2.0f, 2.0f * kPi * std::clamp(t.hp / p.hp, 0.0f, 1.0f),
               Color{0.961f, 0.961f, 0.969f, 0.85f});
    }
  }
}

// ---------------------------------------------------------------- [SECTION] score marks

void draw_marks(const Drill& d, DrawList& dl, const ViewCamera& cam, const ViewScreen& scr, float size,
                const Color& target, const Settings& settings) {
  for (const ShotMark& m : d.marks) {
    const Vec3 v = to_view(cam, m.position);
    // Marks behind the near limit are skipped.
    if (!(v[2] > kTargetNear)) continue;
    const auto s = project_view(scr, v);
    const float age = d.world_time - m.time;
    Color c = target;
    float j = 1.0f;
    // Penalty marks carry their own colour, and its fourth channel is used as the burst intensity
    // j.
    if (m.kind == MarkKind::Penalty) {
      c = Color{m.colour[0], m.colour[1], m.colour[2], 1.0f};
      j = m.colour[3];
    }
    // u runs 0 to 1 over 0.32 s, and e is the ease-out 1 - (1-u)³. For example, u = 0.5 gives l =
    // 0.5 and e = 0.875.
    const float u = std::fmin(age / 0.32f, 1.0f), l = 1.0f - u, e = 1.0f - l * l * l;
    const float rpx = scr.focal * size / v[2];
    if (settings.look.show_kill_burst && u < 1.0f) {
      // The ring grows from 0.9 to 1.8 projected radii while its width w shrinks from 3 to 0.5 px.
      const float q = (0.9f * e + 0.9f) * rpx;
      if (q > 0.5f) {
        const float w = 2.5f * l + 0.5f;
        const float outer = q + w / 2.0f;
        const float radii[4] = {outer, outer, outer, outer};
        push_rect(dl, Rect{s[0] - outer, s[1] - outer, 2 * outer, 2 * outer}, radii,
                  with_alpha(c, j * std::clamp(0.9f * l, 0.0f, 1.0f)), -w, 0.0f);
      }
      if (l > 0) {
        // The factor j + 0.45(1-j) keeps sparks visible at low intensity: j = 0 still gives 0.45.
        const Color spark = with_alpha(mix_rgb(c, kTextPrimary, 0.45f), std::clamp(l, 0.0f, 1.0f) * (j + 0.45f * (1 - j)));
        for (int i = 0; i < 8; ++i) {
          // Eight sparks sit 45° apart, rotated by 3 × the mark's time so marks differ.
          const float a = static_cast<float>(i) * kPi / 4.0f + 3.0f * m.time;
          const float reach = (1.6f * e + 0.7f) * rpx;
          push_soft_disc(dl, s[0] + std::cos(a) * reach, s[1] + std::sin(a) * reach, 2.6f * l, spark, 0.0f);
        }
      }
    }
    if (settings.look.show_score_numbers) {
      // Only non-negative points get a "+"; to_string supplies the minus sign.
      std::string text = m.points >= 0 ? "+" : "";
      text += std::to_string(m.points);
      // The number fades out over 0.7 s while rising up to 34 px with e.
      const Color tc = with_alpha(m.points >= 0 ? kTextPrimary : kNegativePoints, std::clamp(1.0f - age / 0.7f, 0.0f, 1.0f));
      const float tw = measure_text(dl, 3, 15.0f, 0.02f, text);
      draw_text(dl, 3, 15.0f, 0.02f, s[0] - tw / 2.0f, s[1] - rpx - 10.0f - 34.0f * e, text, tc);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] colours

std::uint32_t target_colour_rgb(const Settings& settings, const DrillDef& def) {
  // The choice is clamped to 7. Choice 0 takes the drill's colour, masked to 24 bits.
  const std::size_t i = std::min<std::size_t>(settings.look.target_colour_choice, 7);
  return i == 0 ? (def.color & 0xffffffu) : kTargetPresets[i];
}

Color rgb_colour(std::uint32_t rgb, float alpha) {
  // Unpacks 0xRRGGBB into channels from 0 to 1.
  return Color{static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
               static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}

Color crosshair_colour(const Settings& settings) {
  return rgb_colour(kCrosshairColours[std::min<std::size_t>(settings.crosshair, 7)]);
}

// ---------------------------------------------------------------- [SECTION] room lines (public)

RoomLines room_lines(float half_width, float floor, float ceiling, float back) {
  RoomLines l;
  // Columns are about 1.5 m apart, rounded and capped. For example, half_width 4 gives 5
  // intervals: -4, -2.4, -0.8, 0.8, 2.4, 4. A count of 0 yields only -half_width.
  const float across = std::round(2.0f * half_width / 1.5f);
  const int n = across > 0 ? static_cast<int>(std::fmin(across, static_cast<float>(kMaxRoomLines))) : 0;
  l.xs.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i)
    l.xs.push_back(n == 0 ? -half_width : -half_width + 2.0f * half_width * static_cast<float>(i) / static_cast<float>(n));
  l.zs = stepped_positions(kRoomFront, back, 1.5f);
  l.ys = stepped_positions(floor, ceiling, 1.2f);
  return l;
}

void project_segment(const SegmentContext& ctx, DrawList& dl, const Vec3& p0, const Vec3& p1, float opacity) {
  const Vec3 d = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Segments are cut into pieces of at most 1.6 m, capped at kMaxLinePieces, so each piece can
  // fade and clip on its own.
  const float pieces = std::ceil(length / 1.6f);
  const int n = pieces > 1 ? static_cast<int>(std::fmin(pieces, static_cast<float>(kMaxLinePieces))) : 1;
  // The camera transform is affine, so the pieces' ends are interpolated in view space.
  const Vec3 v0 = to_view(ctx.cam, p0), v1 = to_view(ctx.cam, p1);
  // The fade scale grows with the room's depth.
  const float fade_span = 1.6f * ctx.back;
  static constexpr float kRadii[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  for (int i = 0; i < n; ++i) {
    const float t0 = static_cast<float>(i) / static_cast<float>(n), t1 = static_cast<float>(i + 1) / static_cast<float>(n);
    Vec3 a = {v0[0] + (v1[0] - v0[0]) * t0, v0[1] + (v1[1] - v0[1]) * t0, v0[2] + (v1[2] - v0[2]) * t0};
    Vec3 b = {v0[0] + (v1[0] - v0[0]) * t1, v0[1] + (v1[1] - v0[1]) * t1, v0[2] + (v1[2] - v0[2]) * t1};
    // Pieces wholly in front of the near limit are dropped.
    if (a[2] < kLineNear && b[2] < kLineNear) continue;
    if (!(a[2] >= kLineNear && b[2] >= kLineNear)) {
      // Cut the end behind the limit at depth 0.08.
      Vec3& near_end = a[2] < kLineNear ? a : b;
      const Vec3& start = a;
      // tc is the fraction from a toward b where depth reaches the limit. Only the end in front of
      // the limit is moved there.
      const float tc = (kLineNear - a[2]) / (b[2] - a[2]);
      near_end = {start[0] + (b[0] - start[0]) * tc, start[1] + (b[1] - start[1]) * tc, kLineNear};
    }
    const auto sa = project_view(ctx.screen, a), sb = project_view(ctx.screen, b);
    const float dx = sb[0] - sa[0], dy = sb[1] - sa[1];
    const float len = std::fmax(std::hypot(dx, dy), 0.01f);
    const float tm = (t0 + t1) / 2.0f;
    // The fade uses the world-space midpoint's distance from the world origin. At distance 0 it is
    // 1; from 1.1 × fade_span on it stays at 0.25.
    const Vec3 m = {p0[0] + d[0] * tm, p0[1] + d[1] * tm, p0[2] + d[2] * tm};
    const float dist = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    const float fade = std::clamp(1.35f - dist / fade_span, 0.25f, 1.0f);
    // Each piece is a 1 px high rectangle centred between its projected ends and rotated to their
    // angle.
    push_rect(dl, Rect{(sa[0] + sb[0]) / 2.0f - len / 2.0f, (sa[1] + sb[1]) / 2.0f - 0.5f, len, 1.0f}, kRadii,
              Color{1, 1, 1, fade * opacity}, 0.0f, std::atan2(dy, dx));
  }
}

// ---------------------------------------------------------------- [SECTION] render_drill_scene

void render_drill_scene(Drill& d, DrawList& dl, const ViewScreen& scr, const Settings& settings) {
  // The drawing order is painter's order: spotlight, lit surfaces, lines, targets, then cover
  // walls over the targets, then marks on top of everything.
  const RunParams p = run_params(d.def);
  const ViewCamera cam = view_camera(d);
  const float focal = scr.focal;
  const std::uint32_t target_rgb = target_colour_rgb(settings, d.def);
  const Color target = rgb_colour(target_rgb);

  // 1. The spawn area's spotlight on the back wall.
  const Vec3 g = to_view(cam, {0.0f, p.height, p.distance + 1.2f});
  // The spotlight is drawn only when its centre lies beyond 0.3 in depth.
  if (g[2] > kSpotNear) {
    // The glow covers the spawn area plus 2.6 m. A second, target-tinted disc sits 0.9 radii
    // lower.
    const float rho = focal * (std::fmax(p.hx, p.hy) + 2.6f) / g[2];
    const auto s = project_view(scr, g);
    if (rho > 0) push_soft_disc(dl, s[0], s[1], rho, Color{1, 1, 1, 0.035f}, 0.8f * rho);
    if (0.9f * rho > 0) push_soft_disc(dl, s[0], s[1] + 0.9f * rho, 0.9f * rho, with_alpha(target, 0.025f), 0.7f * rho);
  }

  // 2. The room's size.
  const RoomSize room = room_bounds(d.def);
  const float back = p.distance + 1.2f;

  // 3. The lit surfaces.
  if (settings.look.room != RoomLight::Dark) {
    const RoomBox box{-room.half_width, room.half_width, room.floor, room.ceiling, kRoomFront, back};
    const float brightness = settings.look.room == RoomLight::Bright ? 1.55f : 1.0f;
    profiled_room_fill(dl, [&] { room_fill(d, dl, scr, box, brightness, target_rgb); });
  }

  // 4. The room's lines.
  draw_room_lines(SegmentContext{cam, scr, back}, dl, room, back);

  // 5. Targets.
  draw_targets(d, dl, cam, scr, p, room, back, target, settings);

  // 6. Cover walls.
  if (d.def.cover) {
    const float beta = room_brightness(settings.look.room);
    profiled_wall_slab(dl, [&] {
      // There is one slab per side (-1 and +1), kCoverInset in front of the targets' depth, drawn
      // after the targets so it hides those behind it.
      wall_slab(d, dl, scr, -1.0f, p.cover_half, room.floor, room.ceiling, p.distance - kCoverInset, beta);
      wall_slab(d, dl, scr, 1.0f, p.cover_half, room.floor, room.ceiling, p.distance - kCoverInset, beta);
    });
  }

  // 7. Score marks.
  draw_marks(d, dl, cam, scr, p.size, target, settings);
}

// ---------------------------------------------------------------- [SECTION] draw_drill_view

void draw_drill_view(Drill& d, DrawList& dl, const Rect& rect, float radius, const Settings& settings) {
  // The height is floored at 1, so an empty rect does not divide by zero.
  const float fov = screen_fov(settings, rect.w / std::fmax(rect.h, 1.0f));
  const float t = std::tan(fov * kPi / 180.0f / 2.0f);
  // Negative sizes are clipped to 0 and the radius to at least 0.
  push_clip(dl, Rect{rect.x, rect.y, std::fmax(rect.w, 0.0f), std::fmax(rect.h, 0.0f)}, std::fmax(radius, 0.0f));
  static constexpr float kSquare[4] = {0, 0, 0, 0};
  push_rect(dl, rect, kSquare, kBackground, 0.0f, 0.0f);
  // The focal length in pixels comes from the half width and tan(fov/2), scaled by 1.2. The centre
  // is the rect's middle.
  const ViewScreen screen{.focal = 1.2f * (rect.w / 2.0f) / t,
                          .cx = rect.x + rect.w / 2.0f,
                          .cy = rect.y + rect.h / 2.0f,
                          .left = rect.x,
                          .top = rect.y,
                          .right = rect.x + rect.w,
                          .bottom = rect.y + rect.h};
  render_drill_scene(d, dl, screen, settings);
  // The crosshair sits at the view's centre, scaled by rect height over 1080 with a floor of 0.7.
  draw_crosshair(dl, rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f, settings.xhair, crosshair_colour(settings), 0.0f,
                 std::fmax(rect.h / 1080.0f, 0.7f), 1.0f);
  // This closes the clip opened above, so later drawing is unclipped.
  pop_clip(dl);
}

}  // namespace kavix
