#include "main/test_scenes.h"

namespace kavix {
namespace {

struct TestScene {
  std::string_view name;
  void (*draw)(DrawList& dl, const FrameInput& in);
};

constexpr TestScene kScenes[] = {
    {"renderer", draw_renderer_sheet},
};

}  // namespace

void draw_test_scene(std::string_view name, DrawList& dl, const FrameInput& in) {
  for (const TestScene& s : kScenes) {
    if (s.name == name) {
      s.draw(dl, in);
      return;
    }
  }
  draw_renderer_sheet(dl, in);
}

}  // namespace kavix
