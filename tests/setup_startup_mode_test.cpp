// The start-mode decision as a table of what a start can see, and the probes that gather it.
#include <gtest/gtest.h>

#include "setup/startup_mode.h"
#include "temp_home.h"

namespace kavix {
namespace {

using M = StartupMode;
using A = StartupAction;

// Each case starts from a downloaded copy that has an install folder and no flags, changes one or
// two inputs, and checks all four fields of the decision; a short want such as {M::Run} leaves the
// other fields at the struct's defaults, so those defaults are checked too.
TEST(StartupMode, DecisionTable) {
  const std::filesystem::path folder = "/home/a/.local/share/Programs/Kavix";
  const StartupInputs base{.args = {"/home/a/Downloads/kavix"},
                           .exe = "/home/a/Downloads/kavix",
                           .install_folder = folder};
  struct Case {
    const char* what;
    StartupInputs in;
    StartupDecision want;
  };
  // with copies base before applying the change, so no case sees another case's edits.
  auto with = [&](auto&& change) {
    StartupInputs in = base;
    change(in);
    return in;
  };
  // base already holds the executable path as the first argument, so any flags added here follow
  // it as they would on a real command line.
  auto args = [&](std::vector<std::string> more) {
    return with([&](StartupInputs& in) { in.args.insert(in.args.end(), more.begin(), more.end()); });
  };
  const Case cases[] = {
      {"a download starts the setup window", base, {M::SetupWindow, A::None, true}},
      {"screenshot of uninstall scenes", with([](auto& in) { in.setup_shot = "s.bmp", in.setup_screen = "uwhy"; }),
       {M::UninstallWindow}},
      {"screen u", with([](auto& in) { in.setup_shot = "s.bmp", in.setup_screen = "u", in.args.push_back("--install-only"); }),
       {M::UninstallWindow}},
      {"screen update is the setup window",
       with([](auto& in) { in.setup_shot = "s.bmp", in.setup_screen = "update", in.args.push_back("--uninstall"); }),
       {M::SetupWindow}},
      {"empty screen", with([](auto& in) { in.setup_shot = "s.bmp", in.setup_screen = ""; }), {M::SetupWindow}},
      {"shot without screen has no effect", with([](auto& in) { in.setup_shot = "s.bmp"; }),
       {M::SetupWindow, A::None, true}},
      {"--uninstall", args({"--uninstall"}), {M::UninstallWindow}},
      {"--quiet --uninstall, any order", args({"--quiet", "--check-update", "--uninstall"}),
       {M::Exit, A::SilentUninstall}},
      {"--quiet alone has no effect", args({"--quiet"}), {M::SetupWindow, A::None, true}},
      {"--uninstall wins over --install-only", args({"--install-only", "--uninstall"}), {M::UninstallWindow}},
      {"arguments match whole and case-sensitively", args({"--Uninstall", "--uninstall=1"}),
       {M::SetupWindow, A::None, true}},
      {"no install folder runs in place", with([](auto& in) { in.install_folder.reset(); in.args.push_back("--check-update"); }),
       {M::Run}},
      {"--check-update wins over KAVIX_PORTABLE",
       with([](auto& in) { in.in_place_variable = true; in.args.push_back("--check-update"); }),
       {M::Exit, A::CheckUpdate, true}},
      {"a screenshot run stays in place and says it ignores --install-only",
       with([](auto& in) { in.in_place_variable = true; in.args.push_back("--install-only"); }),
       {M::Run, A::None, true,
        "kavix: --install-only ignored: this copy runs in place, as KAVIX_SHOT, KAVIX_PORTABLE or KAVIX_DEMO is set"}},
      {"a build tree runs in place", with([](auto& in) { in.exe_in_build_tree = true; }), {M::Run, A::None, true}},
      {"a build tree says it ignores --install-only",
       with([](auto& in) { in.exe_in_build_tree = true; in.args.push_back("--install-only"); }),
       {M::Run, A::None, true, "kavix: --install-only ignored: this copy runs in place, as it lies in a build folder"}},
      {"a target folder runs in place", with([](auto& in) { in.exe = "/home/a/dev/Kavix/TARGET/release/kavix"; }),
       {M::Run, A::None, true}},
      {"a folder called targets does not", with([](auto& in) { in.exe = "/home/a/targets/kavix"; }),
       {M::SetupWindow, A::None, true}},
      {"the installed copy runs the trainer", with([](auto& in) { in.runs_from_install_dir = true; in.args.push_back("--install-only"); }),
       {M::Run, A::None, true}},
      {"--install-only installs and exits", args({"--install-only"}), {M::Exit, A::SilentInstall, true}},
      {"--install-only without a readable path tries, and fails saying why",
       with([](auto& in) { in.exe.reset(); in.args.push_back("--install-only"); }), {M::Exit, A::SilentInstall, true}},
  };
  // Failures are reported per field, so one case can fail on its notice while its mode still
  // passes.
  for (const Case& c : cases) {
    const StartupDecision got = decide_startup_mode(c.in);
    // Streaming c.what names the failing row, since the loop gives no per-case test name.
    EXPECT_EQ(got.mode, c.want.mode) << c.what;
    EXPECT_EQ(got.action, c.want.action) << c.what;
    EXPECT_EQ(got.delete_old_executable, c.want.delete_old_executable) << c.what;
    EXPECT_EQ(got.notice, c.want.notice) << c.what;
  }
}

// The probes: a copy outside the install folder and the copy inside it, in a temporary home.
TEST(StartupMode, ProbesTellTheInstalledCopyFromADownload) {
  // The probes below compare against this temporary home's default install folder.
  kavix_test::TempHome home;
  const auto installed = home.default_folder() / "kavix";
  const auto download = home.root() / "Downloads/kavix";
  // Both copies are written so that each path names a real file.
  kavix_test::write_bytes(installed, "x");
  kavix_test::write_bytes(download, "x");

  // The arguments hold only the first entry, so no flag can sway the decision: a copy outside the
  // install folder gets the setup window.
  StartupInputs in = read_startup_inputs({download.string()}, download);
  EXPECT_EQ(in.install_folder, home.default_folder());
  EXPECT_FALSE(in.runs_from_install_dir);
  EXPECT_FALSE(in.exe_in_build_tree);
  EXPECT_EQ(decide_startup_mode(in).mode, StartupMode::SetupWindow);

  // Reached through a symbolic link in the home path, the installed copy is still recognised.
  std::filesystem::create_directory_symlink(home.root(), home.root().string() + "-link");
  // This path names the installed copy only once the link is resolved.
  const std::filesystem::path linked = home.root().string() + "-link/local/Programs/Kavix/kavix";
  in = read_startup_inputs({linked.string()}, linked);
  EXPECT_TRUE(in.runs_from_install_dir);
  EXPECT_EQ(decide_startup_mode(in).mode, StartupMode::Run);
  // The link lies beside the home, not inside it, so it is removed here by hand.
  std::filesystem::remove(home.root().string() + "-link");

  // An empty CMakeCache.txt next to the executable is enough to mark its folder as a build tree.
  kavix_test::write_bytes(download.parent_path() / "CMakeCache.txt", "");
  // Even with no arguments, the build-tree probe still works from the executable path.
  EXPECT_TRUE(read_startup_inputs({}, download).exe_in_build_tree);

  home.set("KAVIX_SETUP_SHOT", "\xff");  // not UTF-8 counts as unset
  // The screen is read on its own, so it is set even though the shot value is dropped.
  home.set("KAVIX_SETUP_SCREEN", "uwhy");
  in = read_startup_inputs({}, download);
  EXPECT_FALSE(in.setup_shot);
  EXPECT_EQ(in.setup_screen, "uwhy");
  // Its later value does not matter: setting it alone turns on in-place running.
  home.set("KAVIX_DEMO", "");  // presence is enough
  EXPECT_TRUE(read_startup_inputs({}, download).in_place_variable);
}

}  // namespace
}  // namespace kavix
