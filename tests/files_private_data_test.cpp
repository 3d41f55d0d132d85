// The data folder holds the account token: whoever makes it makes it owner-only, and an existing
// one the player owns loses group and other access, never through a link. And no write follows a
// link planted at its file's name, nor changes a mode through one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "drill/drills_file.h"
#include "platform/desktop_entries.h"
#include "platform/files.h"
#include "store/csv_export.h"
#include "store/settings_file.h"
#include "temp_data_folder.h"

namespace kavix {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kSomeoneElse = 65534;  // nobody

unsigned mode_of(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

std::string read_text(const fs::path& p) { return read_file_whole(p, 1 << 24).bytes; }

// What a fresh start writes first (the drills file), and every other writer of the data folder.
TEST(PrivateDataFolder, EveryWriterMakesItOwnerOnlyAndTightensThePlayersOwn) {
  const struct {
    const char* what;
    std::function<void()> write;
  } writers[] = {
      {"the drills loader", [] { load_drills(); }},
      {"a settings save", [] { ASSERT_EQ(save_settings(default_settings()), SaveError::None); }},
      {"the CSV export", [] { ASSERT_TRUE(export_runs_csv({})); }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.what);
    {  // a fresh start: no data folder, no APPDATA folder either
      TempDataFolder tmp;
      const fs::path base = tmp.folder().parent_path() / "made" / "here";
      ::setenv("APPDATA", base.c_str(), 1);
      w.write();
      EXPECT_EQ(mode_of(base / "Kavix"), 0700u);
      EXPECT_EQ(mode_of(base), 0700u);
    }
    {  // an existing folder the player owns: group and other access go, the owner's bits stay
      TempDataFolder tmp;
      fs::create_directories(tmp.folder());
      ASSERT_EQ(::chmod(tmp.folder().c_str(), 0755), 0);
      w.write();
      EXPECT_EQ(mode_of(tmp.folder()), 0700u);
      ASSERT_EQ(::chmod(tmp.folder().c_str(), 02770), 0);
      w.write();
      EXPECT_EQ(mode_of(tmp.folder()), 02700u);
    }
    {  // a linked data folder: neither the link nor its target changes
      TempDataFolder tmp;
      const fs::path elsewhere = tmp.folder().parent_path() / "elsewhere";
      fs::create_directories(elsewhere);
      ASSERT_EQ(::chmod(elsewhere.c_str(), 0751), 0);
      fs::create_directory_symlink(elsewhere, tmp.folder());
      w.write();
      EXPECT_TRUE(fs::is_symlink(tmp.folder()));
      EXPECT_EQ(mode_of(elsewhere), 0751u);
    }
    if (::geteuid() == 0) {  // a folder someone else owns is not the player's to change
      TempDataFolder tmp;
      fs::create_directories(tmp.folder());
      ASSERT_EQ(::chmod(tmp.folder().c_str(), 0777), 0);
      ASSERT_EQ(::chown(tmp.folder().c_str(), kSomeoneElse, kSomeoneElse), 0);
      w.write();
      EXPECT_EQ(mode_of(tmp.folder()), 0777u);
    }
  }
}

// A link planted at a file's name is replaced by the new file: the file it pointed at keeps its
// bytes and its mode. The player's own link to a copy of the settings elsewhere is still followed.
TEST(PlantedLinks, WritesReplaceALinkAtTheNameAndNeverChangeItsTarget) {
  TempDataFolder tmp;
  const fs::path root = tmp.folder().parent_path();
  const fs::path victim = root / "victim";
  const fs::path apps = root / "applications";
  fs::create_directories(apps);
  const DesktopShortcut launcher{.name = "Kavix", .comment = "c", .program = "/x/kavix", .folder = "/x"};
  const struct {
    const char* what;
    fs::path name;
    std::function<bool()> write;
  } cases[] = {
      {"a plain write", root / "plain.txt", [&] { return bool(write_file_atomic(root / "plain.txt", "new")); }},
      {"an owner-only write", root / "private.txt",
       [&] { return bool(write_file_atomic(root / "private.txt", "new", FileAccess::OwnerOnly)); }},
      {"a launcher", apps / "Kavix.desktop",
       [&] { return bool(write_desktop_shortcut(apps / "Kavix.desktop", launcher)); }},
      {"the CSV export", tmp.folder() / "kavix-runs.csv", [] { return export_runs_csv({}).has_value(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(c.name.parent_path());
    std::error_code ec;
    fs::remove(victim, ec);
    fs::remove(c.name, ec);
    ASSERT_TRUE(write_file_atomic(victim, "victim's own"));
    ASSERT_EQ(::chmod(victim.c_str(), 0640), 0);
    fs::create_symlink(victim, c.name);
    ASSERT_TRUE(c.write());
    EXPECT_FALSE(fs::is_symlink(c.name));
    EXPECT_TRUE(fs::is_regular_file(c.name));
    EXPECT_EQ(read_text(victim), "victim's own");
    EXPECT_EQ(mode_of(victim), 0640u);
  }

  // A dangling link someone else planted where the drills file belongs creates nothing at its
  // target.
  if (::geteuid() == 0) {
    fs::create_directories(tmp.folder());
    const fs::path nowhere = root / "created-through-a-link";
    const fs::path drills = tmp.folder() / "drills.cfg";
    fs::create_symlink(nowhere, drills);
    ASSERT_EQ(::lchown(drills.c_str(), kSomeoneElse, kSomeoneElse), 0);
    load_drills();
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_FALSE(fs::is_symlink(drills));
  }
}

// The settings file follows a link only when the player made it: the link is the player's and
// the folder holding it lets no one else write. Any other link is replaced.
TEST(PlantedLinks, TheSettingsFileFollowsOnlyThePlayersOwnLink) {
  TempDataFolder tmp;
  const fs::path root = tmp.folder().parent_path();
  const fs::path synced = root / "synced" / "kavix.cfg";
  ASSERT_TRUE(write_file_atomic(synced, "before"));
  ASSERT_EQ(save_settings(default_settings()), SaveError::None);  // makes the folder
  fs::remove(tmp.cfg());

  fs::create_symlink(synced, tmp.cfg());  // the player's own, in the owner-only data folder
  ASSERT_EQ(save_settings(default_settings()), SaveError::None);
  EXPECT_TRUE(fs::is_symlink(tmp.cfg()));
  EXPECT_NE(read_text(synced), "before");

  if (::geteuid() == 0) {  // someone else's link
    ASSERT_TRUE(write_file_atomic(synced, "before"));
    ASSERT_EQ(::lchown(tmp.cfg().c_str(), kSomeoneElse, kSomeoneElse), 0);
    ASSERT_EQ(save_settings(default_settings()), SaveError::None);
    EXPECT_FALSE(fs::is_symlink(tmp.cfg()));
    EXPECT_EQ(read_text(synced), "before");
  }
  // A link in a folder others may write to could have been put there by anyone.
  const fs::path shared = root / "shared";
  fs::create_directories(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const fs::path name = shared / "kavix.cfg";
  fs::create_symlink(synced, name);
  ASSERT_TRUE(write_file_atomic(synced, "before"));
  ASSERT_TRUE(write_file_atomic(name, "new", FileAccess::OwnerOnly, LinkAtName::FollowPlayersOwn));
  EXPECT_FALSE(fs::is_symlink(name));
  EXPECT_EQ(read_text(synced), "before");
}

}  // namespace
}  // namespace kavix
