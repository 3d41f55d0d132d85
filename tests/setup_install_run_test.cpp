// The kavix executable installing and uninstalling itself in a temporary home, as a player's
// download would: --install-only, then the installed copy's start mode, then --uninstall --quiet
// and the delayed clean-up about two seconds later.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "child_process.h"
#include "https_server.h"
#include "platform/uninstall_entry.h"
#include "setup/startup_mode.h"
#include "temp_home.h"
#include "wait_until.h"

namespace kavix {
namespace {

using kavix_test::read_bytes;
using kavix_test::run_child;
using kavix_test::write_bytes;
using std::filesystem::exists;
using std::filesystem::path;

// A copy of the game outside any build tree, as a browser would save it.
path download_kavix(const kavix_test::TempHome& home) {
  const path file = home.root() / "Downloads/kavix";
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::copy_file(KAVIX_EXE, file);
  return file;
}

// Waits for the folder to go; how long after start it went, or none when it stays.
std::optional<std::chrono::milliseconds> wait_until_gone(const path& folder,
                                                         std::chrono::steady_clock::time_point start) {
  if (!kavix_test::wait_until([&] { return !exists(folder); })) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

TEST(InstallRun, InstallOnlyThenQuietUninstall) {
  kavix_test::TempHome home;
  const path download = download_kavix(home);
  const path folder = home.default_folder();
  const path installed = folder / "kavix";

  ASSERT_EQ(run_child(download.string(), {"--install-only"}), 0);
  EXPECT_EQ(read_bytes(installed), read_bytes(KAVIX_EXE));
  struct stat st {};
  ASSERT_EQ(::stat(installed.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_NE(read_bytes(home.menu_shortcut()).find("Exec=\"" + installed.string() + "\""), std::string::npos);
  EXPECT_EQ(read_uninstall_value("InstallLocation"), folder.string());
  EXPECT_EQ(read_uninstall_value("DisplayVersion"), "0.1.5");

  // The installed copy is the trainer; the download stays the installer.
  EXPECT_EQ(decide_startup_mode(read_startup_inputs({installed.string()}, installed)).mode, StartupMode::Run);
  EXPECT_EQ(decide_startup_mode(read_startup_inputs({download.string()}, download)).mode, StartupMode::SetupWindow);

  // Every start that finds its install folder deletes a kavix.old left by an update; with no web
  // host to reach, --check-update ends with 1.
  write_bytes(folder / "kavix.old", "replaced by an update");
  EXPECT_EQ(run_child(installed.string(), {"--check-update"}, {"KAVIX_WEB_BASE=" + kavix_test::closed_loopback_base()}), 1);
  EXPECT_FALSE(exists(folder / "kavix.old"));

  write_bytes(home.data() / "kavix.cfg", "name=player\n");
  write_bytes(folder / "kavix.new", "left by an update");
  const auto uninstall_started = std::chrono::steady_clock::now();
  ASSERT_EQ(run_child(installed.string(), {"--uninstall", "--quiet"}), 0);
  EXPECT_FALSE(exists(home.menu_shortcut()));
  EXPECT_FALSE(exists(home.entry()));

  const auto gone = wait_until_gone(folder, uninstall_started);
  ASSERT_TRUE(gone) << "the install folder is still there";
  EXPECT_GE(*gone, std::chrono::milliseconds(2000));
  EXPECT_EQ(read_bytes(home.data() / "kavix.cfg"), "name=player\n");
}

// Installed to a folder of the player's choosing, the uninstall cleans up that folder, however it
// is named, and never the default one.
TEST(InstallRun, UninstallCleansTheFolderThatWasInstalled) {
  kavix_test::TempHome home;
  const path download = download_kavix(home);
  const path folder = home.root() / "Games $(touch pwned) 'x' \"y\"" / "Kavix";
  write_uninstall_entry_values({{"InstallLocation", folder.string()}});  // as a window install would leave it
  write_bytes(home.default_folder() / "kavix", "not the installed copy");

  ASSERT_EQ(run_child(download.string(), {"--install-only"}), 0);
  ASSERT_EQ(read_bytes(folder / "kavix"), read_bytes(KAVIX_EXE));
  ASSERT_EQ(run_child((folder / "kavix").string(), {"--uninstall", "--quiet"}), 0);
  EXPECT_TRUE(wait_until_gone(folder, std::chrono::steady_clock::now()));
  EXPECT_TRUE(exists(folder.parent_path()));
  EXPECT_EQ(read_bytes(home.default_folder() / "kavix"), "not the installed copy");
  EXPECT_FALSE(exists(home.root() / "pwned"));
  EXPECT_FALSE(exists(std::filesystem::current_path() / "pwned"));
}

}  // namespace
}  // namespace kavix
