#pragma once
// The Settings page's Sensitivity tile: the player's setup as one editable sentence ("I play
// <game> at <sens> with <dpi> DPI."), the cm/360 it gives with a ruler on tall windows, the
// sensitivity watch's advice with "Use it" and "Not now", the same feel in each of the six games,
// and "Find my sens".
//
// The tile keeps nothing of its own: it writes the Settings and `save_requested`; its springs live
// in the AnimStore. Typing into the sens and DPI chips reaches `typed_value` through the menu
// frame; the tile only starts an edit (a click selects the value, so typing replaces it) and
// shows what was typed.
//
// Index: the rules (pure, tested on their own) | the tile.
// Main thread, inside a frame.
#include <cstddef>
#include <string>

#include "input/frame_input.h"
#include "menu/app.h"
#include "store/settings.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// ---------------------------------------------------------------- [SECTION] the rules

// The game one wheel or click step away: (game + step) modulo the six games, both ways.
std::size_t step_game(std::size_t game, int step);

// Switches the game keeping the cm/360: sens converted (same_turn_sens) and the game's field of
// view reset to the new game's default. fov_match is left alone.
void switch_game(Settings& settings, std::size_t game);

// One wheel step on the sens chip: sens − step × (0.01 below 2, else 0.1), kept within 0.01..99,
// to the nearest 0.001.
float wheel_sens(float sens, int step);
// One wheel step on the DPI chip: DPI − 50 × step, kept within 100..32,000.
float wheel_dpi(float dpi, int step);

// The three editable values of the sentence, as shown: the typed text while that chip is being
// typed into, else the stored value ("0.350", "800").
struct SentenceValues {
  std::string game;
  std::string sens;
  std::string dpi;
  bool sens_editing = false;
  bool dpi_editing = false;
};
SentenceValues sentence_values(const App& app);
// The whole sentence as one line of text ("I play Valorant at 0.350 with 800 DPI.").
std::string sentence_text(const App& app);

// The advice line under the cm/360 and whether it carries a suggestion (then it is drawn after
// a pulsing dot, with "Use it" and "Not now").
struct AdviceLine {
  std::string text;
  bool suggestion = false;
};
AdviceLine advice_line(const Settings& settings);

// ---------------------------------------------------------------- [SECTION] the tile

// Draws the tile's content in rect (the tile as menu_tile drew it) at alpha t, and applies what
// the player did this frame.
void draw_sens_tile(App& app, DrawList& dl, const FrameInput& in, const Rect& rect, float t);

}  // namespace kavix
