// Springs keyed by id: first sight, sub-steps, fixed constants and forgetting by prefix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit/anim_store.h"

using namespace kavix;

namespace {

// The spring law stepped by hand a given number of equal steps, to pin the sub-step count.
float stepped(float x, float v, float target, float dt, int steps, float k, float c) {
  const float h = dt / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) {
    const float a = k * (target - x) - c * v;
    v = v + a * h;
    x = x + v * h;
  }
  return x;
}

}  // namespace

TEST(Spring, FirstSightStartsAtRest) {
  AnimStore a;
  EXPECT_EQ(animate(a, "b#hover", 1.0f, 0.05f, 260, 18), 1.0f);  // no animation on first sight
  EXPECT_EQ(a.springs.at("b#hover").velocity, 0.0f);

  const float moved = animate_from(a, "w#0", 0.0f, 1.0f, 0.016f, 150, 15);
  EXPECT_GT(moved, 0.0f);
  EXPECT_LT(moved, 1.0f);
  EXPECT_EQ(moved, stepped(0, 0, 1, 0.016f, 2, 150, 15));
  // For a known id the initial value is ignored.
  const float next = animate_from(a, "w#0", -5.0f, 1.0f, 0.016f, 150, 15);
  EXPECT_GT(next, moved);
}

TEST(Spring, SubStepsAreAtMostEightMilliseconds) {
  struct Case { float dt; int steps; };
  const Case cases[] = {{0.008f, 1}, {0.01f, 2}, {0.016f, 2}, {1.0f / 60.0f, 3}, {0.05f, 7}, {0.001f, 1}};
  for (const Case& c : cases) {
    AnimStore a;
    animate(a, "x", 0.0f, 0.0f, 400, 34);
    EXPECT_EQ(animate(a, "x", 10.0f, c.dt, 400, 34), stepped(0, 0, 10, c.dt, c.steps, 400, 34)) << c.dt;
  }
}

TEST(Spring, ZeroStepAndRestChangeNothing) {
  AnimStore a;
  animate(a, "k", 0.0f, 0.0f, 260, 20);
  animate(a, "k", 1.0f, 0.016f, 260, 20);
  const Spring before = a.springs.at("k");
  EXPECT_EQ(animate(a, "k", 7.0f, 0.0f, 260, 20), before.value);
  EXPECT_EQ(a.springs.at("k").velocity, before.velocity);
  EXPECT_EQ(a.springs.at("k").target, 7.0f);  // the new target is kept

  animate(a, "still", 0.25f, 0.0f, 260, 20);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(animate(a, "still", 0.25f, 0.05f, 260, 20), 0.25f);
}

TEST(Spring, ConstantsAreFixedAtCreation) {
  AnimStore a;
  animate(a, "seg#x", 0.0f, 0.016f, 170, 16);
  const float soft = animate(a, "seg#x", 100.0f, 0.016f, 9999, 0);
  AnimStore b;
  animate(b, "seg#x", 0.0f, 0.016f, 170, 16);
  EXPECT_EQ(soft, animate(b, "seg#x", 100.0f, 0.016f, 170, 16));
  EXPECT_EQ(a.springs.at("seg#x").stiffness, 170.0f);
  // Once forgotten, the id is created again with the new constants.
  anim_forget_prefix(a, "seg#");
  animate(a, "seg#x", 0.0f, 0.016f, 9999, 1);
  EXPECT_EQ(a.springs.at("seg#x").stiffness, 9999.0f);
}

TEST(Spring, ForgetByPrefix) {
  struct Case { std::string prefix; std::vector<std::string> kept; };
  const std::vector<std::string> ids = {"ov#", "ov#fov", "ov#", "tile", "tileov#a", "xe#ov#", "o", ""};
  const Case cases[] = {
      {"ov#", {"tile", "tileov#a", "xe#ov#", "o", ""}},
      {"tile", {"ov#", "ov#fov", "xe#ov#", "o", ""}},
      {"ov#fov#long", {"ov#", "ov#fov", "tile", "tileov#a", "xe#ov#", "o", ""}},  // longer than the ids
      {"", {}},
  };
  for (const Case& c : cases) {
    AnimStore a;
    a.active = "sl#vol";
    for (const std::string& id : ids) animate(a, id, 1.0f, 0.016f, 260, 18);
    anim_forget_prefix(a, c.prefix);
    std::vector<std::string> left;
    for (const auto& [id, spring] : a.springs) left.push_back(id);
    std::sort(left.begin(), left.end());
    std::vector<std::string> want = c.kept;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(left, want) << c.prefix;
    EXPECT_EQ(a.active, "sl#vol");
  }
  // A forgotten id starts again from its initial value.
  AnimStore a;
  for (int i = 0; i < 50; ++i) animate_from(a, "toast#y", 0.0f, 1.0f, 0.05f, 150, 15);
  anim_forget_prefix(a, "toast");
  EXPECT_LT(animate_from(a, "toast#y", 0.0f, 1.0f, 0.008f, 150, 15), 0.01f);
}
