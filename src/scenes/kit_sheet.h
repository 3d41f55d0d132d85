#pragma once
// The kit sheet: every widget in its states (live ones that answer the pointer, and copies shown
// hovered, engaged or faded), the labels, the twelve icons, the five crosshair shapes, lit balls,
// the shapes, an area chart, the six card previews at two instants and the hero backdrop. The
// "kit" screenshot scene draws it, to look at and to drive by hand or under Xvfb.
//
// The live widgets' values are the sheet's own (file-local, kept for the process) and are shown
// beside them as text; nothing the game itself shows. Main thread only.
#include "input/frame_input.h"
#include "kit/anim_store.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

inline constexpr float kKitSheetWidth = 1560;  // logical pixels the sheet fills
inline constexpr float kKitSheetHeight = 830;

// Draws the sheet centred in the frame's view; springs live in anims under "ks#".
void draw_kit_sheet(DrawList& dl, AnimStore& anims, const FrameInput& in);

}  // namespace kavix
