// Starting programs with argument vectors, and the desktop helpers built on it: the default
// application, the file manager (over the session bus, else xdg-open), the folder picker and the
// desktop folder. Stand-in programs on PATH record how they were called.
#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <cstdlib>

#include "fake_programs.h"
#include "platform/desktop_entries.h"
#include "platform/file_manager.h"
#include "platform/folder_picker.h"
#include "platform/spawn.h"

namespace kavix {
namespace {

using kavix_test::FakePrograms;
using Lines = std::vector<std::string>;

TEST(Spawn, ArgumentsReachTheProgramVerbatim) {
  FakePrograms bin;
  bin.add("tool", "said\n");
  const std::filesystem::path folder = "/tmp";
  // The process id keeps this marker apart from other runs; the file can only appear if some
  // argument reached a shell and was run as a command.
  const std::string pwned = "/tmp/kavix-spawn-pwned-" + std::to_string(::getpid());
  const Lines tricky = {"two words", "it's \"quoted\"", "$(touch " + pwned + ")", "; touch " + pwned, "*", ""};

  ASSERT_TRUE(start_program({.program = "tool", .args = tricky, .folder = folder}));
  // Each recorded call starts with the working folder and then the arguments, so the expected list
  // is "/tmp" followed by every tricky argument unchanged, the empty one included.
  Lines want = {"/tmp"};
  want.insert(want.end(), tricky.begin(), tricky.end());
  EXPECT_EQ(bin.calls("tool"), want);
  EXPECT_FALSE(std::filesystem::exists(pwned));

  EXPECT_EQ(read_program_output({.program = "tool", .args = {"x"}}, 100), "said\n");
  // "said\n" is 5 bytes, over the 4-byte limit, so the whole read gives nothing.
  EXPECT_EQ(read_program_output({.program = "tool"}, 4), std::nullopt);  // longer than allowed
  bin.add("failing", "out", 3);
  // Output alone is not enough: the exit status 3 makes the read give nothing.
  EXPECT_EQ(read_program_output({.program = "failing"}, 100), std::nullopt);
  EXPECT_FALSE(start_program({.program = "kavix-no-such-program"}));
  EXPECT_EQ(read_program_output({.program = "kavix-no-such-program"}, 100), std::nullopt);
}

TEST(Spawn, DesktopHelpers) {
  FakePrograms bin;
  bin.add("xdg-open");
  ASSERT_TRUE(open_with_default_app("/tmp/some file.csv"));
  // No folder was asked for, so the program ran in the test's current folder, which is the first
  // recorded line.
  EXPECT_EQ(bin.calls("xdg-open"), (Lines{std::filesystem::current_path().string(), "/tmp/some file.csv"}));

  bin.add("zenity", "/home/a/My Games\n");
  EXPECT_EQ(pick_folder("Pick where Kavix goes"), std::filesystem::path("/home/a/My Games"));
  EXPECT_EQ(bin.calls("zenity"), (Lines{std::filesystem::current_path().string(), "--file-selection", "--directory",
                                        "--title=Pick where Kavix goes"}));
  bin.add("zenity", "", 1);  // cancelled
  EXPECT_EQ(pick_folder("t"), std::nullopt);
  bin.add("zenity", "relative/folder\n");
  // An answer that is not an absolute path gives no folder, just as a cancel does.
  EXPECT_EQ(pick_folder("t"), std::nullopt);

  kavix_test::TempHome home;
  bin.add("xdg-user-dir", "/somewhere/Desktop\n");
  EXPECT_EQ(desktop_folder(), std::filesystem::path("/somewhere/Desktop"));
  bin.add("xdg-user-dir", home.root().string() + "\n");  // no desktop folder configured
  EXPECT_EQ(desktop_folder(), std::nullopt);
  EXPECT_EQ(applications_folder(), home.root() / ".local/share/applications");
}

TEST(Spawn, FileManagerOverTheSessionBusElseTheFolder) {
  FakePrograms bin;
  bin.add("xdg-open");
  const std::filesystem::path file = "/tmp/kavix runs/kavix-runs.csv";
  // The space in the folder name becomes %20 in the URI; the rest of the path stays as it is.
  EXPECT_EQ(file_uri(file), "file:///tmp/kavix%20runs/kavix-runs.csv");

  // No file manager on the bus: the folder opens instead.
  ASSERT_TRUE(show_in_file_manager(file));
  // Entry 0 is the working folder and entry 1 is the file's parent folder, opened because nothing
  // on the bus owns the file manager name yet.
  EXPECT_EQ(bin.calls("xdg-open").at(1), "/tmp/kavix runs");

  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "no session bus";
  // Clearing the log lets the last check show that xdg-open was not called once the bus answers.
  std::filesystem::remove(bin.log("xdg-open"));
  std::vector<std::string> shown;
  // Atomic because the handler runs on the connection's event loop thread, not on the test thread.
  std::atomic<bool> called{false};
  // Owning this well-known name makes the test the file manager that show_in_file_manager reaches.
  auto bus = sdbus::createSessionBusConnection("org.freedesktop.FileManager1");
  auto object = sdbus::createObject(*bus, "/org/freedesktop/FileManager1");
  object->registerMethod("ShowItems")
      .onInterface("org.freedesktop.FileManager1")
      .implementedAs([&](const std::vector<std::string>& uris, const std::string&) {
        shown = uris;
        called = true;
      });
  object->finishRegistration();
  // The loop runs on its own thread, so the ShowItems call can be served while the test thread
  // makes it.
  bus->enterEventLoopAsync();
  EXPECT_TRUE(show_in_file_manager(file));
  // The loop is stopped before the checks, so the handler no longer writes shown or called while
  // they are read.
  bus->leaveEventLoop();
  EXPECT_TRUE(called);
  EXPECT_EQ(shown, (Lines{"file:///tmp/kavix%20runs/kavix-runs.csv"}));
  EXPECT_FALSE(std::filesystem::exists(bin.log("xdg-open")));
}

}  // namespace
}  // namespace kavix
