#pragma once
// Checks a notice the app frame shows once: the next frame shows a toast holding `words`, and the
// frame after it none.
#include <gtest/gtest.h>

#include <string_view>

#include "input/frame_input.h"
#include "menu/app.h"
#include "vantleui-render/draw_list.h"

inline void expect_toast_once(kavix::App& app, std::string_view words) {
  app.toast.text.reset();
  kavix::FrameInput in;
  in.dt = 1.0f / 60.0f;
  kavix::DrawList dl;
  kavix::app_frame(app, dl, in);
  ASSERT_TRUE(app.toast.text);
  EXPECT_NE(app.toast.text->find(words), std::string::npos) << *app.toast.text;
  app.toast.text.reset();
  kavix::app_frame(app, dl, in);
  EXPECT_FALSE(app.toast.text);
}
