// The setup window's phase machine, headless: phases, the progress record, keys, finishing.
#include <gtest/gtest.h>

#include <thread>

#include "setup/setup_state.h"
#include "setup/uninstall_feedback.h"
#include "temp_home.h"

namespace kavix {
namespace {

// All four pacing durations are 1 ms, so the workers' minimum step times do not slow the tests.
constexpr SetupTimings kFast{std::chrono::milliseconds(1), std::chrono::milliseconds(1), std::chrono::milliseconds(1),
                             std::chrono::milliseconds(1)};

// Builds an app partway through work, with two springs running; a failure drops the "in#a" spring
// and keeps "side#p", which shows which animations a phase change clears.
SetupApp working_app() {
  SetupApp app;
  app.progress = new_setup_progress();
  app.phase = SetupPhase::Working;
  app.phase_time = 3;
  animate(app.anims, "in#a", 1, 0.1f, 120, 17);
  animate(app.anims, "side#p", 1, 0.1f, 60, 13);
  return app;
}

TEST(SetupState, ProgressMovesThePhase) {
  // A new record reads as no error, step 0 and not done.
  const SetupProgressState fresh = read_setup_progress(*new_setup_progress());
  EXPECT_FALSE(fresh.error);
  EXPECT_EQ(fresh.step, 0u);
  EXPECT_FALSE(fresh.done);

  SetupApp app = working_app();
  set_setup_step(*app.progress, 2, std::chrono::steady_clock::now() + std::chrono::hours(1), std::chrono::milliseconds(1));
  EXPECT_EQ(poll_setup_progress(app).step, 2u);  // a start in the future counts as no time passed
  EXPECT_EQ(app.phase, SetupPhase::Working);

  // Both done and an error are set before one poll, so the poll must choose between them.
  set_setup_done(*app.progress);
  set_setup_error(*app.progress, "That failed.");
  poll_setup_progress(app);
  EXPECT_EQ(app.phase, SetupPhase::Failed);  // the error wins over done
  EXPECT_EQ(app.failure, "That failed.");
  // Entering a new phase restarts its clock, here from 3 down to 0.
  EXPECT_EQ(app.phase_time, 0);
  EXPECT_FALSE(app.anims.springs.contains("in#a"));
  EXPECT_TRUE(app.anims.springs.contains("side#p"));

  // A fresh app keeps the earlier failure from carrying over.
  app = working_app();
  set_setup_done(*app.progress);
  poll_setup_progress(app);
  EXPECT_EQ(app.phase, SetupPhase::Done);
}

TEST(SetupState, KeysAndTryAgain) {
  kavix_test::TempHome home;
  // With true, the uninstall window opens at Confirm, with the temporary home's default folder and
  // no installed version found.
  SetupApp app = new_setup_app(true);
  app.timings = kFast;
  EXPECT_EQ(app.phase, SetupPhase::Confirm);
  EXPECT_EQ(app.install_folder, home.default_folder());
  EXPECT_FALSE(app.installed_version);

  // Deleting user data adds a fourth step to the three shown by uninstall_step_labels(false).
  app.delete_user_data = true;
  press_setup_key(app, SetupKey::Enter);  // Remove
  EXPECT_EQ(app.phase, SetupPhase::Working);
  EXPECT_EQ(app.step_labels, uninstall_step_labels(true));
  EXPECT_EQ(app.step_labels.size(), 4u);
  press_setup_key(app, SetupKey::Escape);  // refused while working
  EXPECT_FALSE(app.quit);
  // The worker is paced by kFast, so polling every 2 ms soon sees it finish.
  while (app.phase == SetupPhase::Working) {
    poll_setup_progress(app);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(app.phase, SetupPhase::Done);

  // Try again hands the new worker a fresh record; what the old one writes is not seen.
  app.uninstall = false;
  set_setup_phase(app, SetupPhase::Failed, "x");
  const auto old = app.progress;
  app.install_folder = home.root() / "blocked";
  // A plain file where the folder should be makes the copy step fail.
  kavix_test::write_bytes(app.install_folder, "a file where the folder should be");
  press_setup_key(app, SetupKey::Enter);
  EXPECT_NE(app.progress, old);
  EXPECT_EQ(app.installed_to, app.install_folder);
  // A done written to the old record must not reach the app; the loop ends only because the new
  // worker fails.
  set_setup_done(*old);
  while (app.phase == SetupPhase::Working) {
    poll_setup_progress(app);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(app.phase, SetupPhase::Failed);
  // The failure text names the step and the folder it tried.
  EXPECT_NE(app.failure.find("Copying Kavix into " + app.install_folder.string()), std::string::npos);

  press_setup_key(app, SetupKey::Escape);  // closes through finish_setup: no launch, no clean-up
  EXPECT_TRUE(app.quit);
  EXPECT_FALSE(app.clean_up_folder);
}

TEST(SetupState, FinishingAndForms) {
  SetupApp app;
  app.uninstall = true;
  // A note made only of spaces counts as no note.
  app.note = "  ";
  finish_setup(app);  // closed before the uninstall finished
  EXPECT_TRUE(app.quit);
  EXPECT_FALSE(app.clean_up_folder);
  EXPECT_FALSE(app.pending_feedback);

  app.phase = SetupPhase::Done;
  finish_setup(app);  // nothing to say, but the folder is still cleaned up
  EXPECT_TRUE(app.clean_up_folder);
  EXPECT_FALSE(app.pending_feedback);
  app.note = " a note ";
  finish_setup(app);
  // The note is trimmed, the reason is empty when none was picked, and v carries this build's
  // version.
  EXPECT_EQ(app.pending_feedback, R"({"note":"a note","reason":"","v":"0.1.5"})");

  // install_form compares the installed version with 0.1.5: none gives Fresh, an older one gives
  // Update, and the same or a newer one gives AlreadyHere.
  EXPECT_EQ(install_form(std::nullopt), InstallForm::Fresh);
  EXPECT_EQ(install_form("0.1.4"), InstallForm::Update);
  EXPECT_EQ(install_form("0.1.5"), InstallForm::AlreadyHere);
  EXPECT_EQ(install_form("0.2"), InstallForm::AlreadyHere);
  EXPECT_EQ(install_step_labels().size(), 3u);
  EXPECT_EQ(uninstall_step_labels(false),
            (std::vector<std::string>{"Removing shortcuts", "Taking Kavix out of Installed apps",
                                      "Cleaning up the app folder"}));

  kavix_test::TempHome home;
  home.set("KAVIX_SETUP_SHOT", "/tmp/s.bmp");
  // Text that is not a number falls back to the 2 s default, and an unset screen reads as empty.
  home.set("KAVIX_SETUP_AT", "soon");
  auto shot = read_setup_shot();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->delay, 2.0f);
  EXPECT_EQ(shot->screen, "");
  home.set("KAVIX_SETUP_AT", "0.75");
  home.set("KAVIX_SETUP_SCREEN", "uwhy");
  shot = read_setup_shot();
  EXPECT_EQ(shot->delay, 0.75f);
  EXPECT_EQ(shot->screen, "uwhy");
}

// A screenshot delay is a finite number of seconds; anything else waits the default 2 s, so a
// screenshot run always ends.
TEST(SetupState, ScreenshotDelayIsAFiniteNumberOrTwoSeconds) {
  kavix_test::TempHome home;
  home.set("KAVIX_SETUP_SHOT", "/tmp/s.bmp");
  const struct {
    const char* text;
    float delay;
  } cases[] = {
      {"0.75", 0.75f}, {"0", 0.0f},   {"-1", -1.0f}, {"soon", 2.0f},     {"nan", 2.0f}, {"NaN", 2.0f},
      {"inf", 2.0f},   {"-inf", 2.0f}, {"infinity", 2.0f}, {"1e39", 2.0f}, {"", 2.0f},
  };
  for (const auto& c : cases) {
    // The same home is reused, and each case overwrites the variable; a negative delay is kept as
    // given, while 1e39 overflows a float and so falls back to 2 s.
    home.set("KAVIX_SETUP_AT", c.text);
    const auto shot = read_setup_shot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->delay, c.delay) << c.text;
  }
}

}  // namespace
}  // namespace kavix
