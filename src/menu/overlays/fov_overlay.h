#pragma once
// The field-of-view overlay: drawn by the main view in place of the menu while it is open. Main thread.
#include <cstddef>
#include <string>

#include "input/frame_input.h"
#include "menu/app.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

void draw_fov_overlay(App& app, DrawList& dl, const FrameInput& in);

// The game's field of view cannot be changed (its range is under 0.01 degree wide).
bool game_fov_locked(std::size_t game);
// A game row's second line: "Locked at 103 · Horizontal 16:9" or "70 to 110 · Horizontal 4:3".
std::string game_fov_range_text(std::size_t game);
// A click on a game row: the game with the same cm/360, its default field of view, matching on.
void pick_fov_game(Settings& settings, std::size_t game);

}  // namespace kavix
