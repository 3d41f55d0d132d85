// The uninstall worker and the update check it ends, the delayed clean-up of the install folder,
// the pacing of both workers, and the feedback request sent once the window has closed.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "drill/builtin_drills.h"
#include "https_server.h"
#include "new_executables.h"
#include "platform/uninstall_entry.h"
#include "setup/install_steps.h"
#include "setup/setup_state.h"
#include "setup/uninstall_feedback.h"
#include "setup/uninstall_screens.h"
#include "setup/uninstall_steps.h"
#include "store/settings_file.h"
#include "temp_home.h"
#include "update/uninstall_entry_values.h"
#include "update/update_check.h"
#include "update_host.h"
#include "wait_until.h"

namespace kavix {
namespace {

using kavix_test::read_bytes;
using kavix_test::write_bytes;
using std::filesystem::exists;
using std::filesystem::path;

constexpr SetupTimings kFast{std::chrono::milliseconds(1), std::chrono::milliseconds(1), std::chrono::milliseconds(1),
                             std::chrono::milliseconds(1)};

struct Observed {
  std::vector<unsigned> steps;  // each step number the first time it was seen (a short step may be missed)
  unsigned last_step = 0;
  bool done = false;
  bool error = false;
  std::chrono::steady_clock::duration took{};
};

// Watches a worker's record every 2 ms until it is done or has failed; took counts from start,
// taken before the worker was started.
Observed watch(SetupProgress& progress, std::chrono::steady_clock::time_point start) {
  Observed seen;
  for (;;) {
    const SetupProgressState s = read_setup_progress(progress);
    if (s.step != 0 && (seen.steps.empty() || seen.steps.back() != s.step)) seen.steps.push_back(s.step);
    if (s.done || s.error) {
      seen.last_step = s.step;
      seen.done = s.done;
      seen.error = s.error.has_value();
      seen.took = std::chrono::steady_clock::now() - start;
      return seen;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

Observed run_uninstall(bool delete_user_data, SetupTimings timings = kFast) {
  auto progress = new_setup_progress();
  const auto start = std::chrono::steady_clock::now();
  std::thread worker(uninstall_thread_main, UninstallJob{progress, delete_user_data, timings});
  Observed seen = watch(*progress, start);
  worker.join();
  return seen;
}

TEST(UninstallSteps, RemovesLaunchersEntryAndOnRequestTheData) {
  kavix_test::TempHome home;
  write_bytes(home.menu_shortcut(), "[Desktop Entry]\n");
  write_uninstall_entry_values({{"InstallLocation", (home.root() / "Kavix").string()}});
  write_bytes(home.data() / "kavix.cfg", "run=...\n");

  Observed seen = run_uninstall(false);
  EXPECT_EQ(seen.last_step, 3u);
  EXPECT_TRUE(seen.done);
  EXPECT_FALSE(seen.error);
  EXPECT_FALSE(exists(home.menu_shortcut()));
  EXPECT_TRUE(uninstall_begun());  // the entry itself goes once the window has closed
  EXPECT_EQ(read_bytes(home.data() / "kavix.cfg"), "run=...\n");

  seen = run_uninstall(true);  // nothing left to remove but the data: still no error
  EXPECT_EQ(seen.last_step, 4u);
  EXPECT_TRUE(seen.done);
  EXPECT_FALSE(exists(home.data()));
}

// An update check downloading into the folder when the uninstall worker takes Kavix out of the
// applications: the check stops without installing, the worker waits for it and then clears
// every download in the folder, and the entry stays gone.
TEST(UninstallSteps, EndsACheckInFlightAndClearsTheDownloads) {
  kavix_test::TempHome home;
  kavix_test::UpdateHost host(home);
  const path folder = home.default_folder();
  const std::string installed = "\x7f" "ELF 0.1.5";
  write_bytes(folder / "kavix", installed);
  write_uninstall_entry(folder / "kavix", folder);
  const std::string offered = "\x7f" "ELF" + std::string(1 << 20, 'n');
  host.set_payload(offered);
  host.set_manifest(host.manifest_for(offered, "/gate/kavix-0.2.0"));  // held after its first 64 KiB

  UpdateSlot slot;
  std::optional<std::string> staged = "not yet";
  std::thread checking([&] {
    staged = check_for_update({.manifest_timeout_ms = kavix_test::kAnsweringHostTimeoutMs,
                               .download_timeout_ms = kavix_test::kAnsweringHostTimeoutMs,
                               .slot = &slot});
  });
  ASSERT_TRUE(host.wait_for_gated(1, kavix_test::kPatience, [] { return false; }));
  write_bytes(folder / "kavix.new.Ab12Cd", "a killed check's download");

  auto progress = new_setup_progress();
  std::thread(uninstall_thread_main, UninstallJob{.progress = progress, .timings = kFast, .folder = folder}).join();
  EXPECT_TRUE(read_setup_progress(*progress).done);
  EXPECT_EQ(kavix_test::new_executables(folder), std::vector<std::string>{});
  host.open_gate(0);  // a check still running could now finish its download and swap it in
  checking.join();
  EXPECT_EQ(staged, std::nullopt);
  EXPECT_TRUE(read_bytes(folder / "kavix") == installed) << "the check put its download in";
  EXPECT_EQ(kavix_test::new_executables(folder), std::vector<std::string>{});
  EXPECT_TRUE(uninstall_begun()) << "the check wrote the entry anew";
}

// Settings text holding n runs, as the game writes it.
std::string settings_with_runs(std::size_t n) {
  Settings s = default_settings();
  for (std::size_t i = 0; i < n; ++i) s.runs.push_back(RunRecord{.drill = "Grid Shot", .skill = "Clicking", .score = 100});
  return format_settings(s);
}

// Opening the uninstall window only looks: an unreadable settings file stays where it is, under
// its name, so the next trainer start still finds it and shows its notice.
TEST(UninstallWindow, OpeningCountsRunsWithoutTouchingTheSettingsFile) {
  kavix_test::TempHome home;
  const std::string broken = "name=player\nrun=\xff\n";
  write_bytes(home.data() / "kavix.cfg", broken);
  const SetupApp app = new_setup_app(true);
  EXPECT_EQ(app.saved_runs, 0u);
  EXPECT_EQ(read_bytes(home.data() / "kavix.cfg"), broken);
  EXPECT_FALSE(exists(home.data() / "kavix.unreadable.cfg"));
  const Settings next_start = load_settings();
  ASSERT_TRUE(next_start.file_notice);
  EXPECT_NE(next_start.file_notice->find("kavix.unreadable.cfg"), std::string::npos);

  write_bytes(home.data() / "kavix.cfg", settings_with_runs(3));
  write_bytes(home.data() / "kavix.cfg.tmp-0123456789ab", "a killed save's temporary file");
  EXPECT_EQ(new_setup_app(true).saved_runs, 3u);
  EXPECT_TRUE(exists(home.data() / "kavix.cfg.tmp-0123456789ab"));
}

// The line under "Also delete my runs and settings" says what turning it on deletes.
TEST(UninstallWindow, TheDeleteLineSaysWhatTheDataFolderHolds) {
  const std::string none = "There's nothing saved yet, so this changes nothing.";
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::string line;
  } cases[] = {
      {"no data folder", {}, none},
      {"the built-in drills only", {{"drills.cfg", std::string(builtin_drills_text())}}, none},
      {"a killed save's temporary file", {{"kavix.cfg.tmp-0123456789ab", "x"}}, none},
      {"the lock of a copy that played", {{"kavix.lock", "4242\n"}, {"drills.cfg", std::string(builtin_drills_text())}},
       none},
      {"settings without runs", {{"kavix.cfg", settings_with_runs(0)}},
       "No runs yet, but this deletes your settings."},
      {"a set-aside settings file", {{"kavix.unreadable-2.cfg", "run=\xff"}},
       "No runs yet, but this deletes a settings file Kavix couldn't read."},
      {"a settings file the game can't read", {{"kavix.cfg", "\xff"}},
       "No runs yet, but this deletes a settings file Kavix couldn't read."},
      {"edited drills", {{"drills.cfg", "[Mine]\ntime = 30\n"}},
       "No runs yet, but this deletes your edited drills."},
      {"settings, a set-aside file, edited drills and an export",
       {{"kavix.cfg", settings_with_runs(0)}, {"kavix.unreadable.cfg", "\xff"}, {"drills.cfg", "[Mine]\n"},
        {"kavix-runs.csv", "when_unix\n"}},
       "No runs yet, but this deletes your settings, your edited drills and other files."},
      {"a set-aside file and old drills", {{"kavix.unreadable.cfg", "\xff"}, {"drills.old.cfg", "[Old]\n"}},
       "No runs yet, but this deletes a settings file Kavix couldn't read and other files."},
      {"one run", {{"kavix.cfg", settings_with_runs(1)}},
       "You have 1 run saved. Leave this off to keep it in case you come back."},
      {"runs", {{"kavix.cfg", settings_with_runs(214)}, {"drills.cfg", "[Mine]\n"}},
       "You have 214 runs saved. Leave this off to keep them in case you come back."},
  };
  for (const auto& c : cases) {
    kavix_test::TempHome home;
    for (const auto& [name, bytes] : c.files) write_bytes(home.data() / name, bytes);
    const SetupApp app = new_setup_app(true);
    EXPECT_EQ(saved_runs_line(app.saved_runs, app.saved_files), c.line) << c.what;
  }
}

// The product's pacing: every install step at least 0.55 s, every uninstall step at least 0.5 s,
// then 0.25 s before done. Both workers run side by side.
TEST(UninstallSteps, DefaultPacingKeepsEachStepOnScreen) {
  kavix_test::TempHome home;
  write_bytes(home.root() / "Downloads/kavix", "\x7f" "ELF");
  auto install_progress = new_setup_progress();
  const auto start = std::chrono::steady_clock::now();
  std::thread installer(install_thread_main, InstallJob{.folder = home.default_folder(),
                                                        .start_menu_shortcut = false,
                                                        .progress = install_progress,
                                                        .exe = home.root() / "Downloads/kavix"});
  Observed uninstall;
  std::thread watcher([&] { uninstall = run_uninstall(false, SetupTimings{}); });
  const Observed install = watch(*install_progress, start);
  installer.join();
  watcher.join();
  EXPECT_EQ(install.steps, (std::vector<unsigned>{1, 2, 3}));
  EXPECT_GE(install.took, std::chrono::milliseconds(3 * 550 + 250));
  EXPECT_EQ(uninstall.steps, (std::vector<unsigned>{1, 2, 3}));
  EXPECT_GE(uninstall.took, std::chrono::milliseconds(3 * 500 + 250));
}

TEST(UninstallFeedback, BodyTable) {
  struct Case {
    std::optional<std::size_t> reason;
    std::string note;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {2, " needs valorant sens and a 1v1 duel mode", R"({"note":"needs valorant sens and a 1v1 duel mode","reason":"game","v":"0.1.5"})"},
      {0, "", R"({"note":"","reason":"aim","v":"0.1.5"})"},
      {std::nullopt, "\t\xe3\x80\x80 quotes \"and\" \\ \xc3\xa9 \xe2\x80\xa8", R"({"note":"quotes \"and\" \\ é","reason":"","v":"0.1.5"})"},
      {std::nullopt, "   \xc2\xa0\n", std::nullopt},
      {std::nullopt, "bad \xff byte", "{\"note\":\"bad \xef\xbf\xbd byte\",\"reason\":\"\",\"v\":\"0.1.5\"}"},
      {5, "x", R"({"note":"x","reason":"else","v":"0.1.5"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(feedback_body(c.reason, c.note), c.want) << c.note;
}

// The names in a folder, sorted.
std::set<std::string> listing(const path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.insert(entry.path().filename());
  return names;
}

// After the window closed: the body goes to POST /bye once; then the folder the entry named when
// the window opened is cleaned up about 2 s later, even though the entry is gone by then. A name
// full of shell syntax is only ever a name.
TEST(UninstallFeedback, SentOnceThenTheFolderIsCleanedUp) {
  kavix_test::TempHome home;
  kavix_test::LoopbackHttps api;
  std::vector<std::string> bodies;
  std::string type;
  api.http().Post("/bye", [&](const httplib::Request& q, httplib::Response& r) {
    bodies.push_back(q.body);
    type = q.get_header_value("Content-Type");
    r.status = 500;  // the outcome changes nothing
  });
  api.start();
  home.set("KAVIX_API_BASE", api.base());

  const std::string pwned = home.root().string() + "/pwned";
  const path folder = home.root() / ("It's \"mine\" $(touch " + pwned + ") ; rm -rf ~") / "Kavix";
  const path kept = home.root() / "Kept/Kavix";
  for (const char* name : {"kavix", "kavix.old", "kavix.new", "kavix.new.Ab12Cd", "kavix.new.x9Y8z7"}) {
    write_bytes(folder / name, "x");
    write_bytes(kept / name, "x");
  }
  write_bytes(kept / "notes.txt", "the player's own file");
  write_bytes(home.default_folder() / "kavix", "a default folder is never touched");

  write_uninstall_entry_values({{"InstallLocation", folder.string()}});
  SetupApp app = new_setup_app(true);
  EXPECT_EQ(app.registered_folder, folder);
  delete_uninstall_entry_file();  // the worker deleted it
  app.phase = SetupPhase::Done;
  app.reason = 3;
  finish_setup(app);
  EXPECT_TRUE(app.quit);
  EXPECT_TRUE(app.clean_up_folder);
  send_uninstall_feedback(app, true);
  EXPECT_EQ(bodies, (std::vector<std::string>{R"({"note":"","reason":"trying","v":"0.1.5"})"}));
  EXPECT_EQ(type, "application/json");
  EXPECT_FALSE(app.pending_feedback);
  send_uninstall_feedback(app, true);  // nothing pending any more
  EXPECT_EQ(bodies.size(), 1u);

  ASSERT_TRUE(schedule_self_delete(kept));
  EXPECT_TRUE(exists(folder / "kavix"));  // not before about two seconds
  // The clean-up runs about two seconds later in a process of its own; a loaded machine may take
  // much longer, so wait on what it leaves behind rather than on a time.
  const auto cleaned = [&] { return !exists(folder) && listing(kept) == std::set<std::string>{"notes.txt"}; };
  EXPECT_TRUE(kavix_test::wait_until(cleaned));
  EXPECT_FALSE(exists(folder));
  EXPECT_TRUE(exists(folder.parent_path()));
  EXPECT_EQ(listing(kept), std::set<std::string>{"notes.txt"});  // every executable and download gone
  EXPECT_EQ(read_bytes(kept / "notes.txt"), "the player's own file");
  EXPECT_TRUE(exists(home.default_folder() / "kavix"));
  EXPECT_FALSE(exists(pwned));

  // With sending off a stored body is dropped unsent; without the clean-up flag nothing is removed.
  SetupApp closed_early = new_setup_app(true);
  closed_early.pending_feedback = "{}";
  closed_early.registered_folder = home.default_folder();
  send_uninstall_feedback(closed_early, false);
  EXPECT_EQ(bodies.size(), 1u);
  EXPECT_FALSE(closed_early.pending_feedback);
  EXPECT_FALSE(schedule_self_delete(std::nullopt));
}

}  // namespace
}  // namespace kavix
