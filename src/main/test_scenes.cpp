/*
 * Draws a diagnostic scene by looking its name up in a fixed table of names paired with draw
 * functions.
 */
#include "main/test_scenes.h"

#include "kit/type_sheet.h"

namespace kavix {
namespace {

// The type sheet, centred in the window.
void draw_type_scene(DrawList& dl, const FrameInput& in) {
  // Half the spare space on each axis puts the sheet in the middle of the window.
  draw_type_sheet(dl, (in.view_size[0] - kTypeSheetWidth) / 2, (in.view_size[1] - kTypeSheetHeight) / 2);
}

struct TestScene {
  std::string_view name;
  void (*draw)(DrawList& dl, const FrameInput& in);
};

constexpr TestScene kScenes[] = {
    {"renderer", draw_renderer_sheet},
    {"type", draw_type_scene},
};

}  // namespace

void draw_test_scene(std::string_view name, DrawList& dl, const FrameInput& in) {
  for (const TestScene& s : kScenes) {
    if (s.name == name) {
      s.draw(dl, in);
      return;
    }
  }
  // Any name not in the table draws the renderer sheet.
  draw_renderer_sheet(dl, in);
}

}  // namespace kavix
