// The setup window's screens, headless: what each phase draws and does with clicks and keys, the
// folder line's shortening, the note's typing rules, the reason chips and the window's events.
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_programs.h"
#include "kit/text_wrap.h"
#include "kit/ui_sound.h"
#include "kit/widget_behaviour.h"
#include "kit_cmds.h"
#include "main/fonts.h"
#include "setup/setup_frame.h"
#include "setup/setup_screens.h"
#include "setup/setup_window.h"
#include "setup/uninstall_screens.h"
#include "temp_home.h"

namespace kavix {
namespace {

using kit_test::FakeMeasure;

void no_sound(const Voice&) {}

// An app and a frame driver that records every text the screens laid out.
class SetupScreens : public ::testing::Test {
 protected:
  void SetUp() override { set_ui_sound_sink(no_sound); }
  void TearDown() override { set_ui_sound_sink(nullptr); }

  SetupApp make(bool uninstall) {
    SetupApp app;
    app.uninstall = uninstall;
    app.progress = new_setup_progress();
    app.install_folder = "/home/player/.local/share/Programs/Kavix";
    return app;
  }

  // One frame with the pointer at (x, y), optionally pressing there; the texts drawn.
  std::vector<std::string> frame(SetupApp& app, std::vector<SetupKey> keys = {}, std::string typed = {},
                                 float x = -100, float y = -100, bool click = false) {
    measure.layouts.clear();
    DrawList dl;
    dl.measurer = &measure;
    dl.mouse[0] = x;
    dl.mouse[1] = y;
    dl.clicked = click;
    dl.held = click;
    begin_widget_frame(app.anims);
    draw_setup_screen(app, dl, 0.016f, keys, typed);
    std::vector<std::string> texts;
    for (const auto& l : measure.layouts) texts.push_back(l.text);
    return texts;
  }

  // Settles the entrance springs, then clicks at (x, y) for a frame.
  void click(SetupApp& app, float x, float y) {
    for (int i = 0; i < 60; ++i) frame(app, {}, {}, x, y);
    frame(app, {}, {}, x, y, true);
    frame(app, {}, {}, x, y);
  }

  // What the screens do reaches no real install: "Open Kavix" on the "already here" form would
  // start the copy installed in the home of whoever runs the tests.
  kavix_test::TempHome home_;

  static bool has(const std::vector<std::string>& texts, std::string_view t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  }

  FakeMeasure measure;  // every character 10 px wide
};

TEST_F(SetupScreens, FolderLineShortensFromTheMiddle) {
  DrawList dl;
  dl.measurer = &measure;
  const std::string folder = "/home/player/.local/share/Programs/Kavix";  // 7 parts, 400 px
  const struct {
    float limit;
    const char* shown;
  } cases[] = {
      {400, "/home/player/.local/share/Programs/Kavix"},
      {385, "/home/player/.local/.../Programs/Kavix"},  // the fifth part hidden
      {300, "/home/player/.local/.../Kavix"},           // the fifth and sixth
      {250, "/home/player/.../Kavix"},                  // three leading parts, then one trailing
      {100, "/.../Kavix"},                              // one and one
      {90, "/home/..."},                                // nothing fits: cut at the end
  };
  for (const auto& c : cases) EXPECT_EQ(shorten_install_folder(dl, folder, c.limit), c.shown) << c.limit;
  EXPECT_EQ(shorten_install_folder(dl, "/games/averylongfoldername", 100), "/games/...");  // three parts
}

TEST_F(SetupScreens, NoteTypingRules) {
  const std::string long199(199, 'a');
  const struct {
    std::string note;
    std::vector<SetupKey> keys;
    std::string typed;
    std::string after;
  } cases[] = {
      {"", {}, "hi\r\t\x7f there", "hi there"},                      // control characters skipped
      {"", {}, "a\xc2\x85" "b", "ab"},                               // U+0085 is a control too
      {long199, {}, "xy", long199 + "x"},                             // the 201st character is dropped
      {std::string(199, 'a'), {}, "\xc3\xa9\xc3\xa9", long199 + "\xc3\xa9"},  // counted in characters
      {"caf\xc3\xa9", {SetupKey::Backspace, SetupKey::Backspace, SetupKey::Backspace}, "", "caf"},  // once a frame
      {"", {SetupKey::Backspace}, "", ""},
      {"ab", {SetupKey::Enter, SetupKey::Escape}, "", "ab"},
  };
  for (const auto& c : cases) {
    std::string note = c.note;
    edit_feedback_note(note, c.keys, c.typed);
    EXPECT_EQ(note, c.after) << c.typed;
  }
}

TEST_F(SetupScreens, SavedRunsAndChips) {
  EXPECT_EQ(saved_runs_line(0), "There's nothing saved yet, so this changes nothing.");
  EXPECT_EQ(saved_runs_line(1), "You have 1 run saved. Leave this off to keep it in case you come back.");
  EXPECT_EQ(saved_runs_line(214), "You have 214 runs saved. Leave this off to keep them in case you come back.");

  DrawList dl;
  dl.measurer = &measure;
  const std::vector<Rect> chips = reason_chip_rects(dl, 272);
  ASSERT_EQ(chips.size(), 6u);
  EXPECT_EQ(chips[0].x, 344);
  for (std::size_t i = 1; i < chips.size(); ++i) {
    const Rect& p = chips[i - 1];
    const Rect& c = chips[i];
    EXPECT_LE(c.x + c.w, 776.5f);
    if (c.y == p.y) {
      EXPECT_EQ(c.x, p.x + p.w + 8);
    } else {  // a new row only where the chip would not have fitted after the previous one
      EXPECT_EQ(c.y, p.y + 40);
      EXPECT_EQ(c.x, 344);
      EXPECT_GT(p.x + p.w + 8 + c.w, 776.5f);
    }
  }
  EXPECT_GT(chips.back().y, chips.front().y);  // six labels at this width take more than one row
}

TEST_F(SetupScreens, TheInstallSizeIsTheExecutables) {
  const std::pair<std::uint64_t, std::string> cases[] = {
      {3'754'296, "Takes about 3.8 MB."},  {13'000'000, "Takes about 13 MB."}, {9'940'000, "Takes about 9.9 MB."},
      {9'960'000, "Takes about 10 MB."},   {20'000, "Takes about 0.1 MB."},  {0, ""},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(install_size_footnote(bytes), text) << bytes;

  // The install window measures the file an install copies: this program.
  kavix_test::TempHome home;
  const SetupApp app = new_setup_app(false);
  EXPECT_EQ(app.install_bytes, std::filesystem::file_size("/proc/self/exe"));
  EXPECT_EQ(new_setup_app(true).install_bytes, 0u);
}

// The confirm screen says what installing means here in this system's words (the install is the
// player's own and asks for no password; no admin, Start menu, Installed apps or PC), and in the
// window's own fonts each body keeps to the two lines above the folder card.
TEST_F(SetupScreens, ConfirmBodiesUseThisSystemsWordsAndFitAboveTheFolderCard) {
  FontStore fonts = load_fonts();
  DrawList dl;
  dl.measurer = &fonts;
  for (const InstallForm form : {InstallForm::Fresh, InstallForm::Update, InstallForm::AlreadyHere}) {
    const std::string body = install_confirm_body(form, "0.0.9");
    EXPECT_LE(wrap_text(dl, 0, 15, -0.005f, 432, body).size(), 2u) << body;
    for (const char* windows_word : {"admin", "Windows", "Start menu", "Installed apps", " PC"})
      EXPECT_EQ(body.find(windows_word), std::string::npos) << body;
  }
  const std::string fresh = install_confirm_body(InstallForm::Fresh, "");
  EXPECT_NE(fresh.find("just for you"), std::string::npos) << fresh;
  EXPECT_NE(fresh.find("no password"), std::string::npos) << fresh;
}

TEST_F(SetupScreens, ConfirmFormsAndKeys) {
  // The copy already here is a stand-in in the test's own home, which says it was opened and
  // ends: the machine's own installed copy, if any, is never started.
  const kavix_test::TempHome& home = home_;
  const std::filesystem::path opened = home.root() / "opened";
  kavix_test::write_bytes(home.default_folder() / "kavix",
                          "#!/bin/sh\n" + kavix_test::print_whole_to(opened, "'%s|%s' \"$PWD\" \"$*\""));
  ::chmod((home.default_folder() / "kavix").c_str(), 0755);
  SetupApp app = make(false);
  auto texts = frame(app);
  EXPECT_TRUE(has(texts, "Install Kavix"));
  EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const std::string& t) {
    return t.find("Takes about") != std::string::npos;  // no size known here; and at 10 px a character it would run into Cancel
  }));
  EXPECT_TRUE(has(texts, "/home/player/.local/.../Kavix"));  // 300 px beside the Change pill

  app.installed_version = "0.0.9";
  texts = frame(app);
  EXPECT_TRUE(has(texts, "Update Kavix"));
  EXPECT_TRUE(has(texts, "/home/player/.local/share/Programs/Kavix") ||
              has(texts, "/home/player/.local/.../Programs/Kavix"));  // 396 px without the pill
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
    return t.find("0.0.9") != std::string::npos || t.find("0.1.5") != std::string::npos;
  }));

  app.installed_version = "0.1.5";
  texts = frame(app);
  EXPECT_TRUE(has(texts, "Kavix is already here"));
  EXPECT_TRUE(has(texts, "Open Kavix"));
  EXPECT_TRUE(has(texts, "Reinstall"));
  frame(app, {SetupKey::Enter});  // opens the copy already here instead of installing
  EXPECT_TRUE(app.quit);
  EXPECT_EQ(app.phase, SetupPhase::Confirm);
  ASSERT_TRUE(kavix_test::wait_until([&] { return std::filesystem::exists(opened); }));
  EXPECT_EQ(kavix_test::read_bytes(opened), home.default_folder().string() + "|");
}

TEST_F(SetupScreens, WorkingRefusesClosingAndDoneFinishes) {
  SetupApp app = make(false);
  apply_setup_scene(app, "working", 0);
  auto texts = frame(app, {SetupKey::Escape, SetupKey::Enter});
  EXPECT_TRUE(has(texts, "Installing Kavix"));
  EXPECT_TRUE(has(texts, "Adding shortcuts"));  // the caption names the step in progress
  click(app, 795, 27);                          // the close control
  EXPECT_FALSE(app.quit);
  EXPECT_EQ(app.phase, SetupPhase::Working);

  app.step_labels.clear();  // no labels: nothing divides by zero
  frame(app);

  apply_setup_scene(app, "done", 0);
  app.open_after_install = false;
  texts = frame(app);
  EXPECT_TRUE(has(texts, "Kavix is installed"));
  EXPECT_TRUE(has(texts, "Open Kavix now"));
  click(app, 795, 27);
  EXPECT_TRUE(app.quit);
}

TEST_F(SetupScreens, FeedbackForm) {
  SetupApp app = make(true);
  apply_setup_scene(app, "udone", 0);
  auto texts = frame(app, {}, "   ");
  EXPECT_TRUE(has(texts, "Close"));  // white space alone says nothing
  EXPECT_FALSE(has(texts, "Send and close"));

  DrawList dl;
  dl.measurer = &measure;
  const Rect third = reason_chip_rects(dl, 272)[2];
  click(app, third.x + 5, third.y + 16);
  EXPECT_EQ(app.reason, 2u);
  EXPECT_TRUE(has(frame(app), "Send and close"));
  click(app, third.x + 5, third.y + 16);  // the selected chip again: deselected
  EXPECT_FALSE(app.reason);
  click(app, third.x + 5, third.y + 16);

  texts = frame(app, {SetupKey::Backspace}, "x");  // typed, then one Backspace
  frame(app, {}, std::string(250, 'n'));
  texts = frame(app);
  const std::string shown = texts.size() > 0 ? *std::find_if(texts.begin(), texts.end(), [](const std::string& t) {
    return t.find("nnn") != std::string::npos;
  }) : "";
  EXPECT_EQ(shown.size(), 39u);  // the end of the note that fits 398 px at 10 px a character

  frame(app, {SetupKey::Enter});
  EXPECT_TRUE(app.quit);
  EXPECT_TRUE(app.clean_up_folder);
  ASSERT_TRUE(app.pending_feedback);
  EXPECT_EQ(*app.pending_feedback, R"({"note":")" + std::string(197, 'n') + R"(","reason":"game","v":"0.1.5"})");
}

TEST_F(SetupScreens, ChangeUsesThePickerOrATypedPath) {
  kavix_test::TempHome home;
  {
    kavix_test::FakePrograms programs;
    programs.add("zenity", (home.root() / "Games").string());
    SetupApp app = make(false);
    click(app, 719, 259);
    EXPECT_TRUE(app.pick_folder_requested);
    pick_install_folder(app);
    EXPECT_EQ(app.install_folder, home.root() / "Games/Kavix");
    EXPECT_EQ(programs.calls("zenity").at(3), "--title=Pick where Kavix goes");
  }
  {
    kavix_test::FakePrograms programs;  // a PATH without zenity
    home.set("PATH", programs.log("x").parent_path());
    SetupApp app = make(false);
    const auto before = app.install_folder;
    click(app, 719, 259);
    EXPECT_FALSE(app.pick_folder_requested);
    ASSERT_TRUE(app.folder_edit);
    frame(app, {SetupKey::Escape});  // drops the edit, and does not close the window
    EXPECT_FALSE(app.folder_edit);
    EXPECT_FALSE(app.quit);
    EXPECT_EQ(app.install_folder, before);

    click(app, 719, 259);
    app.folder_edit = "";
    frame(app, {SetupKey::Backspace}, "relative/path");
    frame(app, {SetupKey::Enter});  // not absolute: the folder stays
    EXPECT_EQ(app.install_folder, before);
    EXPECT_EQ(app.phase, SetupPhase::Confirm);

    click(app, 719, 259);
    app.folder_edit = "";
    frame(app, {}, "~/My Games/kavix");
    frame(app, {SetupKey::Enter});
    EXPECT_EQ(app.install_folder, home.root() / "My Games/kavix");
    EXPECT_EQ(app.phase, SetupPhase::Confirm);  // that Enter did not start the install
  }
}

// The window's own events need a window: under the test's X server.
TEST(SetupWindowEvents, DragStripKeysAndClose) {
  std::string why;
  ASSERT_TRUE(window_system_start(&why)) << why;
  SetupWindow sw;
  sw.app.progress = new_setup_progress();
  sw.window = window_create({.title = "events", .width = 820, .height = 520, .decorated = false, .resizable = false},
                            &why);
  ASSERT_NE(sw.window, nullptr) << why;
  EventLoop loop;
  auto send = [&](WindowEvent e) { setup_window_event(sw, loop, e); };
  auto press_at = [&](double x, double y) {
    send({.kind = WindowEventKind::CursorMoved, .x = x, .y = y});
    send({.kind = WindowEventKind::MouseButton, .pressed = true, .button = 1});
    const bool clicked = sw.app.clicked, held = sw.app.held;
    send({.kind = WindowEventKind::MouseButton, .pressed = false, .button = 1});
    sw.app.clicked = false;
    return std::pair{clicked, held};
  };
  EXPECT_EQ(press_at(727, 51), std::pair(false, false));  // the drag strip moves the window
  EXPECT_EQ(press_at(728, 10), std::pair(true, true));
  EXPECT_EQ(press_at(10, 52), std::pair(true, true));
  send({.kind = WindowEventKind::MouseButton, .pressed = true, .button = 2});
  EXPECT_FALSE(sw.app.clicked);

  send({.kind = WindowEventKind::Key, .named = NamedKey::Backspace, .pressed = true});
  send({.kind = WindowEventKind::Key, .named = NamedKey::Backspace, .pressed = true, .repeat = true});
  send({.kind = WindowEventKind::Key, .named = NamedKey::Backspace, .pressed = false});
  send({.kind = WindowEventKind::Text, .text = "a"});
  send({.kind = WindowEventKind::Text, .repeat = true, .text = "a"});
  send({.kind = WindowEventKind::Text, .text = " "});
  EXPECT_EQ(sw.app.keys, std::vector<SetupKey>{SetupKey::Backspace});
  EXPECT_EQ(sw.app.typed, "a ");

  sw.app.phase = SetupPhase::Working;
  send({.kind = WindowEventKind::CloseRequested});
  EXPECT_FALSE(sw.app.quit);
  EXPECT_FALSE(loop.exit_requested);
  sw.app.phase = SetupPhase::Confirm;
  send({.kind = WindowEventKind::CloseRequested});
  EXPECT_TRUE(sw.app.quit);
  EXPECT_TRUE(loop.exit_requested);
  window_destroy(sw.window);
}

}  // namespace
}  // namespace kavix
