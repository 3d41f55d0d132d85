#pragma once
// A sentence whose words rise and fade in one after another, for headings and the intro.
//
// Word i (words split at single spaces) gets the spring "<prefix>#w<i>", which starts at 0 and
// is aimed at 1 once the caller's clock t passes 0.04 + 0.055 × i seconds (stiffness 150,
// damping 15). Frame by frame, for one word:
//   t ≤ its start     drawn at alpha 0, 0.45 em below the baseline
//   rising            moves up with the spring, alpha = value², a faint trail drawn first
//   settled           on the baseline at full alpha (a brief overshoot lifts it slightly)
// Forget the prefix (anim_forget_prefix) to play it again. Main thread only.
#include <cstdint>
#include <string_view>

#include "kit/anim_store.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

// Draws text at (x, baseline y) word by word; returns the laid-out width (every word and the
// spaces between them), whatever has shown so far.
float draw_text_reveal(DrawList& dl, AnimStore& anims, std::string_view prefix, std::uint32_t font, float size,
                       float tracking, float x, float y, std::string_view text, const Color& color, float t, float dt);

}  // namespace kavix
