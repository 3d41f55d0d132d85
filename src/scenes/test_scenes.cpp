#include "scenes/test_scenes.h"

#include "menu/app.h"
#include "scenes/kit_sheet.h"
#include "scenes/type_sheet.h"

namespace kavix {
namespace {

void draw_renderer_scene(App&, DrawList& dl, const FrameInput& in) { draw_renderer_sheet(dl, in); }

// The type sheet, centred in the window.
void draw_type_scene(App&, DrawList& dl, const FrameInput& in) {
  draw_type_sheet(dl, (in.view_size[0] - kTypeSheetWidth) / 2, (in.view_size[1] - kTypeSheetHeight) / 2);
}

void draw_kit_scene(App& app, DrawList& dl, const FrameInput& in) { draw_kit_sheet(dl, app.anims, in); }

struct TestScene {
  std::string_view name;
  void (*draw)(App& app, DrawList& dl, const FrameInput& in);
};

constexpr TestScene kScenes[] = {
    {"renderer", draw_renderer_scene},
    {"type", draw_type_scene},
    {"kit", draw_kit_scene},
};

}  // namespace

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
  draw_renderer_sheet(dl, in);
}

}  // namespace kavix
