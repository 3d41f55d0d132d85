#pragma once
// The lit surfaces of a run's room, computed once and kept in the run (Drill::room_cache): the
// colour of every floor, ceiling, side-wall and back-wall patch depends only on the room's size,
// its brightness and the target colour, never on the view, so only the projection is redone each
// frame. Built and read by room_fill alone (room_geometry.h). Plain records; main thread only.
#include <array>
#include <cstddef>
#include <vector>

namespace kavix {

using Rgba = std::array<float, 4>;

// One patch of a strip: from a to b along x, in one colour.
struct ColorStop {
  float a = 0, b = 0;  // metres along the strip
  Rgba colour = {0, 0, 0, 1};
};

// A strip of stops laid along x: a floor or ceiling slice, or a band of the back wall.
struct RoomStrip {
  std::vector<ColorStop> stops;        // ordered along x
  std::vector<std::size_t> run_end;    // per stop: the last stop of its run of equal 8-bit colour
  float fixed_a = 0, fixed_b = 0;      // floor/ceiling: height y and middle depth z_m; back wall: y_m and z1
  float cross_a = 0, cross_b = 0;      // floor/ceiling: depths z_a..z_b; back wall: heights y_a..y_b
};

// One side-wall patch.
struct WallTile {
  float x = 0;                  // the wall
  float y_m = 0, y_a = 0, y_b = 0;
  float z_a = 0, z_b = 0;
  Rgba colour = {0, 0, 0, 1};
};

struct RoomCache {
  std::array<float, 8> key = {};       // x0 x1 y0 y1 z0 z1 brightness colour, compared bit for bit
  std::vector<RoomStrip> floor_ceiling;  // 112: floor then ceiling strip per depth slice, nearest first
  std::vector<WallTile> side_tiles;    // left wall then right, by band, by row
  std::vector<RoomStrip> back_bands;   // 40, bottom to top
};

}  // namespace kavix
