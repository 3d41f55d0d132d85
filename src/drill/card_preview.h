#pragma once
// The run behind a bot-played drill preview (the Play page's preview and the Drills page's drill
// panel): one looping, silent, unrecorded run per slot, played by the simulated aimer.
//
// advance_card_preview keeps the slot's run going frame by frame:
//
//   slot empty, another drill, run not running, or clock past time - 1.5 s
//        -> rebuild: step the application seed, copy the look of the player's settings with
//           sound off, drill_new (records off), play the countdown through in 1/60 s steps
//   then -> advance by the frame's dt (at most 0.1 s) in steps of at most 1/240 s
//
// Drawing it is drill/view/bot_preview.h's (update_card_preview); this module only runs it. Main
// thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "drill/bot_aim.h"
#include "drill/run_state.h"
#include "store/settings.h"

namespace kavix {

struct CardPreview {
  Drill drill;
  std::string name;   // the drill it plays
  Settings settings;  // defaults but for the player's look, crosshair and view; sound off
  BotAimState bot;
};

// The preview's own settings: the defaults with the player's crosshair, look, game, crosshair
// colour and fields of view, and sound off.
Settings preview_settings(const Settings& player);

// Rebuilds the slot when needed (stepping seed), then advances its run by dt.
void advance_card_preview(std::optional<CardPreview>& slot, std::uint64_t& seed, const DrillDef& def,
                          const Settings& player, float dt);

// The application seed's step: seed x 0x5851f42d4c957f2d + 0x14057b7ef767814f (mod 2^64).
std::uint64_t step_seed(std::uint64_t seed);

}  // namespace kavix
