#pragma once
// A run's 3D room, targets and effects as plain draw commands: every surface, line, ball and spark
// is a rounded rectangle or glyph of the frame's DrawList, placed by the camera's perspective
// projection (view_camera.h) and stacked in painter's order; there is no depth buffer, the order of
// the steps is the visibility rule:
//
//   1 the spawn area's spotlight        5 targets, farthest first: shadow on the back wall, ball,
//   2 the room's size                     health arc
//   3 the lit surfaces (not in Dark)    6 cover walls (they hide what stands behind them)
//   4 the room's lines                  7 score marks: kill burst and the rising score number
//
// render_drill_scene draws for a given focal length, view centre and bounds (the drill page: the
// whole window); draw_drill_view draws a run inside a clipped rectangle of the UI with its own crosshair
// (the bot-played previews).
//
// The room's lines are cut into pieces of at most 1.6 m. Whatever the drills file says, the lines
// drawn per frame are bounded: each list of positions holds at most kMaxRoomLines + 2 entries and
// a line at most kMaxLinePieces pieces (longer lines get longer pieces), so a huge spawn area
// costs at most a few thousand commands. The scene keeps nothing between frames but the run's
// room_cache. Main thread only.
#include <cstdint>
#include <vector>

#include "drill/run_state.h"
#include "drill/view/view_camera.h"
#include "store/settings.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

inline constexpr int kMaxRoomLines = 64;    // positions per axis before the closing one
inline constexpr int kMaxLinePieces = 32;   // pieces per room line

// The colour of real targets, the spotlight, the room's tint and kill marks: the look's
// target_colour_choice (0 the drill's own colour, 1..7 the presets, above 7 as 7), as 0xRRGGBB.
std::uint32_t target_colour_rgb(const Settings& settings, const DrillDef& def);
Color rgb_colour(std::uint32_t rgb, float alpha = 1.0f);
// The crosshair colour of the settings' crosshair index (0..7, above 7 as 7).
Color crosshair_colour(const Settings& settings);

// The positions of the room's lines: xs across, zs in depth (B last), ys in height (C last).
struct RoomLines {
  std::vector<float> xs, zs, ys;
};
RoomLines room_lines(float half_width, float floor, float ceiling, float back);

// A world line as white 1 px pieces at the given opacity, fading with distance from the room's
// origin; pieces behind the eye are dropped and pieces crossing depth 0.08 are cut there.
struct SegmentContext {
  ViewCamera cam;
  ViewScreen screen;
  float back = 1;  // the back wall's depth B, m
};
void project_segment(const SegmentContext& ctx, DrawList& dl, const Vec3& p0, const Vec3& p1, float opacity);

// The whole scene of d on the screen's view (its focal length, centre and bounds). Changes d only in
// its room_cache.
void render_drill_scene(Drill& d, DrawList& dl, const ViewScreen& screen, const Settings& settings);

// The run inside rect (clipped with corner radius), slightly zoomed in, with the settings'
// crosshair at its centre.
void draw_drill_view(Drill& d, DrawList& dl, const Rect& rect, float radius, const Settings& settings);

}  // namespace kavix
