#pragma once
// The room every run plays in: a box in front of the player (floor, ceiling, two side walls and a
// back wall behind the spawn area) lit by one lamp under the ceiling, and the optional cover walls
// either side of the spawn area.
//
//   room_bounds   the room's half width, floor and ceiling for a definition
//   room_fill     the lit surfaces: floor and ceiling strips, side-wall tiles, the lamp, its
//                 light disc and the back wall, each patch one rotated rectangle
//   wall_slab     one cover wall: its inner and front faces and the highlight on their edge
//
// The surfaces are cut into flat patches, each with one colour from a small lighting formula.
// Those colours depend only on the room, so room_fill computes them once per run into the run's
// room_cache and rebuilds it only when the room's size, brightness or tint changes; every frame
// only projects. Runs of neighbouring patches that round to the same 8-bit colour are drawn as
// one rectangle. Patches with a corner nearer than 0.35 m (room) or 0.1 m (cover walls) are not
// drawn at all rather than clipped, nor are patches wholly outside the screen's view (most of the
// floor, ceiling and side walls at any moment).
//
// Sizes come from the run's bounded numbers (run_params.h), and the work per frame is bounded
// whatever the drills file says: at most kMaxSideWallRows rows of side-wall tiles.
//
// The room's lines and the targets are the scene's (drill_scene.h). Main thread only.
#include <cstdint>

#include "drill/run_state.h"
#include "drill/view/view_camera.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

struct RoomSize {
  float half_width = 9;  // W: the room spans x in [−W, W]
  float floor = -2.4f;   // F, m relative to standing eye level
  float ceiling = 4.8f;  // C
};

struct RoomBox {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;  // metres, room frame
};

// Rows of side-wall tiles per side at most (a room 53 m deep; the drills file allows 44 m).
inline constexpr int kMaxSideWallRows = 160;

RoomSize room_bounds(const DrillDef& def);

// The ceiling lamp's point light: (0, C − 0.3, distance − 7).
Vec3 room_light(const DrillDef& def);

// Draws the lit surfaces of box (building or reusing d.room_cache). brightness: 1.0 Lit, 1.55
// Bright; colour: the target colour 0xRRGGBB that tints the light.
void room_fill(Drill& d, DrawList& dl, const ViewScreen& screen, const RoomBox& box, float brightness,
               std::uint32_t colour);

// One cover wall on side s (−1 left, +1 right) spanning |x| from inner to inner + 3.5, floor to
// ceiling, its front face at depth front_z; brightness β.
void wall_slab(const Drill& d, DrawList& dl, const ViewScreen& screen, float side, float inner, float floor,
               float ceiling, float front_z, float brightness);

}  // namespace kavix
