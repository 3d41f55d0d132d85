#pragma once
// The bot-played drill previews as the pages show them: the Play page's hero preview and the
// Drills page's drill panel each keep one CardPreview slot in the App (play_preview,
// drills_preview) and call update_card_preview once per frame where the preview is seen:
//
//   update_card_preview(app.play_preview, app.seed, def, app.settings, dl, rect, 16, in.dt);
//
// It rebuilds the slot's run when needed (another drill, the run ended or is 1.5 s from its end;
// this steps the application seed), advances it by the frame's step (at most 0.1 s, in at most
// 24 bot steps) and draws it into rect with draw_drill_view: the room, the targets, the bot's
// aim and the player's crosshair, clipped to rect with the corner radius. A preview is silent,
// never recorded and never posted. It draws nothing else (no panel border, labels or scrim: the
// page's). Run the call only for a preview that is on screen. Main thread only.
#include <cstdint>
#include <optional>

#include "drill/card_preview.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

void update_card_preview(std::optional<CardPreview>& slot, std::uint64_t& seed, const DrillDef& def,
                         const Settings& player, DrawList& dl, const Rect& rect, float radius, float dt);

}  // namespace kavix
