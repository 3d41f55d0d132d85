#pragma once
// Sheets that exist to be looked at: each draws a fixed sheet of what one part of the program can
// draw, for screenshots (KAVIX_DEMO=<name> KAVIX_SHOT=...) and for the eye during development.
// When KAVIX_DEMO names a sheet, the sheet stands in for the application's frame.
#include <string_view>

#include "input/frame_input.h"
#include "menu/intro.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

struct App;

// "renderer", "type", "kit", "intro-sheet", ...
bool is_sheet_scene(std::string_view name);
// Draws the named sheet; an unknown name draws the "renderer" sheet. Sheets with live widgets keep
// their springs in the App's animation store.
void draw_sheet_scene(std::string_view name, App& app, DrawList& dl, const FrameInput& in);

// The sample player the "intro-sheet" scene shows the intro for (a Platinum rank, 64 drills,
// 1284 runs, 34.64 cm/360); the intro benchmark draws the same.
IntroSummary sample_intro_summary();

// The sheet of the renderer's features: corners, blur, outlines, rotation, clips, images.
void draw_renderer_sheet(DrawList& dl, const FrameInput& in);

}  // namespace kavix
