// A history longer than the settings file may hold: the newest runs stay in kavix.cfg, the oldest
// go to kavix.archive.cfg beside it, every run is in exactly one of the two (or, after a crash
// between the two writes, in both), and the player is told once, when the archive starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "menu/app.h"
#include "store/run_record.h"
#include "store/settings_file.h"
#include "store/settings_saver.h"
#include "app_toast.h"
#include "temp_data_folder.h"

using namespace kavix;
namespace fs = std::filesystem;

namespace {

RunRecord numbered_run(std::size_t i) {
  RunRecord r;
  r.drill = i % 2 == 0 ? "Hub Flick" : "Smooth Strafe";
  r.skill = i % 2 == 0 ? "Clicking" : "Tracking";
  r.score = static_cast<std::int64_t>(i);
  r.when_unix = 1700000000 + i;
  r.accuracy = static_cast<float>(i % 1000) / 1000.0f;
  r.rating = static_cast<float>(i % 900) / 100.0f;
  for (std::size_t f = 0; f < kAimFeatureCount; ++f)
    r.features.*kAimFeatureMembers[f] = static_cast<float>((i * 7919 + f * 104729) % 100000) / 37.0f;
  return r;
}

Settings numbered_history(std::size_t n) {
  Settings s;
  s.player_id = "00112233445566778899aabbccddeeff";
  s.runs.reserve(n);
  for (std::size_t i = 0; i < n; ++i) s.runs.push_back(numbered_run(i));
  return s;
}

std::vector<std::string> lines_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string run_entry(const RunRecord& r) { return "run=" + format_run_line(r); }

// The scores of the runs in the archive's lines, in order (a damaged line counts as -1).
std::vector<std::int64_t> archived_scores(const fs::path& archive) {
  std::vector<std::int64_t> out;
  for (const std::string& line : lines_of(archive)) {
    const auto r = line.rfind("run=", 0) == 0 ? parse_run_line(std::string_view(line).substr(4)) : std::nullopt;
    out.push_back(r ? r->score : -1);
  }
  return out;
}

std::vector<std::int64_t> range(std::int64_t from, std::int64_t to) {
  std::vector<std::int64_t> out;
  for (std::int64_t i = from; i < to; ++i) out.push_back(i);
  return out;
}

// Writes the history with room in the file for its newest `room` runs only, the older ones going
// to the archive, as a save whose history outgrew the bounds does.
SaveError save_with_room_for(const Settings& s, std::size_t room, const fs::path& cfg) {
  const std::string all = format_settings(s);
  const std::size_t head_lines = static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) - s.runs.size();
  const SettingsBounds bounds{.max_bytes = all.size(), .max_lines = head_lines + room};
  std::string text;
  const std::size_t left_out = format_settings_into(text, s, bounds);
  return write_settings_file(take_save_sequence(), cfg, text, std::span(s.runs).first(left_out));
}

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

// A million runs: the file keeps to the bounds its load accepts, the archive holds every run the
// file does not, in order, and a later save through the saver adds only the runs pushed out since.
TEST(StoreArchive, AMillionRunsAreSavedAndLoadedWithTheRestArchived) {
  TempDataFolder tmp;
  take_archive_notice();
  constexpr std::size_t kRuns = 1'000'000;
  Settings s = numbered_history(kRuns);
  ASSERT_EQ(save_settings(s), SaveError::None);
  EXPECT_LE(fs::file_size(tmp.cfg()), kMaxSettingsBytes);

  const Settings back = load_settings();
  EXPECT_FALSE(back.file_notice);
  const std::size_t kept = back.runs.size();
  ASSERT_GT(kept, 0u);
  ASSERT_LT(kept, kRuns) << "the history should outgrow the file";
  EXPECT_EQ(back.runs.front().score, static_cast<std::int64_t>(kRuns - kept));
  EXPECT_EQ(back.runs.back().score, static_cast<std::int64_t>(kRuns - 1));

  const fs::path archive = tmp.folder() / "kavix.archive.cfg";
  const std::vector<std::string> lines = lines_of(archive);
  ASSERT_EQ(lines.size(), kRuns - kept);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] != run_entry(s.runs[i])) FAIL() << "archive line " << i << ": " << lines[i];

  const auto notice = take_archive_notice();
  ASSERT_TRUE(notice);
  EXPECT_NE(notice->find(archive.string()), std::string::npos) << *notice;
  EXPECT_NE(notice->find("oldest runs"), std::string::npos) << *notice;

  // Forty more runs: as many old ones leave the file for the archive, and nobody is told again.
  SettingsSaver saver(kRuns);
  for (std::size_t i = kRuns; i < kRuns + 40; ++i) s.runs.push_back(numbered_run(i));
  request_save(saver, s);
  ASSERT_EQ(flush_saves(saver, s), SaveError::None);
  const Settings after = load_settings();
  const std::vector<std::int64_t> scores = archived_scores(archive);
  EXPECT_EQ(scores.size() + after.runs.size(), kRuns + 40);
  EXPECT_EQ(scores.back() + 1, after.runs.front().score);
  EXPECT_TRUE(std::is_sorted(scores.begin(), scores.end()));
  EXPECT_FALSE(take_archive_notice());
}

// What the archive already holds decides what a save appends: nothing twice, nothing skipped,
// whatever the archive was left as.
TEST(StoreArchive, ASaveAppendsOnlyWhatTheArchiveLacks) {
  const Settings s = numbered_history(50);
  struct Case {
    const char* what;
    std::string archive;                 // before the save; empty: none
    std::vector<std::int64_t> want;      // scores of its lines after (-1: a damaged line)
    bool told;                           // the save started the archive
  };
  std::string first_ten, cut_off;
  for (std::size_t i = 0; i < 10; ++i) first_ten += run_entry(s.runs[i]) + "\n";
  cut_off = first_ten + run_entry(s.runs[10]).substr(0, 12);
  std::vector<std::int64_t> damaged = range(0, 10);
  damaged.push_back(-1);
  for (const std::int64_t v : range(10, 30)) damaged.push_back(v);
  const Case cases[] = {
      {"no archive yet", "", range(0, 30), true},
      {"the ten oldest archived by an earlier save", first_ten, range(0, 30), false},
      {"an append cut off by a crash", cut_off, damaged, false},
      {"an archive of runs older than any held", run_entry(numbered_run(999999)) + "\n",
       [] {
         std::vector<std::int64_t> v{999999};
         for (const std::int64_t x : range(0, 30)) v.push_back(x);
         return v;
       }(),
       false},
  };
  for (const Case& c : cases) {
    TempDataFolder tmp;
    take_archive_notice();
    const fs::path archive = tmp.folder() / "kavix.archive.cfg";
    fs::create_directories(tmp.folder());
    if (!c.archive.empty()) std::ofstream(archive, std::ios::binary) << c.archive;
    // The bounds leave room for the newest 20 runs.
    const std::string all = format_settings(s);
    const std::size_t head_lines = static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) - s.runs.size();
    const SettingsBounds twenty{.max_bytes = all.size(), .max_lines = head_lines + 20};
    std::string text;
    const std::size_t left_out = format_settings_into(text, s, twenty);
    ASSERT_EQ(left_out, 30u) << c.what;
    ASSERT_EQ(write_settings_file(take_save_sequence(), tmp.cfg(), text, std::span(s.runs).first(left_out)),
              SaveError::None)
        << c.what;
    EXPECT_EQ(archived_scores(archive), c.want) << c.what;
    EXPECT_EQ(take_archive_notice().has_value(), c.told) << c.what;
    // Saving the same again appends nothing.
    ASSERT_EQ(write_settings_file(take_save_sequence(), tmp.cfg(), text, std::span(s.runs).first(left_out)),
              SaveError::None);
    EXPECT_EQ(archived_scores(archive), c.want) << c.what;
    EXPECT_EQ(parse_settings(text).runs.front().score, 30) << c.what;
  }
}

// The player hears of the archive in the application's own toast, once.
TEST(StoreArchive, TheAppFrameShowsTheArchiveNoticeOnce) {
  TempDataFolder tmp;
  take_archive_notice();
  App app = app_new();
  app.intro_t = 100.0f;  // past the intro
  app.settings.sound = false;
  const std::string head = format_settings(app.settings);
  app.settings.runs = numbered_history(10).runs;
  std::string text;
  const SettingsBounds five{.max_bytes = 1'000'000,
                            .max_lines = static_cast<std::size_t>(std::count(head.begin(), head.end(), '\n')) + 5};
  const std::size_t left_out = format_settings_into(text, app.settings, five);
  ASSERT_EQ(left_out, 5u);
  ASSERT_EQ(write_settings_file(take_save_sequence(), tmp.cfg(), text, std::span(app.settings.runs).first(left_out)),
            SaveError::None);
  expect_toast_once(app, "kavix.archive.cfg");
}

// The player may keep the archive elsewhere through a link, as kavix.cfg may be: the player's own
// link is appended through and stays. Any other link (here one that passes through a folder
// anyone may write to), or a folder at the archive's name, stops the save, and the notice names
// that cause, not the disk; neither file changes.
TEST(StoreArchive, ALinkedArchiveIsWrittenThroughAndARefusedOneNamesItsCause) {
  const Settings s = numbered_history(50);
  struct Case {
    const char* what;
    // Puts something at the archive's name; answers where the runs should land (empty: nowhere).
    std::function<fs::path(const fs::path& archive, const fs::path& root)> make;
    SaveError want;
    const char* reason;  // in the failure notice
  };
  const Case cases[] = {
      {"the player's own link to a synced copy",
       [](const fs::path& archive, const fs::path& root) {
         const fs::path synced = root / "synced" / "kavix.archive.cfg";
         fs::create_directories(synced.parent_path());
         std::ofstream(synced, std::ios::binary) << "";
         fs::create_symlink("../synced/kavix.archive.cfg", archive);
         return synced;
       },
       SaveError::None, ""},
      {"the player's own link to a copy not made yet",
       [](const fs::path& archive, const fs::path& root) {
         const fs::path synced = root / "synced" / "later" / "kavix.archive.cfg";
         fs::create_symlink(synced, archive);
         return synced;
       },
       SaveError::None, ""},
      {"a link through a folder anyone may write to",
       [](const fs::path& archive, const fs::path& root) {
         const fs::path shared = root / "shared";
         fs::create_directories(shared);
         fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
         std::ofstream(root / "victim", std::ios::binary) << "kept\n";
         fs::create_symlink(root / "victim", shared / "kavix.archive.cfg");
         fs::create_symlink(shared / "kavix.archive.cfg", archive);
         return fs::path();
       },
       SaveError::ArchiveLink, "is a link someone else may have made"},
      {"a folder at the archive's name",
       [](const fs::path& archive, const fs::path&) {
         fs::create_directories(archive / "inside");
         return fs::path();
       },
       SaveError::ArchiveNotAFile, "is not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDataFolder tmp;
    take_archive_notice();
    const fs::path root = tmp.folder().parent_path();
    const fs::path archive = tmp.folder() / "kavix.archive.cfg";
    fs::create_directories(tmp.folder());
    const fs::path lands = c.make(archive, root);

    const SaveError got = save_with_room_for(s, 20, tmp.cfg());
    EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.want)) << save_failure_text(got);
    if (got != c.want) continue;
    if (c.want == SaveError::None) {
      EXPECT_TRUE(fs::is_symlink(archive));
      EXPECT_EQ(archived_scores(lands), range(0, 30));
      EXPECT_EQ(load_settings().runs.front().score, 30);
      // The next save finds what the link's target holds and appends nothing twice.
      ASSERT_EQ(save_with_room_for(s, 20, tmp.cfg()), SaveError::None);
      EXPECT_EQ(archived_scores(lands), range(0, 30));
      continue;
    }
    EXPECT_FALSE(fs::exists(tmp.cfg())) << "the file was written without its oldest runs";
    if (fs::exists(root / "victim")) {
      EXPECT_EQ(read_text(root / "victim"), "kept\n");
    }
    const std::string notice = save_failure_text(c.want);
    EXPECT_NE(notice.find(archive.string() + " " + c.reason), std::string::npos) << notice;
    EXPECT_EQ(notice.find("disk"), std::string::npos) << notice;
  }
}
