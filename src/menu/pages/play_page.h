#pragma once
// The Play page: drawn by the menu frame into the content column while it is the current page.
// Main thread, inside a frame.
//
// Top to bottom: the daily-drill hero over three columns with the Voduderu and rank tiles in the
// fourth (play_tiles.h), the Up next header (link, 14-day activity, daily goal, streak), and the
// Up next row of drill cards, whose last column the now-playing card (now_playing_card.h) takes
// while a track is known. The page keeps no state of its own beyond springs in the App's store;
// Enter is the menu frame's (it starts today's drill).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "input/frame_input.h"
#include "menu/app.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// x, y: the content column's left edge and the page's top, logical px; w: the column's width.
void draw_play_page(App& app, DrawList& dl, FrameInput in, float x, float y, float w);

// What the two tiles beside the hero ask of their column so that their texts stand whole
// (play_tile_needs in play_parts.h); zeros ask nothing.
struct TileColumnNeeds {
  float width = 0;        // least width of the fourth column
  float rank_height = 0;  // least height of the rank tile
};

// Where the page's parts stand for a content box and window height (logical px). Four columns
// 16 px apart: by default each (w − 48) / 4 wide; a fourth column that its tiles need wider takes
// that width and the other three share the rest, so the hero and the Up next row stay on one
// grid. The rank tile takes the height it needs below the Voduderu tile, else half the column.
struct PlayLayout {
  float column = 0;              // width of columns 0..2
  Rect hero;                     // columns 0..2
  Rect best_tile;                // column 3, above
  Rect rank_tile;                // column 3, below
  float header_baseline = 0;     // the Up next header's baseline
  std::array<Rect, 4> cards{};   // the Up next slots; the now-playing card takes slot 3
};
PlayLayout play_page_layout(float x, float y, float w, float window_h, const TileColumnNeeds& needs = {});

// The drill indices from start upward, below end, skipping excluded; at most n of them.
std::vector<std::size_t> up_next_indices(std::size_t excluded, std::size_t start, std::size_t end, std::size_t n);

// The daily goal after a click: the smallest of 5, 10, 15, 20, 30, 50 above goal; 5 after 50.
std::uint32_t next_daily_goal(std::uint32_t goal);

// The hero's tagline for an index 0..9 (taken mod 10).
std::string_view play_tagline(std::size_t index);

}  // namespace kavix
