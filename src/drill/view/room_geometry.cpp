// Index: bounds and light | lighting terms | cache build | patch drawing | room_fill | wall_slab
#include "drill/view/room_geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/angles.h"
#include "drill/run_params.h"
#include "kit/profiler.h"

namespace kavix {
namespace {

// ---------------------------------------------------------------- [SECTION] lighting terms

constexpr float kRoomNear = 0.35f;   // room patches with a corner nearer than this are dropped
// Near cut for wall_slab's patches. It is lower than kRoomNear (0.35 m), so a cover wall keeps
// drawing until its corners come within 0.1 m of the eye.
constexpr float kSlabNear = 0.1f;    // cover-wall patches
// A merged run is drawn as one rectangle whose thickness is measured once, at the run's middle.
// Near the eye, depth changes fast along the strip, so there draw_room_strip falls back to single
// stops.
constexpr float kMergeNear = 0.4f;   // a run of equal stops merges only when both ends are this deep
// Each slice gives one floor and one ceiling strip, so floor_ceiling holds 2 × 56 = 112 strips:
// floor at even indices, ceiling at odd.
constexpr int kDepthSlices = 56;
// Stops per floor or ceiling strip, cosine-spaced across x.
constexpr int kStopsAcross = 40;
// Height bands per side wall. With at most kMaxSideWallRows rows each, the two walls hold at most
// 2 × 10 × 160 = 3200 tiles.
constexpr int kWallBands = 10;
// 40 bands of 24 evenly spaced stops: at most 960 back-wall patches before merging.
constexpr int kBackBands = 40;
constexpr int kBackStops = 24;

float dot3(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// λ(Q, n): the lamp's light on a surface point Q with normal n.
float light_at(const Vec3& lamp, const Vec3& q, const Vec3& n) {
  // v runs from the surface point to the lamp.
  const Vec3 v = {lamp[0] - q[0], lamp[1] - q[1], lamp[2] - q[2]};
  const float len2 = dot3(v, v);
  const float len = std::sqrt(len2);
  // The cosine between the normal and the direction to the lamp, floored at 0, so a surface facing
  // away from the lamp gets no light.
  const float facing = std::fmax(dot3(n, v) / len, 0.0f);
  // Falls off with squared distance and is capped at 1. Facing the lamp squarely (facing 1): len2
  // = 8 gives 26/26 = 1; len2 = 34 (about 5.8 m) gives 26/52 = 0.5.
  return std::fmin(facing * 26.0f / (len2 + 18.0f), 1.0f);
}

// Darkens patches near an edge of the room. At d = 0 the factor is 0.5, at 0.85 m it is 1 − 0.5/e
// ≈ 0.82, and far from any edge it approaches 1. A negative d counts as 0.
float edge_fade(float d) { return 1.0f - 0.5f * std::exp(-std::fmax(d, 0.0f) / 0.85f); }

// Maps 0 to 0 and 1 to 1, with slope about 1.29 at 0 and 0.5 at 1. Slices are therefore longer
// near the player and shorter toward the back wall; ease(0.5) ≈ 0.60.
float ease(float t) { return 0.5f * t + 0.5f * std::sin(t * kPi / 2.0f); }

struct Tint {
  float r = 0, g = 0, b = 0;  // the target colour's channels over 255
};

// Splits 0xRRGGBB into channels over 255. For example, 0xff8000 gives (1, 0.502, 0).
Tint tint_of(std::uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
          static_cast<float>(rgb & 0xff) / 255.0f};
}

// A grey with blue raised by 6%, plus a light-weighted hint of the target colour. g = 0.1, light
// 1, tint (1, 0, 0) gives (0.122, 0.1, 0.106). Alpha is always 1.
Rgba tinted(float g, float light, const Tint& t) {
  return {g + 0.022f * light * t.r, g + 0.022f * light * t.g, 1.06f * g + 0.022f * light * t.b, 1.0f};
}

// ---------------------------------------------------------------- [SECTION] cache build

int channel_8bit(float c) { return static_cast<int>(std::round(c * 255.0f)); }

// Compares the three channels after rounding to 0..255; alpha is ignored.
bool same_8bit(const Rgba& a, const Rgba& b) {
  return channel_8bit(a[0]) == channel_8bit(b[0]) && channel_8bit(a[1]) == channel_8bit(b[1]) &&
         channel_8bit(a[2]) == channel_8bit(b[2]);
}

// run_end[k] becomes the last index of the run of equal 8-bit colours that starts at k. Colours A
// A B give run_end 1, 1, 2. An empty strip gets an empty run_end.
void fill_run_ends(RoomStrip& s) {
  const std::size_t n = s.stops.size();
  s.run_end.assign(n, 0);
  // Walks backward, so each stop's run end is already known for the next stop.
  for (std::size_t k = n; k-- > 0;) {
    s.run_end[k] = (k + 1 < n && same_8bit(s.stops[k].colour, s.stops[k + 1].colour)) ? s.run_end[k + 1] : k;
  }
}

void build_floor_ceiling(RoomCache& c, const RoomBox& b, float brightness, const Tint& tint, const Vec3& lamp) {
  c.floor_ceiling.reserve(2 * kDepthSlices);
  for (int l = 0; l < kDepthSlices; ++l) {
    // Slice l spans ease(l/56)..ease((l+1)/56) of the room's depth, so neighbouring slices share
    // their edge and the last one ends exactly at z1.
    const float za = b.z0 + (b.z1 - b.z0) * ease(static_cast<float>(l) / kDepthSlices);
    const float zb = b.z0 + (b.z1 - b.z0) * ease(static_cast<float>(l + 1) / kDepthSlices);
    const float zm = (za + zb) / 2.0f;
    // Fades slices near the back wall; both strips of a slice share this factor.
    const float eb = edge_fade(b.z1 - zm);
    RoomStrip floor{.fixed_a = b.y0, .fixed_b = zm, .cross_a = za, .cross_b = zb};
    RoomStrip ceiling{.fixed_a = b.y1, .fixed_b = zm, .cross_a = za, .cross_b = zb};
    floor.stops.reserve(kStopsAcross);
    ceiling.stops.reserve(kStopsAcross);
    // s(0) = 0, s(20) = 0.5, s(40) = 1. Stops are narrow near the side walls, where edge_fade
    // changes fast, and wide in the middle.
    const auto s = [](int j) { return 0.5f - 0.5f * std::cos(kPi * static_cast<float>(j) / kStopsAcross); };
    for (int j = 0; j < kStopsAcross; ++j) {
      // The first and last stops reach 0.6 m past the side walls. xs is clamped back inside, so
      // they are still lit as wall-edge points.
      const float xa = j == 0 ? b.x0 - 0.6f : b.x0 + (b.x1 - b.x0) * s(j);
      const float xb = j == kStopsAcross - 1 ? b.x1 + 0.6f : b.x0 + (b.x1 - b.x0) * s(j + 1);
      const float xs = std::clamp((xa + xb) / 2.0f, b.x0, b.x1);
      const float es = edge_fade(std::fmin(xs - b.x0, b.x1 - xs));
      const float lf = light_at(lamp, {xs, b.y0, zm}, {0, 1, 0});
      // A floor stop always keeps a base of 0.054 × brightness × fades. Brightness 1, lf 0.5 and
      // both fades 1 give 0.129.
      const float gf = (0.15f * lf + 0.054f) * brightness * es * eb;
      floor.stops.push_back({xa, xb, tinted(gf, lf, tint)});
      // The ceiling ignores light_at and uses a Gaussian of horizontal distance to the lamp: h = 1
      // directly at the lamp, and e⁻¹ ≈ 0.37 at √10 ≈ 3.16 m away.
      const float h = std::exp(-((xs - lamp[0]) * (xs - lamp[0]) + (zm - lamp[2]) * (zm - lamp[2])) / 10.0f);
      const float gc = (0.05f * h + 0.04f) * brightness * es * eb;
      // The ceiling is never tinted, only blue-raised like tinted's grey.
      ceiling.stops.push_back({xa, xb, {gc, gc, 1.06f * gc, 1.0f}});
    }
    // Run ends are computed only after every stop is in place, since each one looks at its right
    // neighbour.
    fill_run_ends(floor);
    fill_run_ends(ceiling);
    c.floor_ceiling.push_back(std::move(floor));
    c.floor_ceiling.push_back(std::move(ceiling));
  }
}

void build_side_walls(RoomCache& c, const RoomBox& b, float brightness, const Tint& tint, const Vec3& lamp) {
  // Three rows per metre of depth, capped at kMaxSideWallRows. A depth of 10.4 m gives 31 rows.
  // Any depth under 1/3 m gives 0 rows and no side tiles.
  const float depth_rows = std::trunc(3.0f * (b.z1 - b.z0));
  const int n = depth_rows > 0 ? static_cast<int>(std::fmin(depth_rows, static_cast<float>(kMaxSideWallRows))) : 0;
  c.side_tiles.reserve(static_cast<std::size_t>(2 * kWallBands * n));
  // Each side's wall x and the x of its normal, which points into the room: +1 at x0, −1 at x1.
  const float sides[2][2] = {{b.x0, 1.0f}, {b.x1, -1.0f}};
  for (const auto& side : sides) {
    const float x = side[0];
    const Vec3 normal = {side[1], 0, 0};
    for (int band = 0; band < kWallBands; ++band) {
      const float ya = b.y0 + (b.y1 - b.y0) * static_cast<float>(band) / kWallBands;
      const float yb = b.y0 + (b.y1 - b.y0) * static_cast<float>(band + 1) / kWallBands;
      const float ym = (ya + yb) / 2.0f;
      const float ey = edge_fade(std::fmin(ym - b.y0, b.y1 - ym));
      for (int i = 0; i < n; ++i) {
        const float za = b.z0 + (b.z1 - b.z0) * ease(static_cast<float>(i) / static_cast<float>(n));
        // The last row reaches 0.2 m past the back wall, while zm below is clamped to z1 so its
        // lighting point stays on the wall.
        const float zb = i == n - 1 ? b.z1 + 0.2f
                                    : b.z0 + (b.z1 - b.z0) * ease(static_cast<float>(i + 1) / static_cast<float>(n));
        const float zm = std::fmin((za + zb) / 2.0f, b.z1);
        const float eb = edge_fade(b.z1 - zm);
        const float l = light_at(lamp, {x, ym, zm}, normal);
        const float g = brightness * (0.15f * l + 0.05f) * ey * eb;
        // Pushed side by side, band by band, row by row, matching RoomCache's stated order. The
        // per-frame loop in room_fill relies only on the count.
        c.side_tiles.push_back({x, ym, ya, yb, za, zb, tinted(g, l, tint)});
      }
    }
  }
}

void build_back_wall(RoomCache& c, const RoomBox& b, float brightness, const Tint& tint, const Vec3& lamp) {
  c.back_bands.reserve(kBackBands);
  for (int band = 0; band < kBackBands; ++band) {
    const float ya = b.y0 + (b.y1 - b.y0) * static_cast<float>(band) / kBackBands;
    const float yb = b.y0 + (b.y1 - b.y0) * static_cast<float>(band + 1) / kBackBands;
    const float ym = (ya + yb) / 2.0f;
    const float ey = edge_fade(std::fmin(ym - b.y0, b.y1 - ym));
    // The strip's centre line lies along x at height ym on the back-wall plane z1. The cross line
    // spans the band's heights ya..yb.
    RoomStrip s{.fixed_a = ym, .fixed_b = b.z1, .cross_a = ya, .cross_b = yb};
    s.stops.reserve(kBackStops);
    for (int a = 0; a < kBackStops; ++a) {
      const float xa = b.x0 + (b.x1 - b.x0) * static_cast<float>(a) / kBackStops;
      const float xb = b.x0 + (b.x1 - b.x0) * static_cast<float>(a + 1) / kBackStops;
      const float xm = (xa + xb) / 2.0f;
      const float ex = edge_fade(std::fmin(xm - b.x0, b.x1 - xm));
      // The back wall faces the player, so its normal points toward −z.
      const float l = light_at(lamp, {xm, ym, b.z1}, {0, 0, -1});
      // Its base of 0.068 lifts the back wall slightly above the floor (0.054) and the side walls
      // (0.05) when unlit.
      const float g = (0.15f * l + 0.068f) * brightness * ey * ex;
      s.stops.push_back({xa, xb, tinted(g, l, tint)});
    }
    fill_run_ends(s);
    c.back_bands.push_back(std::move(s));
  }
}

// ---------------------------------------------------------------- [SECTION] patch drawing

// A flat patch given by a centre line p0 → p1 and a cross line q0 → q1, as one rotated rectangle;
// nothing when a corner is nearer than `near`. Its thickness is the cross line's extent across the
// centre line plus 1.2 px, and its length the centre line's plus 1.2 px (stretch: plus up to 24 px
// at the far end instead, so side-wall tiles meet without seams). Nothing either when the rectangle
// lies wholly outside the screen's view.
void draw_patch(const ViewCamera& cam, const ViewScreen& scr, DrawList& dl, const Vec3& p0, const Vec3& p1,
                const Vec3& q0, const Vec3& q1, const Rgba& colour, bool stretch, float near) {
  const Vec3 vp0 = to_view(cam, p0), vp1 = to_view(cam, p1), vq0 = to_view(cam, q0), vq1 = to_view(cam, q1);
  // Written as a negated conjunction so a NaN depth also drops the patch, since every comparison
  // with NaN is false.
  if (!(vp0[2] >= near && vp1[2] >= near && vq0[2] >= near && vq1[2] >= near)) return;
  const auto a = project_view(scr, vp0);
  auto e = project_view(scr, vp1);
  const auto c0 = project_view(scr, vq0), c1 = project_view(scr, vq1);
  float dx = e[0] - a[0], dy = e[1] - a[1];
  // Floored at 0.01 px so the unit vector never divides by zero when the centre line projects to a
  // single point.
  float len = std::fmax(std::sqrt(dx * dx + dy * dy), 0.01f);
  const float ux = dx / len, uy = dy / len;
  // The cross line's screen extent perpendicular to the centre line, as the magnitude of a 2D
  // cross product, plus 1.2 px of overlap. Centre line along +x and cross line (0, 0)→(3, 10)
  // gives t = 10 + 1.2 = 11.2.
  const float t = std::fabs(ux * (c1[1] - c0[1]) - uy * (c1[0] - c0[0])) + 1.2f;
  if (stretch) {
    // Half the thickness, at most 24 px: t = 11.2 adds 5.6 px at the far end.
    const float grow = std::fmin(t / 2.0f, 24.0f);
    e[0] += ux * grow;
    e[1] += uy * grow;
    // The end moved along the unit direction, so only the length changes; the angle from atan2
    // stays the same.
    dx = e[0] - a[0];
    dy = e[1] - a[1];
    len = std::fmax(std::sqrt(dx * dx + dy * dy), 0.01f);
  } else {
    // Neighbouring patches along the centre line overlap by the same 1.2 px as across it, so the
    // edge softening of two abutting patches never lets a dark seam through.
    len += 1.2f;
  }
  const float mx = (a[0] + e[0]) / 2.0f, my = (a[1] + e[1]) / 2.0f;
  const float ax = std::fabs(ux), ay = std::fabs(uy);
  // Half extents of the rotated rectangle's axis-aligned bounds. A horizontal patch (ux = 1) gives
  // len/2 and t/2.
  if (outside_view(scr, mx, my, (ax * len + ay * t) / 2.0f, (ay * len + ax * t) / 2.0f)) return;
  static constexpr float kSquare[4] = {0, 0, 0, 0};
  // The rectangle is laid axis-aligned around the midpoint and then turned by the centre line's
  // screen angle.
  push_rect(dl, Rect{mx - len / 2.0f, my - t / 2.0f, len, t}, kSquare, Color{colour[0], colour[1], colour[2], colour[3]},
            0.0f, std::atan2(dy, dx));
}

enum class StripForm { Horizontal, BackWall };

// A point on the strip's centre line: (x, y, z_m) on the floor or ceiling, (x, y_m, z1) on the back wall.
Vec3 strip_point(const RoomStrip& s, float x) { return {x, s.fixed_a, s.fixed_b}; }

void draw_room_strip(const ViewCamera& cam, const ViewScreen& scr, DrawList& dl, const RoomStrip& s, StripForm form) {
  const std::size_t n = s.stops.size();
  for (std::size_t i = 0; i < n;) {
    // A strip whose run_end is shorter than its stops draws stop by stop. The max keeps a run end
    // lying before i from moving backward.
    std::size_t e = i < s.run_end.size() ? std::max(s.run_end[i], i) : i;
    if (e >= n) e = n - 1;
    if (e > i) {
      const bool deep = to_view(cam, strip_point(s, s.stops[i].a))[2] >= kMergeNear &&
                        to_view(cam, strip_point(s, s.stops[e].b))[2] >= kMergeNear;
      if (!deep) e = i;
    }
    // A merged run spans stop i's start to stop e's end and takes stop i's colour, which equals
    // every stop in the run at 8 bits.
    const float a = s.stops[i].a, b = s.stops[e].b, xc = (a + b) / 2.0f;
    if (form == StripForm::Horizontal) {
      const float y = s.fixed_a, zm = s.fixed_b;
      // Centre line across x at the slice's middle depth; cross line in depth at the patch's
      // centre.
      draw_patch(cam, scr, dl, {a, y, zm}, {b, y, zm}, {xc, y, s.cross_a}, {xc, y, s.cross_b}, s.stops[i].colour,
                 false, kRoomNear);
    } else {
      const float ym = s.fixed_a, z1 = s.fixed_b;
      draw_patch(cam, scr, dl, {a, ym, z1}, {b, ym, z1}, {xc, s.cross_a, z1}, {xc, s.cross_b, z1}, s.stops[i].colour,
                 false, kRoomNear);
    }
    // Continues after the run, so each stop is drawn exactly once, alone or merged.
    i = e + 1;
  }
}

// The colour is stored as a float. Every 0xRRGGBB value is below 2^24, so the conversion is exact
// and distinct colours never share a key.
std::array<float, 8> cache_key(const RoomBox& b, float brightness, std::uint32_t colour) {
  return {b.x0, b.x1, b.y0, b.y1, b.z0, b.z1, brightness, static_cast<float>(colour)};
}

// Compares bit patterns rather than values, so a NaN entry still matches its own bits, and 0.0 and
// −0.0 count as different.
bool same_bits(const std::array<float, 8>& a, const std::array<float, 8>& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] bounds and light

RoomSize room_bounds(const DrillDef& def) {
  const RunParams p = run_params(def);
  float hx = p.hx, hy = p.hy, m = 0.0f;
  switch (def.motion.kind) {
    case MotionKind::Peek:
    // Peek and Jiggle widen the room by m = 1.3 × size + 0.2.
    case MotionKind::Jiggle: m = 1.3f * p.size + 0.2f; break;
    case MotionKind::Orbit:
    case MotionKind::Spiral:
      // Orbit and Spiral get half extents of at least 0.5 m.
      hx = std::fmax(hx, 0.5f);
      hy = std::fmax(hy, 0.5f);
      break;
    default: break;
  }
  RoomSize r;
  // Never narrower than ±9 m. hx 3, m 0 and size 0.5 give 8, which is raised to 9.
  r.half_width = std::fmax(hx + m + p.size + 4.5f, 9.0f);
  // Never above −2.4. height 0, hy 1 and size 0.5 give −2.3, which becomes −2.4.
  r.floor = std::fmin(p.height - hy - p.size - 0.8f, -2.4f);
  // The highest of three bounds. height 1, hy 1 and size 0.5 give max(4.1, 5, 4.8) = 5.
  r.ceiling = std::fmax(std::fmax(p.height + hy + p.size + 1.6f, p.height + 2.0f * hy + 2.0f), 4.8f);
  return r;
}

Vec3 room_light(const DrillDef& def) {
  // The lamp is always at x = 0.
  return {0.0f, room_bounds(def).ceiling - 0.3f, run_params(def).distance - 7.0f};
}

// ---------------------------------------------------------------- [SECTION] room_fill

void room_fill(Drill& d, DrawList& dl, const ViewScreen& scr, const RoomBox& box, float brightness,
               std::uint32_t colour) {
  const std::array<float, 8> key = cache_key(box, brightness, colour);
  // Rebuilds when there is no cache yet or any key entry differs in its bits. Otherwise only
  // projection work follows.
  if (!d.room_cache || !same_bits(d.room_cache->key, key)) {
    const Vec3 lamp = room_light(d.def);
    const Tint tint = tint_of(colour);
    RoomCache c;
    c.key = key;
    build_floor_ceiling(c, box, brightness, tint, lamp);
    build_side_walls(c, box, brightness, tint, lamp);
    build_back_wall(c, box, brightness, tint, lamp);
    // Replaces the whole cache at once, so strips, tiles and bands always come from one key.
    d.room_cache = std::move(c);
  }
  const RoomCache& c = *d.room_cache;
  const ViewCamera cam = view_camera(d);
  // The lamp panel and disc are placed from this point every frame; they are not part of the
  // cache.
  const Vec3 lamp = room_light(d.def);

  // Painter's order: floor and ceiling, side walls, lamp panel, its disc, and the back wall last.
  for (const RoomStrip& s : c.floor_ceiling) draw_room_strip(cam, scr, dl, s, StripForm::Horizontal);
  for (const WallTile& t : c.side_tiles) {
    const float zc = (t.z_a + t.z_b) / 2.0f;
    // Side tiles use stretch, so their centre line runs along depth and each tile grows toward its
    // far end.
    draw_patch(cam, scr, dl, {t.x, t.y_m, t.z_a}, {t.x, t.y_m, t.z_b}, {t.x, t.y_a, zc}, {t.x, t.y_b, zc}, t.colour,
               true, kRoomNear);
  }
  // The lamp: a 2.8 × 0.7 m panel under the ceiling in six slices.
  const float ly = box.y1 - 0.02f;
  // Brightness 1 gives 0.5, 1.55 gives 0.775, and the value never exceeds 0.85.
  const float q = std::fmin(0.5f * brightness, 0.85f);
  for (int k = 0; k < 6; ++k) {
    // Six slices of 0.7/6 ≈ 0.117 m, from 0.35 m before the lamp's depth to 0.35 m past it.
    const float zk = lamp[2] - 0.35f + 0.7f * static_cast<float>(k) / 6.0f;
    const float zk1 = lamp[2] - 0.35f + 0.7f * static_cast<float>(k + 1) / 6.0f;
    const float zmid = (zk + zk1) / 2.0f;
    draw_patch(cam, scr, dl, {-1.4f, ly, zmid}, {1.4f, ly, zmid}, {0, ly, zk}, {0, ly, zk1}, {q, q, 1.04f * q, 1.0f},
               false, kRoomNear);
  }
  // Its light disc.
  const Vec3 lv = to_view(cam, {0.0f, ly, lamp[2]});
  if (lv[2] > kRoomNear) {
    // The on-screen radius of a 2.24 m disc at the lamp's depth. Focal 1000 at depth 10 gives 224
    // px.
    const float rho = scr.focal * 1.4f * 1.6f / lv[2];
    if (rho > 0) {
      const auto p = project_view(scr, lv);
      const float radii[4] = {rho, rho, rho, rho};
      // Square bounds with all four radii equal to half the side draw a circle; its opacity scales
      // with brightness.
      push_rect(dl, Rect{p[0] - rho, p[1] - rho, 2 * rho, 2 * rho}, radii, Color{1, 1, 1, 0.05f * brightness},
                0.9f * rho, 0.0f);
    }
  }
  // The back wall comes after the floor, ceiling and lamp in this function's order.
  for (const RoomStrip& s : c.back_bands) draw_room_strip(cam, scr, dl, s, StripForm::BackWall);
}

// ---------------------------------------------------------------- [SECTION] wall_slab

void wall_slab(const Drill& d, DrawList& dl, const ViewScreen& scr, float s, float c, float floor, float ceiling,
               float zf, float beta) {
  const ViewCamera cam = view_camera(d);
  const Vec3 lamp = room_light(d.def);
  // A grey raised 1% in green and 7% in blue.
  const auto slab_grey = [](float g) { return Rgba{g, 1.01f * g, 1.07f * g, 1.0f}; };
  constexpr int kBands = 12;
  struct Band {
    float ya, yb, ym, shade;
  };
  Band bands[kBands];
  for (int i = 0; i < kBands; ++i) {
    const float ya = floor + (ceiling - floor) * static_cast<float>(i) / kBands;
    const float yb = floor + (ceiling - floor) * static_cast<float>(i + 1) / kBands;
    const float ym = (ya + yb) / 2.0f;
    // Shade falls toward both floor and ceiling by up to 45% each. A band 0.2 m above the floor
    // gets ef = e^(−0.2/0.7) ≈ 0.75, so it keeps 1 − 0.34 = 0.66 of its shade from that edge.
    const float ef = std::exp(-std::fmax(ym - floor, 0.0f) / 0.7f);
    const float ec = std::exp(-std::fmax(ceiling - ym, 0.0f) / 0.7f);
    bands[i] = {ya, yb, ym, beta * (1.0f - 0.45f * ec) * (1.0f - 0.45f * ef)};
  }
  // Inner face, facing the middle of the room: 4 columns of 12 bands.
  for (int v = 0; v < 4; ++v) {
    // Four columns of 0.15 m: the inner face reaches 0.6 m deep from zf.
    const float za = zf + 0.15f * static_cast<float>(v), zb = zf + 0.15f * static_cast<float>(v + 1);
    const float zm = (za + zb) / 2.0f;
    for (const Band& b : bands) {
      // Normal −s points toward the room's middle: the right wall (s = +1) at x = c faces −x.
      const float l = light_at(lamp, {s * c, b.ym, zm}, {-s, 0, 0});
      draw_patch(cam, scr, dl, {s * c, b.ya, zm}, {s * c, b.yb, zm}, {s * c, b.ym, za}, {s * c, b.ym, zb},
                 slab_grey((0.16f * l + 0.06f) * b.shade), false, kSlabNear);
    }
  }
  // Front face, facing the player: 20 columns of 12 bands.
  for (int w = 0; w < 20; ++w) {
    // The front face runs from |x| = c outward by kCoverWidth in 20 columns, mirrored by s.
    const float xa = s * (c + kCoverWidth * static_cast<float>(w) / 20.0f);
    const float xb = s * (c + kCoverWidth * static_cast<float>(w + 1) / 20.0f);
    const float xm = (xa + xb) / 2.0f;
    for (const Band& b : bands) {
      const float l = light_at(lamp, {xm, b.ym, zf}, {0, 0, -1});
      draw_patch(cam, scr, dl, {xm, b.ya, zf}, {xm, b.yb, zf}, {xa, b.ym, zf}, {xb, b.ym, zf},
                 slab_grey((0.16f * l + 0.07f) * b.shade), false, kSlabNear);
    }
  }
  // The highlight on the edge where the two faces meet.
  const Vec3 e0 = to_view(cam, {s * c, floor, zf}), e1 = to_view(cam, {s * c, ceiling, zf});
  // Drawn only when both ends lie beyond kSlabNear, with no clipping.
  if (e0[2] > kSlabNear && e1[2] > kSlabNear) {
    const auto a = project_view(scr, e0), b = project_view(scr, e1);
    const float dx = b[0] - a[0], dy = b[1] - a[1];
    const float len = std::fmax(std::hypot(dx, dy), 0.01f);
    const float radii[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // A 1 px line whose opacity is 0.12 × β, with β capped at 1.2, so at most 0.144.
    push_rect(dl, Rect{(a[0] + b[0]) / 2.0f - len / 2.0f, (a[1] + b[1]) / 2.0f - 0.5f, len, 1.0f}, radii,
              Color{1, 1, 1, 0.12f * std::fmin(beta, 1.2f)}, 0.0f, std::atan2(dy, dx));
  }
}

}  // namespace kavix
