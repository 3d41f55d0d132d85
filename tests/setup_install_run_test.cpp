// The kavix executable installing and uninstalling itself in a temporary home, as a player's
// download would: --install-only, then the installed copy's start mode, then --uninstall --quiet
// and the delayed clean-up about two seconds later; both beside an update check of the installed
// copy's own; an install that fails, or only partly works, saying so; an uninstall cut short and
// run again; and an install right after an uninstall.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "child_process.h"
#include "https_server.h"
#include "new_executables.h"
#include "platform/spawn.h"
#include "platform/uninstall_entry.h"
#include "setup/setup_state.h"
#include "setup/startup_mode.h"
#include "setup/uninstall_feedback.h"
#include "temp_home.h"
#include "update/executable_swap.h"
#include "update_host.h"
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

// Starts exe with arguments (words for the shell), its standard error going to the file said.
pid_t start_with_error_file(const path& exe, const std::string& arguments, const path& said) {
  return kavix_test::start_child("/bin/sh",
                                 {"-c", "exec \"$0\" " + arguments + " 2>\"$1\"", exe.string(), said.string()});
}

// Waits for the folder to go; how long after start it went, or none when it stays.
std::optional<std::chrono::milliseconds> wait_until_gone(const path& folder,
                                                         std::chrono::steady_clock::time_point start) {
  if (!kavix_test::wait_until([&] { return !exists(folder); })) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

// Every path under root, relative to it, sorted. Lexically: a clean-up may be removing them meanwhile.
std::set<std::string> listing(const path& root) {
  std::set<std::string> out;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    out.insert(it->path().lexically_relative(root).string());
  return out;
}

// Waits until root holds exactly these paths (the clean-up runs in a process of its own, about
// 2 s after the uninstall); what it holds at the end.
std::set<std::string> wait_for_listing(const path& root, const std::set<std::string>& want) {
  std::set<std::string> now;
  kavix_test::wait_until([&] { return (now = listing(root)) == want; });
  return now;
}

// What Debian's validator says about a launcher file and how it exits.
std::string validator_says(const path& file) {
  const auto out = read_program_output(
      {.program = "/bin/sh", .args = {"-c", "desktop-file-validate \"$0\" 2>&1; echo \"exit $?\"", file.string()}},
      1 << 16);
  return out ? *out : "the validator did not run";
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
  EXPECT_NE(read_bytes(home.menu_shortcut()).find("Icon=kavix\n"), std::string::npos);
  EXPECT_EQ(validator_says(home.menu_shortcut()), "exit 0\n");
  EXPECT_EQ(read_bytes(home.root() / ".local/share/icons/hicolor/256x256/apps/kavix.png").substr(1, 3), "PNG");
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
  // A folder the install made that now holds something of the player's stays, with that.
  write_bytes(home.root() / ".local/share/applications/notes.desktop", "the player's own");
  const auto uninstall_started = std::chrono::steady_clock::now();
  ASSERT_EQ(run_child(installed.string(), {"--uninstall", "--quiet"}), 0);
  EXPECT_FALSE(exists(home.menu_shortcut()));
  EXPECT_FALSE(exists(home.entry()));

  const auto gone = wait_until_gone(folder, uninstall_started);
  ASSERT_TRUE(gone) << "the install folder is still there";
  EXPECT_GE(*gone, std::chrono::milliseconds(2000));
  EXPECT_EQ(read_bytes(home.data() / "kavix.cfg"), "name=player\n");
  // Every folder the install made is gone once empty; the player's files and folders stay.
  const std::set<std::string> left = {"Downloads", "Downloads/kavix", "appdata", "appdata/Kavix",
                                      "appdata/Kavix/kavix.cfg", ".local", ".local/share",
                                      ".local/share/applications", ".local/share/applications/notes.desktop"};
  EXPECT_EQ(wait_for_listing(home.root(), left), left);
}

// Installed to a folder of the player's choosing, the uninstall cleans up that folder, however it
// is named, and never the default one.
TEST(InstallRun, UninstallCleansTheFolderThatWasInstalled) {
  kavix_test::TempHome home;
  const path download = download_kavix(home);
  const path folder = home.root() / "Games $(touch pwned) 'x' \"y\"" / "Kavix";
  std::filesystem::create_directories(folder.parent_path());  // the player's: it stays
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

// A silent install into a folder the entry could not give back whole says so, once, on standard
// error, and installs nothing; a build-tree copy says why it ignores --install-only.
TEST(InstallRun, ArgumentsAndFoldersItCannotServeAreNamedOnStandardError) {
  kavix_test::TempHome home;
  const path download = download_kavix(home);
  // What the executable writes on standard error for --install-only, with no display to run on.
  const auto said = [](const path& exe) {
    const auto out = read_program_output(
        {.program = "env",
         .args = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", "KAVIX_NO_UPDATE=1", "/bin/sh",
                  "-c", "\"$0\" --install-only 2>&1 >/dev/null; exit 0", exe.string()}},
        1 << 16);
    return out ? *out : "did not run";
  };
  home.set("LOCALAPPDATA", home.root() / std::string(1100, 'l'));
  EXPECT_EQ(said(download),
            "kavix: That folder's path is too long for Kavix to find again (more than 1,023 characters). "
            "Pick a folder with a shorter path and try again.\n");
  EXPECT_FALSE(exists(home.menu_shortcut()));
  EXPECT_FALSE(exists(home.entry()));

  home.set("LOCALAPPDATA", home.root() / "Spiele von M\xfcller");  // Latin-1, as an old folder may be named
  EXPECT_EQ(said(download),
            "kavix: That folder's path isn't valid UTF-8 text, so your applications menu couldn't start Kavix from "
            "it. Pick a folder with a valid UTF-8 path and try again.\n");
  EXPECT_FALSE(exists(home.root() / "Spiele von M\xfcller"));
  EXPECT_FALSE(exists(home.menu_shortcut()));
  EXPECT_FALSE(exists(home.entry()));

  const std::string build_tree = said(KAVIX_EXE);  // then it starts in place, and finds no display
  EXPECT_EQ(build_tree.substr(0, build_tree.find('\n')),
            "kavix: --install-only ignored: this copy runs in place, as it lies in a build folder");
}

// An --install-only that finds the install folder held by another copy (an update check
// downloading into it) says so on standard error, waits, and installs once the folder is let go.
TEST(InstallRun, InstallOnlySaysItWaitsForAnotherCopy) {
  kavix_test::TempHome home;
  const path download = download_kavix(home);
  const path folder = home.default_folder();
  std::filesystem::create_directories(folder);
  std::optional<FolderLock> other = FolderLock::try_take(folder);
  ASSERT_TRUE(other);

  const path said = home.root() / "stderr.txt";
  const pid_t install = start_with_error_file(download, "--install-only", said);
  ASSERT_GT(install, 0);
  const std::string line =
      "kavix: Another copy of Kavix is updating " + folder.string() + ". Waiting up to 60 seconds for it to finish.\n";
  EXPECT_TRUE(kavix_test::wait_until([&] { return read_bytes(said) == line; })) << read_bytes(said);
  other.reset();
  EXPECT_EQ(kavix_test::wait_child(install), 0);
  EXPECT_EQ(read_bytes(folder / "kavix"), read_bytes(KAVIX_EXE));
  EXPECT_EQ(read_bytes(said), line);
}

// An installed copy with an update check of its own: the executable, an offered version whose
// download the host holds after its first 64 KiB, and the check process.
struct CheckInFlight {
  explicit CheckInFlight(kavix_test::TempHome& home) : host(home) {
    const path download = download_kavix(home);
    EXPECT_EQ(run_child(download.string(), {"--install-only"}), 0);
    const std::string offered = "\x7f" "ELF" + std::string(1 << 20, 'n');
    host.set_payload(offered);
    host.set_manifest(host.manifest_for(offered, "/gate/kavix-0.2.0"));
    check = kavix_test::start_child((home.default_folder() / "kavix").string(), {"--check-update"});
    EXPECT_GT(check, 0);
    EXPECT_TRUE(host.wait_for_gated(1, kavix_test::kPatience, [] { return false; })) << "the check never downloaded";
  }
  ~CheckInFlight() {
    if (check > 0 && ::waitpid(check, nullptr, WNOHANG) == 0) ::kill(check, SIGKILL);
    kavix_test::wait_child(check);
  }
  kavix_test::UpdateHost host;
  pid_t check = -1;
};

// What an uninstall leaves of a home that held nothing but the download: the download.
const std::set<std::string> kOnlyTheDownload = {"Downloads", "Downloads/kavix"};

// A check killed in the middle of its download leaves its file in the install folder; the quiet
// uninstall removes it with the rest, so the folder and every folder the install made go.
TEST(InstallRun, QuietUninstallRemovesAKilledChecksDownload) {
  kavix_test::TempHome home;
  CheckInFlight flight(home);
  ::kill(flight.check, SIGKILL);
  kavix_test::wait_child(flight.check);
  flight.check = -1;
  ASSERT_EQ(kavix_test::new_executables(home.default_folder()).size(), 1u);

  ASSERT_EQ(run_child((home.default_folder() / "kavix").string(), {"--uninstall", "--quiet"}), 0);
  EXPECT_EQ(wait_for_listing(home.root(), kOnlyTheDownload), kOnlyTheDownload);
}

// A check in flight when the quiet uninstall runs: the uninstall ends it and waits for it, and the
// check never puts its download in as "kavix" nor writes the uninstall entry again.
TEST(InstallRun, QuietUninstallEndsACheckInFlight) {
  kavix_test::TempHome home;
  CheckInFlight flight(home);
  ASSERT_EQ(run_child((home.default_folder() / "kavix").string(), {"--uninstall", "--quiet"}), 0);
  EXPECT_EQ(kavix_test::new_executables(home.default_folder()), std::vector<std::string>{});
  flight.host.open_gate(0);  // a check still running could now finish its download and swap it in
  EXPECT_EQ(kavix_test::wait_child(flight.check), 1);
  flight.check = -1;
  EXPECT_EQ(wait_for_listing(home.root(), kOnlyTheDownload), kOnlyTheDownload);
  EXPECT_FALSE(exists(home.entry()));
}

// What the executable writes on standard error for --install-only, then "exit <its exit code>";
// shell runs first, in the shell that starts it (a file size limit, say).
std::string install_only_says(const path& exe, const std::string& shell = "") {
  const auto out = read_program_output(
      {.program = "/bin/sh",
       .args = {"-c", shell + "\"$0\" --install-only 2>&1 >/dev/null; echo \"exit $?\"", exe.string()}},
      1 << 16);
  return out ? *out : "did not run";
}

// An --install-only that installed nothing says why in the setup window's own sentence, ends with
// 1, and leaves the home as it found it: no folder the attempt made, no launcher, no entry. The
// failures are made without privileges, so they work for root too (which writes to read-only
// folders): a path through a regular file, and a file size limit that cuts the copy short once
// its folders are made. Run as a user, a read-only folder too.
TEST(InstallRun, InstallOnlyThatInstalledNothingSaysWhyAndEndsWith1) {
  struct Case {
    const char* what;
    std::function<void(const kavix_test::TempHome&)> arrange;
    std::string shell;
    std::function<std::string(const path& folder)> line;
  };
  std::vector<Case> cases = {
      {"a folder that cannot be made: a file stands in its path",
       [](const auto& home) { write_bytes(home.root() / "local", "not a folder"); }, "",
       [](const path& folder) {
         return "Copying Kavix into " + folder.string() +
                " failed (Not a directory (os error 20)). Close Kavix if it's open, then try again.";
       }},
      {"a copy cut short once its folders were made", [](const auto&) {}, "trap '' XFSZ; ulimit -f 64; ",
       [](const path& folder) {
         return "Copying Kavix into " + folder.string() +
                " failed (File too large (os error 27)). Close Kavix if it's open, then try again.";
       }},
  };
  if (::geteuid() != 0) {
    cases.push_back({"a folder the player may not write to",
                     [](const auto& home) {
                       std::filesystem::create_directories(home.root() / "local");
                       ::chmod((home.root() / "local").c_str(), 0555);
                     },
                     "", [](const path& folder) {
                       return "Linux wouldn't let Kavix write to " + folder.string() +
                              ". Pick a folder inside your user folder and try again.";
                     }});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kavix_test::TempHome home;
    const path download = download_kavix(home);
    c.arrange(home);
    const std::set<std::string> before = listing(home.root());
    EXPECT_EQ(install_only_says(download, c.shell), "kavix: " + c.line(home.default_folder()) + "\nexit 1\n");
    EXPECT_EQ(listing(home.root()), before);
  }
}

// An --install-only that installed the program but could not write a launcher, the icon or the
// uninstall entry names what it could not write, and why, and ends with 0: Kavix is installed.
TEST(InstallRun, InstallOnlyNamesWhatItCouldNotWrite) {
  const struct {
    const char* in_the_way;  // a file where the part's folder belongs, under the home
    const char* line;        // after "Kavix is installed, but "; {} is the home
    const char* part;        // the file not written, under the home
  } cases[] = {
      {".local/share/applications",
       "its launcher in your applications menu couldn't be written to {} (Not a directory).",
       ".local/share/applications/Kavix.desktop"},
      {".local/share/icons", "its icon couldn't be written to {} (Not a directory).",
       ".local/share/icons/hicolor/16x16/apps/kavix.png"},
      {".config/kavix", "the record its uninstall needs couldn't be written to {} (Not a directory).",
       ".config/kavix/uninstall.entry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in_the_way);
    kavix_test::TempHome home;
    const path download = download_kavix(home);
    write_bytes(home.root() / c.in_the_way, "in the way");
    std::string line = std::string("kavix: Kavix is installed, but ") + c.line;
    line.replace(line.find("{}"), 2, (home.root() / c.part).string());
    EXPECT_EQ(install_only_says(download), line + "\nexit 0\n");
    EXPECT_TRUE(read_bytes(home.default_folder() / "kavix") == read_bytes(KAVIX_EXE)) << "not installed";
    // The other parts are written.
    for (const path& part :
         {home.menu_shortcut(), home.entry(), home.root() / ".local/share/icons/hicolor/16x16/apps/kavix.png"}) {
      if (part == home.root() / c.part) continue;
      EXPECT_TRUE(exists(part)) << part;
    }
  }
}

// An uninstall killed while it waits for the folder (an update check holds it) has removed the
// launcher but not the program. Run again, with --uninstall --quiet from the installed copy or
// through the uninstall window, it removes whatever of the install is still there.
TEST(InstallRun, AnUninstallCutShortIsFinishedWhenRunAgain) {
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window ? "run again through the uninstall window" : "run again with --uninstall --quiet");
    kavix_test::TempHome home;
    const path download = download_kavix(home);
    ASSERT_EQ(run_child(download.string(), {"--install-only"}), 0);
    const path folder = home.default_folder();
    const path installed = folder / "kavix";
    {
      std::optional<FolderLock> check = FolderLock::try_take(folder);
      ASSERT_TRUE(check);
      const path said = home.root() / "said.txt";
      const pid_t uninstall = start_with_error_file(installed, "--uninstall --quiet", said);
      ASSERT_GT(uninstall, 0);
      EXPECT_TRUE(kavix_test::wait_until([&] { return read_bytes(said).find("Waiting up to") != std::string::npos; }))
          << "the uninstall never waited for the folder";
      ::kill(uninstall, SIGKILL);
      kavix_test::wait_child(uninstall);
      std::filesystem::remove(said);
    }
    EXPECT_FALSE(exists(home.menu_shortcut()));
    ASSERT_TRUE(exists(installed));
    // Killed a moment earlier, it would have left a rewrite of the entry half done.
    write_bytes(home.entry().string() + ".tmp-0123456789ab", "# Kavix uninst");

    if (window) {
      SetupApp app = new_setup_app(true);
      EXPECT_EQ(app.registered_folder, folder);
      app.timings = {.install_step = std::chrono::milliseconds(1),
                     .uninstall_step = std::chrono::milliseconds(1),
                     .final_pause = std::chrono::milliseconds(1)};
      start_setup_worker(app);  // Remove
      ASSERT_TRUE(kavix_test::wait_until([&] {
        poll_setup_progress(app);
        return app.phase == SetupPhase::Done;
      }));
      finish_setup(app);  // Close, then what follows the window's end
      send_uninstall_feedback(app, false);
    } else {
      ASSERT_EQ(run_child(installed.string(), {"--uninstall", "--quiet"}), 0);
    }
    EXPECT_EQ(wait_for_listing(home.root(), kOnlyTheDownload), kOnlyTheDownload);
  }
}

// Whether an uninstall's delayed clean-up of folder is still waiting or at work.
bool clean_up_running(const path& folder) {
  const std::string named = std::string(1, '\0') + folder.string() + '\0';
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);  // its size reads as 0: read to the end
    const std::string cmdline{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (cmdline.find("kavix-clean-up") != std::string::npos && cmdline.find(named) != std::string::npos) return true;
  }
  return false;
}

// An install started while an uninstall's clean-up still waits keeps what it installed: the
// clean-up removes only the files the uninstall left, never the new executable.
TEST(InstallRun, AnInstallRightAfterAnUninstallKeepsWhatItInstalled) {
  kavix_test::TempHome home;
  const path download = download_kavix(home);
  const path folder = home.default_folder();
  ASSERT_EQ(run_child(download.string(), {"--install-only"}), 0);
  ASSERT_EQ(run_child((folder / "kavix").string(), {"--uninstall", "--quiet"}), 0);
  ASSERT_EQ(run_child(download.string(), {"--install-only"}), 0);

  EXPECT_TRUE(kavix_test::wait_until([&] { return !clean_up_running(folder); })) << "the clean-up never ended";
  EXPECT_TRUE(read_bytes(folder / "kavix") == read_bytes(KAVIX_EXE)) << "the clean-up took the new executable";
  EXPECT_NE(read_bytes(home.menu_shortcut()).find("Exec=\"" + (folder / "kavix").string() + "\""), std::string::npos);
  EXPECT_EQ(read_uninstall_value("InstallLocation"), folder.string());
  EXPECT_TRUE(exists(home.root() / ".local/share/icons/hicolor/256x256/apps/kavix.png"));
}

}  // namespace
}  // namespace kavix
