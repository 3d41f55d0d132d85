// The main window's event handling and the frame's input gathering, driven with synthetic window
// events on a hidden offscreen window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "main/frame_tick.h"
#include "main/main_window.h"
#include "main/screenshot.h"
#include "platform/clipboard.h"
#include "vantleui-render/headless_gl.h"
#include "wait_until.h"

#include <SDL2/SDL_scancode.h>

using namespace kavix;

namespace {

class MainWindowEvents : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The application state loads the player's settings: keep them in a folder of the test's own.
    static const std::string data = (std::filesystem::temp_directory_path() /
                                     ("kavix-window-test-" + std::to_string(::getpid()))).string();
    setenv("APPDATA", data.c_str(), 1);
    std::string why;
    started_ = window_system_start(&why);
  }

  void SetUp() override {
    if (!started_) GTEST_SKIP() << "no window system";
    std::string why;
    window_ = window_create({.title = "test", .width = 320, .height = 200}, &why);
    if (window_ == nullptr) GTEST_SKIP() << why;
    mw_ = main_window_new(app_new(), nullptr, std::nullopt, 3.0f);
    mw_.window = window_;
  }
  void TearDown() override {
    mw_.window = nullptr;
    window_destroy(window_);
  }

  void key(const char* code, NamedKey named, bool pressed = true, bool repeat = false) {
    WindowEvent e;
    e.kind = WindowEventKind::Key;
    e.code = code;
    e.named = named;
    e.pressed = pressed;
    e.repeat = repeat;
    handle_window_event(mw_, loop_, e);
  }
  void text(const char* t, bool repeat = false, std::uint32_t mods = 0) {
    WindowEvent e;
    e.kind = WindowEventKind::Text;
    e.text = t;
    e.repeat = repeat;
    e.modifiers = mods;
    handle_window_event(mw_, loop_, e);
  }
  void mods(std::uint32_t m) {
    WindowEvent e;
    e.kind = WindowEventKind::ModifiersChanged;
    e.modifiers = m;
    handle_window_event(mw_, loop_, e);
  }
  void button(int b, bool pressed) {
    WindowEvent e;
    e.kind = WindowEventKind::MouseButton;
    e.button = b;
    e.pressed = pressed;
    handle_window_event(mw_, loop_, e);
  }
  std::vector<int> codes() const {
    std::vector<int> out;
    for (const MenuKey& k : mw_.menu_keys) out.push_back(static_cast<int>(k.code) * 100 + k.argument);
    return out;
  }

  static inline bool started_ = false;
  Window* window_ = nullptr;
  MainWindow mw_;
  EventLoop loop_;
};

}  // namespace

TEST_F(MainWindowEvents, HeldKeysTypeOnceButBackspaceAndArrowsRepeat) {
  key("KeyA", NamedKey::Other);
  text("a");
  key("KeyA", NamedKey::Other, true, true);
  text("a", true);
  key("Enter", NamedKey::Enter);
  key("Enter", NamedKey::Enter, true, true);
  key("Space", NamedKey::Space, true, true);
  key("Backspace", NamedKey::Backspace);
  key("Backspace", NamedKey::Backspace, true, true);
  key("ArrowUp", NamedKey::ArrowUp, true, true);
  EXPECT_EQ(mw_.typed_text, "a");
  // KeyA binds strafe left (action 1), Enter binds play (7) and also yields Enter once; only
  // Backspace and the arrow repeat.
  EXPECT_EQ(codes(), (std::vector<int>{801, 807, 0, 200, 200, 300}));
  EXPECT_EQ(mw_.pressed_keys, (std::vector<std::string>{"KeyA", "Enter", "Backspace"}));
  EXPECT_EQ(mw_.held_keys, (std::vector<std::string>{"KeyA", "Enter", "Space", "Backspace", "ArrowUp"}));
}

TEST_F(MainWindowEvents, KeysKeepTheirPlaceAmongTheTypedText) {
  text("ab");
  key("Backspace", NamedKey::Backspace);
  text("c");
  key("Delete", NamedKey::Delete);
  mods(modifier::kControl);
  key("KeyA", NamedKey::Other);  // select all
  mods(0);
  text("d");
  key("Enter", NamedKey::Enter);  // the play binding, then Enter
  FrameInput in;
  gather_frame_input(mw_, Clock::now(), in);
  std::string order;
  walk_typing(
      in,
      [&](std::string_view t) {
        order += t;
        return true;
      },
      [&](const MenuKey& k) {
        order += '[';
        order += std::to_string(static_cast<int>(k.code) * 100 + k.argument);
        order += ']';
        return true;
      });
  EXPECT_EQ(order, "ab[200]c[1400][1300]d[807][0]");
}

TEST_F(MainWindowEvents, ControlShortcutsOnlyOutsideRuns) {
  mods(modifier::kControl);
  key("Digit1", NamedKey::Other);
  text("1", false, modifier::kControl);  // no text while Control is held
  EXPECT_EQ(codes(), (std::vector<int>{1100}));
  EXPECT_TRUE(mw_.held_keys.empty());
  EXPECT_TRUE(mw_.typed_text.empty());

  mw_.menu_keys.clear();
  mw_.app.drill.emplace(drill_new(drill_def_new("T"), 1));
  key("Digit1", NamedKey::Other);
  EXPECT_TRUE(codes().empty());  // Digit1 is unbound: tracked, no menu key
  EXPECT_EQ(mw_.held_keys, (std::vector<std::string>{"Digit1"}));
}

TEST_F(MainWindowEvents, AltLeftIsBackOutsideRunsAndLeftInside) {
  mods(modifier::kAlt);
  key("ArrowLeft", NamedKey::ArrowLeft);
  EXPECT_EQ(codes(), (std::vector<int>{1200}));
  mw_.menu_keys.clear();
  mw_.app.drill.emplace(drill_new(drill_def_new("T"), 1));
  key("ArrowLeft", NamedKey::ArrowLeft);
  // In a run the key is tracked (bound to strafe left: action 1) and is a plain Left.
  EXPECT_EQ(codes(), (std::vector<int>{801, 500}));
}

TEST_F(MainWindowEvents, ButtonsShotsAndFocusLoss) {
  button(6, true);  // a sixth button changes nothing
  EXPECT_TRUE(mw_.held_keys.empty());
  button(1, true);
  EXPECT_TRUE(mw_.held);
  EXPECT_TRUE(mw_.clicked);
  EXPECT_TRUE(mw_.input_events.empty());  // no run: no shot
  button(1, false);
  mw_.app.drill.emplace(drill_new(drill_def_new("T"), 1));
  button(1, true);
  button(2, true);  // not bound to shoot
  ASSERT_EQ(mw_.input_events.size(), 1u);
  EXPECT_EQ(mw_.input_events[0].kind, InputKind::Shot);
  EXPECT_EQ(mw_.held_keys, (std::vector<std::string>{"Mouse1", "Mouse2"}));

  WindowEvent lost;
  lost.kind = WindowEventKind::Focused;
  lost.pressed = false;
  handle_window_event(mw_, loop_, lost);
  EXPECT_FALSE(mw_.held);
  EXPECT_TRUE(mw_.held_keys.empty());
  FrameInput in;
  gather_frame_input(mw_, Clock::now(), in);
  EXPECT_EQ(in.move_keys[0] + in.move_keys[1] + in.move_keys[2] + in.move_keys[3], 0);
}

TEST_F(MainWindowEvents, GatheringCapsTheStepAndAgesSamplesInOrder) {
  const Instant now = Clock::now();
  mw_.last_frame = now - std::chrono::milliseconds(200);
  mw_.app.intro_t = 1.0f;  // intro still playing: a click counts as any press only
  mw_.clicked = true;
  mw_.held_keys = {"ArrowLeft", "Mouse4"};  // the secondary left key, and the back button
  mw_.input_events = {{InputKind::Shot, 0, 0, now - std::chrono::milliseconds(5)},
                      {InputKind::Motion, 3, -2, now - std::chrono::milliseconds(10)},
                      {InputKind::Motion, 1, 1, now - std::chrono::milliseconds(5)},
                      {InputKind::Motion, 9, 9, now + std::chrono::milliseconds(1)}};
  FrameInput in;
  gather_frame_input(mw_, now, in);
  EXPECT_FLOAT_EQ(in.dt, 0.05f);
  EXPECT_NEAR(in.real_dt, 0.2f, 1e-6f);  // the time a running drill steps through
  EXPECT_FALSE(in.clicked);
  EXPECT_TRUE(in.any_press);
  EXPECT_EQ(in.move_keys[0], 1);
  EXPECT_EQ(in.move_keys[1], 0);
  EXPECT_TRUE(in.back_held);
  ASSERT_EQ(in.samples.size(), 4u);
  EXPECT_EQ(in.samples[0].dx, 3);                     // oldest first
  EXPECT_EQ(in.samples[1].kind, InputKind::Shot);     // equal instants keep gathering order
  EXPECT_EQ(in.samples[2].dx, 1);
  EXPECT_NEAR(in.samples[0].age, 0.010f, 1e-6f);
  EXPECT_EQ(in.samples[3].age, 0.0f);                 // later than the frame instant
  EXPECT_TRUE(mw_.input_events.empty());
}

TEST_F(MainWindowEvents, OneInputServesFrameAfterFrame) {
  // The frame tick keeps one input: nothing a frame held may reach the next, while its lists
  // keep their storage.
  const Instant now = Clock::now();
  mw_.app.intro_t = kIntroLength;
  mw_.clicked = true;
  mw_.wheel = 2;
  mw_.held_keys = {"ArrowLeft", "Mouse4"};
  mw_.menu_keys = {{MenuKeyCode::Enter, 0}};
  mw_.typed_text = "ab";
  mw_.pressed_keys = {"KeyA"};
  mw_.input_events = {{InputKind::Motion, 1, 1, now}, {InputKind::Motion, 2, 2, now}};
  FrameInput in;
  gather_frame_input(mw_, now, in);
  ASSERT_EQ(in.samples.size(), 2u);
  ASSERT_EQ(in.move_keys[0], 1);
  ASSERT_TRUE(in.clicked && in.back_held);

  mw_.held_keys.clear();
  gather_frame_input(mw_, now + std::chrono::milliseconds(16), in);
  EXPECT_TRUE(in.samples.empty());
  EXPECT_GE(in.samples.capacity(), 2u);
  EXPECT_TRUE(in.menu_keys.empty());
  EXPECT_TRUE(in.typed_text.empty());
  EXPECT_TRUE(in.pressed_keys.empty());
  EXPECT_EQ(in.move_keys[0] + in.move_keys[1] + in.move_keys[2] + in.move_keys[3], 0);
  EXPECT_FALSE(in.clicked || in.any_press || in.back_held || in.held);
  EXPECT_EQ(in.wheel, 0.0f);
}

TEST(MainWindowRules, UiScaleFromClientHeight) {
  EXPECT_NEAR(ui_scale_for_height(900), 0.8333f, 1e-4f);
  EXPECT_EQ(ui_scale_for_height(600), 0.75f);
  EXPECT_EQ(ui_scale_for_height(1080), 1.0f);
  EXPECT_EQ(ui_scale_for_height(4320), 3.0f);
  EXPECT_EQ(ui_scale_for_height(0), 0.75f);
}

TEST(MainWindowRules, PastedTextAndClipboardLimit) {
  EXPECT_EQ(filter_typed_text("a\r\nb"), "ab");
  EXPECT_EQ(limit_utf16_units(std::string(5000, 'x'), 4096).size(), 4096u);
  // "é" is one unit, "😀" two: the pair that does not fit becomes U+FFFD.
  EXPECT_EQ(limit_utf16_units("\xc3\xa9\xf0\x9f\x98\x80", 2), "\xc3\xa9\xef\xbf\xbd");
  EXPECT_EQ(limit_utf16_units("a\xff" "b", 10), "a\xef\xbf\xbd" "b");  // invalid byte
  EXPECT_EQ(limit_utf16_units(std::string("a\0b", 3), 10), "a");      // ends at a zero unit
}

TEST(Screenshot, Bmp24Layout) {
  EXPECT_EQ(encode_bmp24(1920, 1080, std::vector<std::uint8_t>(1920 * 1080 * 4).data()).size(), 6220854u);
  // Width 5: rows of 16 bytes (15 pixel bytes + 1 padding). Two rows, the bottom one stored first.
  std::vector<std::uint8_t> px(5 * 2 * 4, 0);
  px[0] = 255;  // top-left pixel red
  px[3] = 255;
  const auto bmp = encode_bmp24(5, 2, px.data());
  ASSERT_EQ(bmp.size(), 54u + 32u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(bmp[10], 54);
  EXPECT_EQ(bmp[14], 40);
  EXPECT_EQ(bmp[28], 24);
  EXPECT_EQ(bmp[38] | bmp[39] << 8, 2835);
  const std::uint8_t* top_row = bmp.data() + 54 + 16;
  EXPECT_EQ(top_row[0], 0);    // blue
  EXPECT_EQ(top_row[1], 0);    // green
  EXPECT_EQ(top_row[2], 255);  // red
  EXPECT_EQ(bmp[54 + 15], 0);  // padding
}

TEST(Screenshot, CaptureTimeFromEnvironmentText) {
  const std::pair<const char*, float> cases[] = {{"1.5", 1.5f}, {"0", 0.0f}, {"soon", 3.0f}, {"", 3.0f},
                                                 {"inf", 3.0f}, {"NaN", 3.0f}, {nullptr, 3.0f}};
  for (auto [text, want] : cases) EXPECT_EQ(parse_shot_at(text), want) << (text ? text : "unset");
}

TEST(ScreenshotMode, GivesUpOnACaptureThatNeverReadsBack) {
  setenv("APPDATA", (std::filesystem::temp_directory_path() / "kavix-capture-test").c_str(), 1);
  std::string why;
  auto ctx = headless_gl_create(64, 48, &why);
  if (!ctx) GTEST_SKIP() << why;
  MainWindow mw = main_window_new(app_new(), nullptr, std::string("/nonexistent/never.bmp"), 0.0f);
  mw.renderer = renderer_create(headless_gl_host(*ctx), &why);
  ASSERT_TRUE(mw.renderer) << why;
  // A surface that cannot be copied from: the capture request stays pending forever.
  mw.renderer->config.usage &= ~gpu::usage::kCopySrc;
  mw.capture_give_up = 0.2;
  EventLoop loop;
  frame_tick(mw, loop);  // asks for the capture
  ASSERT_TRUE(mw.capture_asked_at);
  const auto time_out = *mw.capture_asked_at + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(mw.capture_give_up));
  // It gives up in the first frame after the time-out.
  int frames_after = 0;
  const bool ended = kavix_test::wait_until([&] {
    if (Clock::now() > time_out) ++frames_after;
    frame_tick(mw, loop);
    return loop.exit_requested;
  });
  EXPECT_TRUE(ended);
  EXPECT_EQ(mw.exit_code, 1);
  EXPECT_LE(frames_after, 1);
  renderer_destroy(*mw.renderer);
}

TEST(KeyNames, PhysicalKeysAndButtonsAsTheProgramNamesThem) {
  const std::pair<int, const char*> keys[] = {
      {SDL_SCANCODE_A, "KeyA"},          {SDL_SCANCODE_1, "Digit1"},        {SDL_SCANCODE_0, "Digit0"},
      {SDL_SCANCODE_LEFT, "ArrowLeft"},  {SDL_SCANCODE_SPACE, "Space"},     {SDL_SCANCODE_LCTRL, "ControlLeft"},
      {SDL_SCANCODE_F11, "F11"},         {SDL_SCANCODE_RETURN, "Enter"},    {SDL_SCANCODE_ESCAPE, "Escape"},
      {SDL_SCANCODE_KP_5, "Numpad5"},    {SDL_SCANCODE_KP_PLUS, "NumpadAdd"}, {SDL_SCANCODE_GRAVE, "Backquote"},
      {SDL_SCANCODE_APOSTROPHE, "Quote"}, {SDL_SCANCODE_UNKNOWN, ""},       {-1, ""},
  };
  for (auto [code, name] : keys) EXPECT_EQ(key_code_name(code), name) << code;
}
