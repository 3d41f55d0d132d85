// The run's scene drawn through the real renderer on the headless EGL path: surface patches that
// lie wholly outside the screen are left out of the draw list, and the picture is the same, to the
// byte, as the one drawn from every patch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/angles.h"
#include "drill/view/drill_scene.h"
#include "drill_run_fixture.h"
#include "vantleui-render/headless_gl.h"
#include "vantleui-render/renderer.h"

using namespace kavix;
using kavix_test::drill_from;
using kavix_test::quiet_settings;

TEST(DrillSceneRender, PatchesOutsideTheScreenAreLeftOutAndThePictureStaysTheSame) {
  constexpr int kW = 480, kH = 270;
  std::string why;
  auto ctx = headless_gl_create(kW, kH, &why);
  if (!ctx) GTEST_SKIP() << "no headless GL: " << why;
  auto r = renderer_create(headless_gl_host(*ctx), &why);
  ASSERT_TRUE(r) << why;
  const auto picture = [&](const DrawList& dl) {
    r->capture_requested = true;
    EXPECT_TRUE(renderer_render(*r, dl.cmds, kClearBackground));
    return r->capture_pixels.value_or(std::vector<std::uint8_t>{});
  };

  struct Case {
    const char* what;
    float yaw, pitch;  // radians
    bool cover;
    RoomLight room;
  };
  const Case cases[] = {
      {"straight ahead", 0.0f, 0.0f, false, RoomLight::Lit},
      {"at the right wall", 1.1f, 0.1f, true, RoomLight::Bright},
      {"down at the floor, left", -0.7f, -0.9f, false, RoomLight::Lit},
      {"up at the lamp", 0.2f, 1.0f, true, RoomLight::Lit},
      {"back over the shoulder", 2.6f, -0.2f, false, RoomLight::Bright},
  };
  for (const Case& c : cases) {
    Settings s = quiet_settings();
    s.look.room = c.room;
    DrillDef def = drill_from("time = 60\ndistance = 12");
    def.cover = c.cover;
    Drill d = drill_new(def, 7);
    d.yaw = c.yaw;
    d.pitch = c.pitch;
    const float focal = (kW / 2.0f) / std::tan(103.0f * kPi / 360.0f);

    DrawList every, seen;
    render_drill_scene(d, every, ViewScreen{focal, kW / 2.0f, kH / 2.0f}, s);
    render_drill_scene(d, seen, ViewScreen{focal, kW / 2.0f, kH / 2.0f, 0, 0, kW, kH}, s);
    EXPECT_LT(seen.cmds.size(), every.cmds.size()) << c.what;
    const std::vector<std::uint8_t> whole = picture(every), culled = picture(seen);
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(kW * kH * 4)) << c.what;
    EXPECT_TRUE(culled == whole) << c.what;
  }
  renderer_destroy(*r);
}
