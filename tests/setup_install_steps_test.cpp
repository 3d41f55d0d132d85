// The install worker and its pieces: copy, launchers, uninstall entry, the failure sentences,
// and starting the copy that was just installed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include "fake_programs.h"
#include "new_executables.h"
#include "platform/uninstall_entry.h"
#include "setup/install_steps.h"
#include "setup/setup_state.h"
#include "update/executable_swap.h"
#include "update/uninstall_entry_values.h"
#include "wait_until.h"

namespace kavix {
namespace {

using kavix_test::read_bytes;
using kavix_test::write_bytes;
using std::filesystem::path;

constexpr SetupTimings kFast{std::chrono::milliseconds(1), std::chrono::milliseconds(1), std::chrono::milliseconds(1),
                             std::chrono::milliseconds(1)};

// Runs the worker to its end with short pauses; its last progress state.
SetupProgressState run_install(InstallJob job) {
  job.progress = new_setup_progress();
  job.timings = kFast;
  auto progress = job.progress;
  std::thread(install_thread_main, std::move(job)).join();
  return read_setup_progress(*progress);
}

mode_t mode_of(const path& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(InstallSteps, CopiesAddsLaunchersAndTheEntry) {
  kavix_test::TempHome home;
  kavix_test::FakePrograms bin;
  bin.add("xdg-user-dir", (home.root() / "Desktop").string());
  const path folder = home.root() / "My Games/Kavix";
  const path source = home.root() / "Downloads/kavix";
  write_bytes(source, "\x7f" "ELF first");

  SetupProgressState last;
  last = run_install({.folder = folder, .start_menu_shortcut = true, .desktop_shortcut = true, .exe = source});
  EXPECT_EQ(last.step, 3u);
  EXPECT_TRUE(last.done);
  EXPECT_FALSE(last.error);
  EXPECT_EQ(read_bytes(folder / "kavix"), "\x7f" "ELF first");
  EXPECT_EQ(mode_of(folder / "kavix"), 0755u);
  EXPECT_EQ(kavix_test::new_executables(folder), std::vector<std::string>{});
  for (const path& launcher : {home.menu_shortcut(), home.root() / "Desktop/Kavix.desktop"}) {
    const std::string text = read_bytes(launcher);
    EXPECT_NE(text.find("Exec=\"" + (folder / "kavix").string() + "\"\n"), std::string::npos) << launcher;
    EXPECT_NE(text.find("Path=" + folder.string() + "\n"), std::string::npos) << launcher;
    EXPECT_NE(text.find("Icon=kavix\n"), std::string::npos) << launcher;
  }
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string n = std::to_string(size);
    const std::string png = read_bytes(home.root() / ".local/share/icons/hicolor" / (n + "x" + n) / "apps/kavix.png");
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << size;
  }
  const auto entry = parse_uninstall_entry(read_bytes(home.entry()));
  std::vector<std::string> names;
  std::vector<std::string> made;  // the folders the install made, as the entry lists them
  for (const auto& v : entry) {
    if (v.name == "CreatedFolder") made.push_back(std::get<std::string>(v.data));
    else names.push_back(v.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"DisplayName", "DisplayVersion", "Publisher", "DisplayIcon",
                                             "InstallLocation", "UninstallString", "QuietUninstallString",
                                             "URLInfoAbout", "EstimatedSize", "NoModify", "NoRepair"}));
  const std::string r = home.root().string();
  for (const std::string& f : {r + "/My Games", r + "/My Games/Kavix", r + "/.local/share/applications",
                               r + "/.local/share/icons/hicolor/48x48/apps", r + "/Desktop", r + "/.config/kavix"})
    EXPECT_NE(std::find(made.begin(), made.end(), f), made.end()) << f;
  EXPECT_EQ(std::find(made.begin(), made.end(), r), made.end());
  EXPECT_EQ(read_uninstall_value("InstallLocation"), folder.string());
  EXPECT_EQ(read_uninstall_value("QuietUninstallString"), "'" + (folder / "kavix").string() + "' --uninstall --quiet");

  // Reinstalling keeps the previous executable as kavix.old; without launcher options none is written.
  std::filesystem::remove(home.menu_shortcut());
  write_bytes(source, "\x7f" "ELF second");
  last = run_install({.folder = folder, .start_menu_shortcut = false, .desktop_shortcut = false, .exe = source});
  EXPECT_TRUE(last.done);
  EXPECT_EQ(read_bytes(folder / "kavix"), "\x7f" "ELF second");
  EXPECT_EQ(read_bytes(folder / "kavix.old"), "\x7f" "ELF first");
  EXPECT_FALSE(std::filesystem::exists(home.menu_shortcut()));

  // Installing from the install folder itself copies nothing and still adds the launcher and entry.
  delete_uninstall_entry_file();
  last = run_install({.folder = folder, .start_menu_shortcut = true, .exe = folder / "kavix"});
  EXPECT_TRUE(last.done);
  EXPECT_EQ(read_bytes(folder / "kavix"), "\x7f" "ELF second");
  EXPECT_EQ(read_bytes(folder / "kavix.old"), "\x7f" "ELF first");
  EXPECT_TRUE(std::filesystem::exists(home.menu_shortcut()));
  EXPECT_EQ(read_uninstall_value("InstallLocation"), folder.string());
}

TEST(InstallSteps, AFailedCopyChangesNothingAndSaysWhy) {
  kavix_test::TempHome home;
  const path folder = home.root() / "Kavix";
  write_bytes(folder / "kavix", "installed");
  write_bytes(folder / "kavix.old/keep", "a folder where the old copy would go");
  write_bytes(home.root() / "new", "new");

  SetupProgressState last;
  last = run_install({.folder = folder, .exe = home.root() / "new"});
  EXPECT_FALSE(last.done);
  EXPECT_EQ(last.step, 0u);
  EXPECT_EQ(last.error, "Copying Kavix into " + folder.string() +
                            " failed (File exists (os error 17)). Close Kavix if it's open, then try again.");
  EXPECT_EQ(read_bytes(folder / "kavix"), "installed");
  EXPECT_EQ(kavix_test::new_executables(folder), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(home.entry()));

  last = run_install({.folder = folder, .exe = home.root() / "missing"});
  EXPECT_EQ(read_bytes(folder / "kavix"), "installed");
  EXPECT_NE(last.error->find("No such file or directory (os error 2)"), std::string::npos);
}

// The entry gives back an install folder of up to 1,023 characters; a longer one is refused
// before anything is written, so no uninstall can lose track of it.
TEST(InstallSteps, AFolderPathTheEntryCannotGiveBackIsRefused) {
  kavix_test::TempHome home;
  const path source = home.root() / "Downloads/kavix";
  write_bytes(source, "\x7f" "ELF");
  // A folder path of exactly n characters under the home, in parts of at most 200.
  const auto folder_of = [&](std::size_t n) {
    std::string text = home.root().string();
    while (text.size() < n) {
      const std::size_t part = std::min<std::size_t>(200, n - text.size() - 1);
      text.push_back('/');
      text.append(part, 'k');
    }
    return path(text);
  };
  const struct {
    std::size_t length;
    bool installed;
  } cases[] = {{1500, false}, {1024, false}, {1023, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const path folder = folder_of(c.length);
    ASSERT_EQ(folder.string().size(), c.length);
    delete_uninstall_entry_file();
    const SetupProgressState last = run_install({.folder = folder, .start_menu_shortcut = true, .exe = source});
    EXPECT_EQ(last.done, c.installed);
    EXPECT_EQ(std::filesystem::exists(folder / "kavix"), c.installed);
    if (c.installed) {
      EXPECT_EQ(read_uninstall_value("InstallLocation"), folder.string());
      continue;
    }
    EXPECT_EQ(last.error, "That folder's path is too long for Kavix to find again (more than 1,023 characters). "
                          "Pick a folder with a shorter path and try again.");
    EXPECT_FALSE(std::filesystem::exists(home.root() / std::string(200, 'k')));
    EXPECT_FALSE(std::filesystem::exists(home.entry()));
  }
}

// Launchers are UTF-8 text: a folder whose path is not (a byte of another encoding anywhere in
// it) is refused before anything is written, in words the player can act on.
TEST(InstallSteps, AFolderPathThatIsNotUtf8IsRefused) {
  kavix_test::TempHome home;
  const path source = home.root() / "Downloads/kavix";
  write_bytes(source, "\x7f" "ELF");
  const std::string r = home.root().string();
  const struct {
    const char* what;
    std::string folder;
    bool installed;
  } cases[] = {
      {"Latin-1 in a parent", r + "/Spiele von M\xfcller/Kavix", false},
      {"a stray byte in the last part", r + "/Games/Kavix\xff", false},
      {"an over-long slash", r + "/Games\xc0\xafKavix", false},
      {"a cut-off character", r + "/Games/\xe2\x82", false},
      {"UTF-8 all through", r + "/Spiele von M\xc3\xbcller/\xe2\x9c\xa8/Kavix", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    delete_uninstall_entry_file();
    const path folder(c.folder);
    const SetupProgressState last = run_install({.folder = folder, .start_menu_shortcut = true, .exe = source});
    EXPECT_EQ(last.done, c.installed);
    EXPECT_EQ(std::filesystem::exists(folder / "kavix"), c.installed);
    EXPECT_EQ(std::filesystem::exists(home.menu_shortcut()), c.installed);
    if (c.installed) continue;
    EXPECT_EQ(last.error, "That folder's path isn't valid UTF-8 text, so your applications menu couldn't start Kavix "
                          "from it. Pick a folder with a valid UTF-8 path and try again.");
    std::vector<std::string> made;  // nothing but the download, whatever part of the path is bad
    for (const auto& entry : std::filesystem::directory_iterator(home.root())) made.push_back(entry.path().filename());
    EXPECT_EQ(made, std::vector<std::string>{"Downloads"});
  }
}

// An install finding the folder held by another copy of the program (an update check downloading
// into it) says so on screen and waits, at most as long as the timings allow: it goes on as soon
// as the folder is let go, and fails in words the player can act on when the wait runs out.
TEST(InstallSteps, AFolderAnotherCopyHoldsIsWaitedForABoundedTime) {
  kavix_test::TempHome home;
  const path folder = home.default_folder();
  const path source = home.root() / "Downloads/kavix";
  write_bytes(source, "\x7f" "ELF new");
  write_bytes(folder / "kavix", "\x7f" "ELF installed");
  const auto waiting = [](SetupProgress& p) { return read_setup_progress(p).wait.value_or(""); };

  const struct {
    bool let_go;                    // the other copy lets go while the install waits
    std::chrono::milliseconds wait;
    const char* said;
  } cases[] = {
      {false, std::chrono::milliseconds(300),
       "Another copy of Kavix is updating this folder. Waiting up to 1 second for it to finish."},
      {true, std::chrono::minutes(4),  // more than the test's patience: only the letting go ends it
       "Another copy of Kavix is updating this folder. Waiting up to 240 seconds for it to finish."},
  };
  for (const auto& [let_go, wait, said] : cases) {
    SCOPED_TRACE(let_go ? "let go" : "held on");
    std::optional<FolderLock> other = FolderLock::try_take(folder);
    ASSERT_TRUE(other);
    SetupTimings timings = kFast;
    timings.folder_wait = wait;
    auto progress = new_setup_progress();
    std::thread worker(install_thread_main,
                       InstallJob{.folder = folder, .progress = progress, .exe = source, .timings = timings});
    EXPECT_TRUE(kavix_test::wait_until([&] { return !waiting(*progress).empty(); }));
    EXPECT_EQ(waiting(*progress), said);
    if (let_go) other.reset();
    EXPECT_TRUE(kavix_test::wait_until([&] {
      const SetupProgressState now = read_setup_progress(*progress);
      return now.done || now.error;
    }));
    other.reset();  // a worker that waited on regardless goes on now
    worker.join();
    const SetupProgressState last = read_setup_progress(*progress);
    EXPECT_EQ(last.done, let_go);
    EXPECT_EQ(read_bytes(folder / "kavix"), let_go ? "\x7f" "ELF new" : "\x7f" "ELF installed");
    if (let_go) {
      EXPECT_EQ(last.wait, std::nullopt);  // the step is over
      continue;
    }
    EXPECT_EQ(last.error, "Another copy of Kavix is still updating " + folder.string() +
                              ". Close Kavix if it's open, or wait a few minutes, then try again.");
    EXPECT_EQ(kavix_test::new_executables(folder), std::vector<std::string>{});
  }
}

TEST(InstallSteps, FailureSentences) {
  struct Case {
    int error;
    std::string want;
  };
  const Case cases[] = {
      {EACCES, "Linux wouldn't let Kavix write to /opt/Kavix. Pick a folder inside your user folder and try again."},
      {EPERM, "Linux wouldn't let Kavix write to /opt/Kavix. Pick a folder inside your user folder and try again."},
      {EROFS, "Linux wouldn't let Kavix write to /opt/Kavix. Pick a folder inside your user folder and try again."},
      {ENOSPC, "Your drive is full. Free up about 15 MB and try again."},
      {EDQUOT, "Your drive is full. Free up about 15 MB and try again."},
      {EIO, "Copying Kavix into /opt/Kavix failed (Input/output error (os error 5)). Close Kavix if it's open, then "
            "try again."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(copy_error_message(std::error_code(c.error, std::generic_category()), "/opt/Kavix"), c.want);
    EXPECT_EQ(copy_error_message(std::error_code(c.error, std::system_category()), "/opt/Kavix"), c.want);
  }
  const auto values = uninstall_entry_values("/k/kavix", "/k", 14'000'000);
  EXPECT_EQ(values[8].data, (std::variant<std::string, std::uint32_t>(std::uint32_t{13'671})));
  EXPECT_EQ(shell_quote("/it's here/kavix"), "'/it'\\''s here/kavix'");
}

// "Open Kavix now" starts the copy in the folder the worker installed to, even when the entry
// names another folder (or none).
TEST(InstallSteps, OpenNowStartsTheCopyJustInstalled) {
  kavix_test::TempHome home;
  const path installed_to = home.root() / "Picked/Kavix";
  const path marker = home.root() / "started";
  write_bytes(installed_to / "kavix", "#!/bin/sh\n" + kavix_test::print_whole_to(marker, "'%s|%s' \"$PWD\" \"$*\""));
  ::chmod((installed_to / "kavix").c_str(), 0755);
  write_uninstall_entry_values({{"InstallLocation", (home.root() / "Elsewhere").string()}});

  SetupApp app;
  app.progress = new_setup_progress();
  app.phase = SetupPhase::Done;
  app.installed_to = installed_to;
  finish_setup(app);
  EXPECT_TRUE(app.quit);
  EXPECT_TRUE(kavix_test::wait_until([&] { return std::filesystem::exists(marker); }));
  EXPECT_EQ(read_bytes(marker), installed_to.string() + "|--installed");
}

}  // namespace
}  // namespace kavix
