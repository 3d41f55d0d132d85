#pragma once
// The Play page's two tiles beside the hero and its now-playing card, drawn by draw_play_page in
// its pass. Main thread, inside a frame.
#include "input/frame_input.h"
#include "menu/app.h"
#include "nowplaying/now_playing_view.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// The Voduderu tile (best, last run, trend of the newest 14 runs) in best, and the rank tile
// (overall rank, its note, one bar per skill; a click opens Progress) in rank.
void draw_play_tiles(App& app, DrawList& dl, const FrameInput& in, const Rect& best, const Rect& rank);

// The now-playing card of view in rect: cover or equaliser, status, title, artist, the lyric line
// with its swap, the neighbour lines and the progress bar. A click opens Settings.
void draw_now_playing_card(App& app, DrawList& dl, const FrameInput& in, const Rect& rect,
                           const NowPlayingView& view);

}  // namespace kavix
