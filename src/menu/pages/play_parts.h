#pragma once
// The Play page's two tiles beside the hero and its now-playing card, drawn by draw_play_page in
// its pass. Main thread, inside a frame.
#include "input/frame_input.h"
#include "menu/app.h"
#include "menu/pages/play_page.h"
#include "nowplaying/now_playing_view.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// The Voduderu tile (best, last run, trend of the newest 14 runs) in best, and the rank tile
// (overall rank, its note, one bar per skill; a click opens Progress) in rank.
void draw_play_tiles(App& app, DrawList& dl, const FrameInput& in, const Rect& best, const Rect& rank);

// The least height of the Voduderu tile: its numbers and a one-line trend hint.
inline constexpr float kLeastBestTileHeight = 220.0f;

// What the tiles ask of a column `column` wide for their texts to stand whole, measured with the
// draw list's measurer: a width that holds the trend hint (while it shows) and the widest skill
// row on one line, and the rank tile's height with its note wrapped at that width. Without a
// measurer (widths 0) they ask for nothing beyond the column.
TileColumnNeeds play_tile_needs(const DrawList& dl, const Settings& settings, float column);

// The now-playing card of view in rect: cover or equaliser, status, title, artist, the lyric line
// with its swap, the neighbour lines and the progress bar. A click opens Settings.
void draw_now_playing_card(App& app, DrawList& dl, const FrameInput& in, const Rect& rect,
                           const NowPlayingView& view);

}  // namespace kavix
