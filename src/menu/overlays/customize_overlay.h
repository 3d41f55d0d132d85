#pragma once
// The customize overlay: drawn by the main view in place of the menu while it is open. Main thread.
#include <cstdint>

#include "input/frame_input.h"
#include "menu/app.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

void draw_customize_overlay(App& app, DrawList& dl, const FrameInput& in);

// The preview's clock: one hit every 1.1 s of the elapsed time; the cycle picks the spots and the
// score, the phase (s since the hit) drives the burst, the rising number and the hit marker.
inline constexpr float kPreviewHitSeconds = 1.1f;
struct PreviewBeat {
  std::uint64_t cycle = 0;
  float phase = 0;
};
PreviewBeat customize_preview_beat(float elapsed);

// Writes the look when it differs from the stored one, with the process-wide hit-sound choice and
// rising pitch, and asks for a save. Nothing when it is the same.
void apply_look(App& app, const LookStyle& look);

}  // namespace kavix
