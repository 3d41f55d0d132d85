// The settings file under faults: what the file system can do to a save or a load, each with
// the smallest fixture that shows it, and a save killed at random moments.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <thread>

#include "drill/drills_file.h"
#include "menu/app.h"
#include "store/settings_file.h"
#include "store/settings_saver.h"
#include "app_toast.h"
#include "temp_data_folder.h"
#include "wait_until.h"

using namespace kavix;
namespace fs = std::filesystem;

namespace {

void write_bytes(const fs::path& p, std::string_view bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

Settings with_runs(std::size_t n) {
  Settings s;
  s.player_id = "00112233445566778899aabbccddeeff";
  for (std::size_t i = 0; i < n; ++i) {
    RunRecord r;
    r.drill = "Hub Flick";
    r.skill = "Clicking";
    r.score = static_cast<std::int64_t>(i);
    r.when_unix = 1700000000 + i;
    s.runs.push_back(r);
  }
  return s;
}

std::size_t temp_files_in(const fs::path& folder) {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(".tmp-") != std::string::npos) ++n;
  return n;
}

// Runs f in a child process (as an unprivileged user when the test runs as root, so permissions
// count) and answers the SaveError it returns, or -1 when the child did not exit normally.
int in_child(const std::function<SaveError()>& f) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(static_cast<int>(f()));
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

// A file the game cannot read is set aside, and the player hears where it went, at start-up.
TEST(StoreFaults, ASetAsideFileIsNamedInTheStartUpToast) {
  TempDataFolder tmp;
  write_bytes(tmp.cfg(), "goal=5\nrun=1,1,1,1,1,Caf\xe9\n");  // one byte that is not UTF-8
  const App app = app_new();
  ASSERT_TRUE(app.toast.text);
  const std::string aside = (tmp.folder() / "kavix.unreadable.cfg").string();
  EXPECT_NE(app.toast.text->find(aside), std::string::npos) << *app.toast.text;
  EXPECT_EQ(read_bytes(aside), "goal=5\nrun=1,1,1,1,1,Caf\xe9\n");
}

// Each write fault the player can meet fails the save with its reason, never in silence.
TEST(StoreFaults, AFailedSaveSaysWhy) {
  struct Case {
    const char* what;
    std::function<void(TempDataFolder&)> make;
    std::function<void()> in_child;  // what the saving process itself meets
    SaveError want;
    const char* reason;
  };
  const Case cases[] = {
      {"a folder the player cannot write",
       [](TempDataFolder& t) {
         fs::create_directories(t.folder());
         chmod(t.folder().c_str(), 0555);
       },
       [] {}, SaveError::NoPermission, "may not write to"},
      {"a file-size limit of 100 bytes",
       [](TempDataFolder& t) {
         fs::create_directories(t.folder());
         chmod(t.folder().c_str(), 0777);
       },
       [] {
         signal(SIGXFSZ, SIG_IGN);
         const rlimit lim{100, 100};
         setrlimit(RLIMIT_FSIZE, &lim);
       },
       SaveError::TooLarge, "larger than the system allows"},
      {"APPDATA is a file",
       [](TempDataFolder& t) {
         const fs::path file = t.folder().parent_path() / "appdata";
         write_bytes(file, "x");
         setenv("APPDATA", file.c_str(), 1);
       },
       [] {}, SaveError::NotAFolder, "is not a folder"},
      {"no home folder",
       [](TempDataFolder&) {
         unsetenv("APPDATA");
         unsetenv("XDG_DATA_HOME");
         unsetenv("HOME");
       },
       [] {}, SaveError::NoDataFolder, "no home folder"},
  };
  for (const Case& c : cases) {
    TempDataFolder tmp;
    chmod(tmp.folder().parent_path().c_str(), 0755);  // the saving child may be another user
    c.make(tmp);
    const Settings s = with_runs(50);
    EXPECT_EQ(in_child([&] {
                c.in_child();
                return save_settings(s);
              }),
              static_cast<int>(c.want))
        << c.what;
    EXPECT_NE(save_failure_text(c.want).find(c.reason), std::string::npos) << c.what;
    if (fs::exists(tmp.folder()) && fs::is_directory(tmp.folder())) {
      EXPECT_EQ(temp_files_in(tmp.folder()), 0u) << c.what;
    }
    chmod(tmp.folder().c_str(), 0700);
  }
}

// The saver keeps a failed save: the player is told once, the next ask and the quit try again,
// and once the fault is gone the file holds every run.
TEST(StoreFaults, AFailedSaveIsToldOnceAndRetried) {
  TempDataFolder tmp;
  write_bytes(tmp.folder(), "a file where the data folder goes");
  Settings s = with_runs(3);
  SettingsSaver saver(0);
  request_save(saver, s);
  EXPECT_EQ(flush_saves(saver, s), SaveError::NotAFolder);
  const auto notice = take_save_notice(saver);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->rfind("Couldn't save your settings and runs: ", 0), 0u) << *notice;
  EXPECT_FALSE(take_save_notice(saver));  // once per run of failures
  s.runs.push_back(s.runs.back());
  request_save(saver, s);
  EXPECT_EQ(flush_saves(saver, s), SaveError::NotAFolder);  // the retry fails the same way
  EXPECT_FALSE(take_save_notice(saver));
  EXPECT_EQ(unsaved_runs(saver, s), 4u);
  EXPECT_EQ(quit_save_line(saver, s, SaveError::NotAFolder),
            "couldn't save the settings: " + (tmp.folder()).string() + " is not a folder; 4 runs were not saved");

  fs::remove(tmp.folder());
  EXPECT_EQ(flush_saves(saver, s), SaveError::None);  // the quit retries with nothing new asked
  EXPECT_EQ(load_settings().runs.size(), 4u);
  EXPECT_EQ(unsaved_runs(saver, s), 0u);
  EXPECT_FALSE(take_save_notice(saver));
}

// The player hears of a failed save in the application's own toast, once.
TEST(StoreFaults, TheAppFrameShowsAFailedSaveOnce) {
  TempDataFolder tmp;
  App app = app_new();
  app.intro_t = 100.0f;  // past the intro
  app.settings.sound = false;
  write_bytes(tmp.folder().parent_path() / "appdata", "x");
  setenv("APPDATA", (tmp.folder().parent_path() / "appdata").c_str(), 1);
  request_save(*app.saver, app.settings);
  flush_saves(*app.saver, app.settings);
  expect_toast_once(app, "Couldn't save your settings and runs");
}

// Whatever the game writes, its next load reads back: a history past the bounds loses its oldest
// runs from the file, never the whole file.
TEST(StoreFaults, TheFileAlwaysKeepsToTheBoundsItsLoadAccepts) {
  const Settings s = with_runs(500);
  const std::string all = format_settings(s);
  struct Case { SettingsBounds bounds; };
  const Case cases[] = {{{all.size(), 1'000'000}}, {{all.size() - 1, 1'000'000}}, {{1'000'000, 200}}, {{5000, 100}}};
  for (const Case& c : cases) {
    const std::string text = format_settings(s, c.bounds);
    EXPECT_LE(text.size(), c.bounds.max_bytes);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_LE(lines, c.bounds.max_lines);
    const Settings back = parse_settings(text);
    ASSERT_FALSE(back.runs.empty());
    EXPECT_EQ(back.runs.back().score, 499) << "the newest run stays";
    // As few runs as the bounds need are dropped: one more would not fit.
    const std::size_t kept = back.runs.size();
    if (kept < s.runs.size()) {
      const std::string one_more = format_run_line(s.runs[s.runs.size() - kept - 1]);
      EXPECT_TRUE(text.size() + one_more.size() + 5 > c.bounds.max_bytes || lines + 1 > c.bounds.max_lines);
    } else {
      EXPECT_EQ(text, all);
    }
  }
  static_assert(SettingsBounds{}.max_bytes == kMaxSettingsBytes && SettingsBounds{}.max_lines == kMaxSettingsLines);
}

// A named pipe where a file should be is refused at once instead of hanging start-up.
TEST(StoreFaults, ANamedPipeNeverHangsTheLoad) {
  TempDataFolder tmp;
  fs::create_directories(tmp.folder());
  for (const char* name : {"kavix.cfg", "drills.cfg"}) ASSERT_EQ(mkfifo((tmp.folder() / name).c_str(), 0600), 0);
  auto load = std::async(std::launch::async, [] { return std::make_pair(load_settings(), load_drills()); });
  if (load.wait_for(kavix_test::kPatience) != std::future_status::ready) {
    // Unblock the stuck reads so the test can end, then fail.
    for (const char* name : {"kavix.cfg", "drills.cfg"}) close(open((tmp.folder() / name).c_str(), O_WRONLY | O_NONBLOCK));
    load.wait();
    FAIL() << "a load waited on a named pipe";
  }
  const auto [settings, drills] = load.get();
  ASSERT_TRUE(settings.file_notice);
  EXPECT_NE(settings.file_notice->find("couldn't open"), std::string::npos) << *settings.file_notice;
  EXPECT_FALSE(drills.drills.empty());  // the built-in library stands in
}

// Temporary files of killed saves go at the next start; files of other names stay.
TEST(StoreFaults, StartUpClearsTheTemporaryFilesOfKilledSaves) {
  TempDataFolder tmp;
  const std::vector<std::string> stale = {"kavix.cfg.tmp-0123456789ab", "drills.cfg.tmp-abcdefabcdef"};
  const std::vector<std::string> kept = {"kavix.cfg.tmp-0123", "notes.tmp-0123456789ab.txt", "kavix.cfg.tmp-0123456789AB"};
  for (const auto& n : stale) write_bytes(tmp.folder() / n, "token=secret");
  for (const auto& n : kept) write_bytes(tmp.folder() / n, "mine");
  fs::create_directories(tmp.folder() / "folder.tmp-0123456789ab");
  load_settings();
  for (const auto& n : stale) EXPECT_FALSE(fs::exists(tmp.folder() / n)) << n;
  for (const auto& n : kept) EXPECT_TRUE(fs::exists(tmp.folder() / n)) << n;
  EXPECT_TRUE(fs::is_directory(tmp.folder() / "folder.tmp-0123456789ab"));
}

// A folder or file the player linked elsewhere keeps its link and its mode; saves land in the
// linked-to place.
TEST(StoreFaults, LinksAndFolderModesAreKept) {
  TempDataFolder tmp;
  const fs::path root = tmp.folder().parent_path();
  // The data folder exists with the player's own mode: a save keeps the owner's bits and takes
  // away what others could do in the folder that holds the account token.
  fs::create_directories(tmp.folder());
  chmod(tmp.folder().c_str(), 0755);
  save_settings(with_runs(1));
  struct stat st {};
  ASSERT_EQ(stat(tmp.folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A symlinked kavix.cfg: the link stays and its target gets the save.
  const fs::path shared = root / "synced" / "kavix.cfg";
  fs::create_directories(shared.parent_path());
  chmod(shared.parent_path().c_str(), 0750);
  fs::remove(tmp.cfg());
  fs::create_symlink("../synced/kavix.cfg", tmp.cfg());
  save_settings(with_runs(2));
  EXPECT_TRUE(fs::is_symlink(tmp.cfg()));
  EXPECT_EQ(load_settings().runs.size(), 2u);
  EXPECT_EQ(read_bytes(shared), format_settings(load_settings()));
  ASSERT_EQ(stat(shared.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  ASSERT_EQ(stat(shared.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A symlinked data folder: the link stays, its target's mode too.
  const fs::path elsewhere = root / "elsewhere";
  fs::create_directories(elsewhere);
  chmod(elsewhere.c_str(), 0751);
  fs::remove_all(tmp.folder());
  fs::create_directory_symlink(elsewhere, tmp.folder());
  save_settings(with_runs(3));
  EXPECT_TRUE(fs::is_symlink(tmp.folder()));
  EXPECT_EQ(load_settings().runs.size(), 3u);
  ASSERT_EQ(stat(elsewhere.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0751u);
}

// A save killed at any moment: the file is the old one or the new one, never half; the next start
// loads every run the killed process had finished saving and leaves no temporary file.
TEST(StoreFaults, KillsDuringSavesLoseNoRunAndLeaveNoTemporaryFile) {
  TempDataFolder tmp;
  std::mt19937 rng(20261214);
  constexpr std::size_t kHistory = 2000;  // a long history, so many kills land inside a write
  std::size_t kills_inside_a_write = 0;
  for (int round = 0; round < 150; ++round) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipe_fds[0]);
      Settings s = with_runs(kHistory);
      for (;;) {
        s.runs.push_back(s.runs.back());
        if (save_settings(s) != SaveError::None) _exit(2);
        const std::uint64_t count = s.runs.size();
        if (write(pipe_fds[1], &count, sizeof count) != sizeof count) _exit(3);
      }
    }
    close(pipe_fds[1]);
    std::uint64_t count = 0;
    std::uint64_t last_saved = 0;  // runs in the last save the child finished
    // Once the child saves one file after another (a loaded machine may take long to start it),
    // the kill lands at a random moment in even rounds, and in odd rounds as soon as a save is
    // seen writing its temporary file, so some kills land inside a write however the machine's
    // load spaces them.
    if (read(pipe_fds[0], &count, sizeof count) == sizeof count) last_saved = count;
    if (round % 2 == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 30000)(rng)));
    } else {
      const auto give_up = std::chrono::steady_clock::now() + kavix_test::kPatience;
      while (temp_files_in(tmp.folder()) == 0 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    while (read(pipe_fds[0], &count, sizeof count) == sizeof count) last_saved = count;
    close(pipe_fds[0]);
    if (fs::exists(tmp.folder()) && temp_files_in(tmp.folder()) > 0) ++kills_inside_a_write;

    const Settings back = load_settings();  // the next start
    EXPECT_FALSE(back.file_notice) << "round " << round;
    EXPECT_GE(back.runs.size(), last_saved) << "round " << round;
    if (fs::exists(tmp.folder())) {
      EXPECT_EQ(temp_files_in(tmp.folder()), 0u) << "round " << round;
    }
  }
  EXPECT_GT(kills_inside_a_write, 0u) << "no kill landed inside a save";
}
