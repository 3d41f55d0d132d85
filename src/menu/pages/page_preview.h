#pragma once
// The bot-played preview of a drill on the Play page's hero and in the Drills page's panel: keeps
// the slot's silent run going (drill/card_preview.h) and draws it into a rectangle.
//
// The drawing here is a plain stand-in for the drill scene's own preview drawing: the live targets
// projected from the run's view onto the rectangle as lit balls over a dark floor, and a small
// crosshair at the centre. It draws what the bot sees, but without the room. Main thread only.
#include <cstdint>
#include <optional>

#include "drill/card_preview.h"
#include "drill/drill_def.h"
#include "store/settings.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// Rebuilds the slot when needed (stepping seed), advances its run by dt and draws it into rect,
// clipped to rect with the corner radius.
void update_page_preview(std::optional<CardPreview>& slot, std::uint64_t& seed, const DrillDef& def,
                         const Settings& player, DrawList& dl, const Rect& rect, float radius, float dt);

}  // namespace kavix
