/*
 * Advances the slot's bot-played preview by dt, then draws it into rect only if the slot holds a
 * run after that advance.
 */
#include "drill/view/bot_preview.h"

#include "drill/view/drill_scene.h"

namespace kavix {

void update_card_preview(std::optional<CardPreview>& slot, std::uint64_t& seed, const DrillDef& def,
                         const Settings& player, DrawList& dl, const Rect& rect, float radius, float dt) {
  advance_card_preview(slot, seed, def, player, dt);
  if (slot) draw_drill_view(slot->drill, dl, rect, radius, slot->settings);
}

}  // namespace kavix
