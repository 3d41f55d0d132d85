/*
 * Tests load_drills and the drills.cfg change check against a real file in a temporary folder. The
 * load path is derived from APPDATA, so the fixture points it at a fresh folder for each test and
 * restores it afterwards. Each test writes a drills.cfg, or none, then loads it. It checks the
 * returned drills, warnings and notice together with what was left on disk. A missing file is
 * written from the built-in text, and a player's file is read as written. An empty or unusable
 * file falls back without being touched, and a first-version file is backed up and then replaced.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "drill/builtin_drills.h"
#include "drill/drills_file.h"
#include "platform/files.h"

using namespace kavix;
namespace fs = std::filesystem;

namespace {

// This is the notice for the first backup; later migrations number the backup name, as the second
// half of the migration test shows.
constexpr const char* kMigrated =
    "drills.cfg updated to the full library. Your old one is saved as drills.old.cfg.";
constexpr const char* kNoDrills = "drills.cfg has no drills, using the built-in ones";

// APPDATA pointed at a fresh temporary folder for one test; the drills file lives in <it>/Kavix.
class DrillsLoad : public ::testing::Test {
 protected:
  // The folder name includes the process id and the test name, so parallel processes and separate
  // tests never share files. remove_all first clears anything left by an earlier crashed run.
  void SetUp() override {
    const char* old = std::getenv("APPDATA");
    if (old) saved_ = old;
    had_ = old != nullptr;
    root_ = fs::temp_directory_path() / ("kavix-drills-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    ::setenv("APPDATA", root_.c_str(), 1);
  }
  // Puts APPDATA back exactly as it was, including unsetting it when it was absent, so later tests
  // see the original environment.
  void TearDown() override {
    if (had_) ::setenv("APPDATA", saved_.c_str(), 1);
    else ::unsetenv("APPDATA");
    fs::remove_all(root_);
  }
  fs::path folder() const { return root_ / "Kavix"; }
  fs::path cfg() const { return folder() / "drills.cfg"; }
  // Reads the whole file, capped at 1 << 22 bytes.
  static std::string read(const fs::path& p) { return read_file_whole(p, 1 << 22).bytes; }
  void write(const fs::path& p, const std::string& bytes) const { ASSERT_TRUE(write_file_atomic(p, bytes)); }

  fs::path root_;
  std::string saved_;
  bool had_ = false;
};

}  // namespace

TEST_F(DrillsLoad, MissingFileIsWrittenFromTheBuiltinLibrary) {
  // The path the loader uses must be the fixture's cfg(); otherwise every on-disk check below
  // would look at the wrong file.
  EXPECT_EQ(drills_cfg_path(), cfg());
  const DrillLoad load = load_drills();
  EXPECT_EQ(read(cfg()), builtin_drills_text());
  EXPECT_EQ(load.drills.size(), 64u);
  EXPECT_TRUE(load.warnings.empty());
  EXPECT_FALSE(load.notice.has_value());
}

TEST_F(DrillsLoad, PlayerFileIsUsedAsWritten) {
  write(cfg(), "[Mine]\ntime = 30\nbogus = 1\n");
  const DrillLoad load = load_drills();
  ASSERT_EQ(load.drills.size(), 1u);
  EXPECT_EQ(load.drills[0].name, "Mine");
  // Warnings number lines from 1 and quote the key as written.
  EXPECT_EQ(load.warnings, std::vector<std::string>{"line 3: unknown setting 'bogus'"});
  EXPECT_EQ(read(cfg()), "[Mine]\ntime = 30\nbogus = 1\n");
}

TEST_F(DrillsLoad, FilesWithoutDrillsFallBackWithAWarning) {
  const std::string cases[] = {"", "# only comments\n\n", "[]\n"};
  for (const std::string& text : cases) {
    write(cfg(), text);
    const DrillLoad load = load_drills();
    EXPECT_EQ(load.drills.size(), 64u) << text;
    ASSERT_FALSE(load.warnings.empty()) << text;
    EXPECT_EQ(load.warnings.back(), kNoDrills) << text;
    // Even when it falls back to the built-in library, the loader leaves the player's file byte
    // for byte as it was.
    EXPECT_EQ(read(cfg()), text);  // the player's file is left alone
  }
}

// A file naming the old [Voduderu] drill and lacking the new marker is treated as first-version.
// It is saved to a backup and then replaced by the built-in text. The notice replaces any
// warnings.
TEST_F(DrillsLoad, FirstVersionFileMigratesWithItsBackup) {
  const std::string old = "[Voduderu]\ntime = 30\n";
  write(cfg(), old);
  const DrillLoad load = load_drills();
  EXPECT_EQ(load.notice, kMigrated);
  EXPECT_EQ(load.drills.size(), 64u);
  EXPECT_TRUE(load.warnings.empty());
  EXPECT_EQ(read(folder() / "drills.old.cfg"), old);
  EXPECT_EQ(read(cfg()), builtin_drills_text());

  // A second first-version file never overwrites the first backup.
  const std::string older = "# my drills\n[Mine]\n# [Voduderu] was here\n";
  write(cfg(), older);
  EXPECT_EQ(load_drills().notice,
            "drills.cfg updated to the full library. Your old one is saved as drills.old.2.cfg.");
  EXPECT_EQ(read(folder() / "drills.old.cfg"), old);
  EXPECT_EQ(read(folder() / "drills.old.2.cfg"), older);
}

TEST_F(DrillsLoad, OnlyFilesWithTheOldDrillAndNoMarkerMigrate) {
  // The first case lacks the old drill. The second carries the marker line that the built-in text
  // starts with, so neither migrates.
  const std::string cases[] = {"[Mine]\n", "# Kavix drills v2\n[Voduderu]\ntime = 30\n"};
  for (const std::string& text : cases) {
    write(cfg(), text);
    const DrillLoad load = load_drills();
    EXPECT_FALSE(load.notice.has_value()) << text;
    EXPECT_EQ(read(cfg()), text);
    EXPECT_FALSE(fs::exists(folder() / "drills.old.cfg"));
  }
}

TEST_F(DrillsLoad, UnusableFileFallsBackWithAWarningAndIsKept) {
  struct Case {
    std::string bytes;
    const char* warning;
  };
  // A UTF-8-encoded surrogate is rejected like a stray byte. The size case is one byte of comment
  // text per byte of kDrillsFileMaxBytes plus its header, so it is larger than the limit.
  const Case cases[] = {
      {"[Bad \xff name]\n", "drills.cfg is not valid UTF-8, using the built-in ones"},
      {"[Surrogate \xed\xa0\x80]\n", "drills.cfg is not valid UTF-8, using the built-in ones"},
      {"[Voduderu]\n# " + std::string(kDrillsFileMaxBytes, 'x') + "\n",
       "drills.cfg is too large, using the built-in ones"},
  };
  for (const Case& c : cases) {
    write(cfg(), c.bytes);
    const DrillLoad load = load_drills();
    EXPECT_EQ(load.drills.size(), 64u);
    EXPECT_EQ(load.warnings, std::vector<std::string>{c.warning});
    EXPECT_FALSE(load.notice.has_value());
    EXPECT_EQ(read(cfg()), c.bytes);
    EXPECT_FALSE(fs::exists(folder() / "drills.old.cfg"));
  }
}

TEST_F(DrillsLoad, ChangeCheckSeesWritesAndDeletion) {
  std::optional<fs::file_time_type> seen;
  // seen holds the last observed modification time, or nothing for an absent file. The check
  // reports a change when existence or time differs, and updates seen to match.
  EXPECT_FALSE(drills_cfg_changed(seen));  // absent, as last seen
  load_drills();
  ASSERT_TRUE(drills_cfg_changed(seen));   // created
  ASSERT_TRUE(seen.has_value());
  EXPECT_FALSE(drills_cfg_changed(seen));  // nothing new

  write(cfg(), "[Mine]\n");
  // Pushing the time 2 seconds past the last one guarantees a difference, whatever the file
  // system's time resolution.
  fs::last_write_time(cfg(), *seen + std::chrono::seconds(2));
  EXPECT_TRUE(drills_cfg_changed(seen));
  EXPECT_EQ(seen, drills_cfg_modified());

  fs::remove(cfg());
  // Deletion counts as a change and clears seen, so a later re-creation is seen again.
  EXPECT_TRUE(drills_cfg_changed(seen));
  EXPECT_FALSE(seen.has_value());
}
