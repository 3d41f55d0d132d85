/*
 * Keeps a drill preview's bot-played run going and draws what it sees. update_page_preview
 * advances the slot's run by dt, clips to the rounded rect, and fills a dark background. When the
 * slot holds a run, draw_preview_run projects each live target through a pinhole camera, aimed
 * along the run's yaw and pitch, onto the rect as a lit ball over a floor band. It then adds a
 * crosshair at the centre.
 */
#include "menu/pages/page_preview.h"

#include <cmath>

#include "drill/run_geometry.h"
#include "drill/run_params.h"
#include "kit/colors.h"
#include "kit/lit_ball.h"
#include "kit/profiler.h"
#include "kit/shapes.h"

namespace kavix {
namespace {

// Unpacks 0xRRGGBB into an opaque colour with channels in 0..1; bits above the low 24 are ignored.
// For example, 0xFF8000 gives (1, 0.502, 0, 1).
Color rgb_hex(std::uint32_t c) {
  return Color{static_cast<float>((c >> 16) & 0xff) / 255.0f, static_cast<float>((c >> 8) & 0xff) / 255.0f,
               static_cast<float>(c & 0xff) / 255.0f, 1.0f};
}

// STAND-IN for the drill scene's preview drawing: the live targets seen from the run's view.
void draw_preview_run(DrawList& dl, const Drill& d, const Rect& r) {
  constexpr float kHalfFov = 0.9f;  // rad, horizontal: about 103 degrees across
  // Focal length in pixels that puts an angle of kHalfFov on the rect's side edge: a 400 px wide
  // rect gives 200 / tan(0.9) ≈ 159 px.
  const float focal = r.w * 0.5f / std::tan(kHalfFov);
  const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
  // Floor: a dark band that darkens toward the bottom, its horizon following the view's pitch.
  const float horizon = cy + std::tan(std::fmax(std::fmin(d.pitch, 1.2f), -1.2f)) * focal;
  // The floor runs from the horizon down to the rect's bottom. The horizon comes from pitch
  // clamped to ±1.2 rad, so its tan stays bounded.
  fill_rounded_rect(dl, Rect{r.x, horizon, r.w, r.y + r.h - horizon}, 0, Color{0.07f, 0.075f, 0.09f, 1.0f});
  fill_rounded_rect(dl, Rect{r.x, horizon, r.w, 1}, 0, with_alpha(kWhite, 0.06f));
  const RunParams p = run_params(d.def);
  const std::array<float, 3> eye = eye_position(d);
  const Color colour = rgb_hex(d.def.color);
  for (const Target& t : d.targets) {
    // Targets whose appearance time is still ahead of the run's clock are not drawn yet.
    if (t.appear_at > d.world_time) continue;
    const AimDirection a = direction_to(eye, t, target_radius(p, d.world_time, t));
    const float dyaw = wrap_half_turn(a.yaw - d.yaw), dpitch = a.pitch - d.pitch;
    // Targets more than 1.4 rad off the view axis on either angle are dropped. This also keeps tan
    // below about 5.8, away from its pole.
    if (std::fabs(dyaw) > 1.4f || std::fabs(dpitch) > 1.4f) continue;
    // Screen y grows downward, so a positive pitch difference moves the target up.
    const float sx = cx + std::tan(dyaw) * focal, sy = cy - std::tan(dpitch) * focal;
    const float sr = std::tan(a.radius) * focal;
    // Culls by the ball's bounding square, so a ball partly inside the rect is still drawn.
    if (sx + sr < r.x || sx - sr > r.x + r.w || sy + sr < r.y || sy - sr > r.y + r.h) continue;
    // Decoys and unarmed targets are grey; the rest take the drill's colour.
    const Color c = (t.decoy || !t.armed) ? Color{0.541f, 0.561f, 0.6f, 1.0f} : colour;
    // The radius is held to at least 1.5 px, so far targets stay visible.
    draw_lit_target(dl, sx, sy, std::fmax(sr, 1.5f), c, 1.0f, kPreviewLight);
  }
  // The aim point.
  fill_rounded_rect(dl, Rect{cx - 7, cy - 0.75f, 14, 1.5f}, 0.75f, with_alpha(kWhite, 0.9f));
  fill_rounded_rect(dl, Rect{cx - 0.75f, cy - 7, 1.5f, 14}, 0.75f, with_alpha(kWhite, 0.9f));
}

}  // namespace

void update_page_preview(std::optional<CardPreview>& slot, std::uint64_t& seed, const DrillDef& def,
                         const Settings& player, DrawList& dl, const Rect& rect, float radius, float dt) {
  profiled("page_preview", dl, [&] {
    // The run advances before drawing, so each frame shows its state after dt.
    advance_card_preview(slot, seed, def, player, dt);
    // The clip brackets the fill and the run's drawing, so all of it stays inside the rounded
    // corners. The push and the pop must pair.
    push_clip(dl, rect, radius);
    fill_rounded_rect(dl, rect, radius, Color{0.045f, 0.048f, 0.058f, 1.0f});
    if (slot) draw_preview_run(dl, slot->drill, rect);
    pop_clip(dl);
  });
}

}  // namespace kavix
