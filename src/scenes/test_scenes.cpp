/*
 * Binds sheet names to draw functions in kScenes. Small wrappers adapt each sheet to one
 * signature; only the kit wrapper uses the App, for its animation store. is_sheet_scene and
 * draw_sheet_scene both scan the table for an exact name match, so adding a row makes a name both
 * recognised and drawable.
 */
#include "scenes/test_scenes.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "base/numbers.h"
#include "menu/app.h"
#include "scenes/kit_sheet.h"
#include "scenes/type_sheet.h"

namespace kavix {
namespace {

void draw_renderer_scene(App&, DrawList& dl, const FrameInput& in) { draw_renderer_sheet(dl, in); }

// The type sheet, centred in the window.
void draw_type_scene(App&, DrawList& dl, const FrameInput& in) {
  // Centred without clamping, so a window smaller than the sheet puts its top-left at negative
  // coordinates.
  draw_type_sheet(dl, (in.view_size[0] - kTypeSheetWidth) / 2, (in.view_size[1] - kTypeSheetHeight) / 2);
}

void draw_kit_scene(App& app, DrawList& dl, const FrameInput& in) { draw_kit_sheet(dl, app.anims, in); }

// The intro frozen at KAVIX_INTRO_T seconds (default 1.0) over a plain backdrop that stands for
// the menu, with a sample player's figures.
void draw_intro_sheet_scene(App&, DrawList& dl, const FrameInput& in) {
  // Read on every frame it draws. A missing, unparsable or non-finite value (NaN, infinity) falls
  // back to 1.0.
  const char* at = std::getenv("KAVIX_INTRO_T");
  const std::optional<float> parsed = at ? parse_f32(at) : std::nullopt;
  const float t = parsed && std::isfinite(*parsed) ? *parsed : 1.0f;
  const float w = in.view_size[0], h = in.view_size[1];
  const float square[4] = {0, 0, 0, 0};
  push_rect(dl, Rect{0, 0, w, h}, square, Color{0.15f, 0.16f, 0.19f, 1}, 0, 0);
  draw_intro(dl, t, w, h, sample_intro_summary());
}

struct TestScene {
  std::string_view name;
  void (*draw)(App& app, DrawList& dl, const FrameInput& in);
};

constexpr TestScene kScenes[] = {
    {"renderer", draw_renderer_scene},
    {"type", draw_type_scene},
    {"kit", draw_kit_scene},
    {"intro-sheet", draw_intro_sheet_scene},
};

}  // namespace

IntroSummary sample_intro_summary() {
  IntroSummary s;
  s.tier_name = "Platinum";
  s.tier_color = Color{0x3f / 255.0f, 0xe0 / 255.0f, 0xcf / 255.0f, 1};
  s.drill_count = 64;
  s.run_count = 1284;
  s.cm360 = 34.64f;
  return s;
}

// A linear scan with an exact, case-sensitive match.
bool is_sheet_scene(std::string_view name) {
  for (const TestScene& s : kScenes)
    if (s.name == name) return true;
  return false;
}

void draw_sheet_scene(std::string_view name, App& app, DrawList& dl, const FrameInput& in) {
  for (const TestScene& s : kScenes) {
    if (s.name == name) {
      s.draw(app, dl, in);
      return;
    }
  }
  // Any name not in the table falls through to the renderer sheet; callers can check
  // is_sheet_scene first.
  draw_renderer_sheet(dl, in);
}

}  // namespace kavix
