// Where the installed program lives: the folder rules, the picked folder, folder equality and
// what the uninstall entry says.
#include <gtest/gtest.h>

#include "platform/uninstall_entry.h"
#include "temp_home.h"
#include "update/install_folder.h"

namespace kavix {
namespace {

using std::filesystem::path;

TEST(InstallFolder, RulesTable) {
  struct Case {
    std::optional<std::string> location;
    std::optional<path> base;
    std::optional<path> want;
  };
  const Case cases[] = {
      {"/opt/games/Kavix", "/home/a/.local/share", "/opt/games/Kavix"},  // registered, existing or not
      {"Games/Kavix", "/home/a/.local/share", "/home/a/.local/share/Programs/Kavix"},  // relative: ignored
      {"", "/home/a/.local/share", "/home/a/.local/share/Programs/Kavix"},
      {std::nullopt, "/l", "/l/Programs/Kavix"},
      {std::nullopt, std::nullopt, std::nullopt},
      {"/srv/Kavix", std::nullopt, "/srv/Kavix"},
  };
  for (const Case& c : cases) EXPECT_EQ(install_dir_from(c.location, c.base), c.want) << c.location.value_or("-");

  struct Pick {
    path picked, want;
  };
  const Pick picks[] = {
      {"/data/Games", "/data/Games/Kavix"},
      {"/data/Games/KAVIX", "/data/Games/KAVIX"},
      {"/data/Games/kavix/", "/data/Games/kavix"},
      {"/data/Games/Kavix2", "/data/Games/Kavix2/Kavix"},
      {"/", "/Kavix"},
  };
  for (const Pick& p : picks) EXPECT_EQ(install_dir_from_pick(p.picked), p.want) << p.picked;

  struct Same {
    std::optional<path> a;
    path b;
    bool want;
  };
  const Same sames[] = {
      {"/nowhere/Programs/Kavix/", "/nowhere/Programs/Kavix", true},
      {"/nowhere/Programs/Kavix//", "/nowhere/Programs/Kavix", true},
      {"/nowhere/programs/KAVIX", "/nowhere/Programs/Kavix", false},  // Linux names are case-sensitive
      {std::nullopt, "/nowhere", false},
      {"/tmp", "/tmp/.", true},  // both exist: the same folder on disk
  };
  for (const Same& s : sames) EXPECT_EQ(same_folder(s.a, s.b), s.want) << s.a.value_or("-") << " " << s.b;
}

TEST(InstallFolder, FollowsTheEntry) {
  kavix_test::TempHome home;
  EXPECT_EQ(install_dir(), home.default_folder());
  EXPECT_EQ(registered_install_dir(), std::nullopt);
  EXPECT_EQ(installed_version(), std::nullopt);

  const path custom = home.root() / "My Games/Kavix";
  write_uninstall_entry_values({{"DisplayVersion", std::string("0.1.2")}, {"InstallLocation", custom.string()}});
  EXPECT_EQ(install_dir(), custom);
  EXPECT_EQ(registered_install_dir(), custom);
  EXPECT_EQ(installed_version(), std::nullopt);  // no executable there yet
  kavix_test::write_bytes(custom / "kavix", "x");
  EXPECT_EQ(installed_version(), "0.1.2");

  // A value too long for the entry reads as absent, and the default folder comes back.
  write_uninstall_entry_values({{"InstallLocation", "/" + std::string(1023, 'a')}});
  EXPECT_EQ(install_dir(), home.default_folder());
  write_uninstall_entry_values({{"InstallLocation", "/" + std::string(1022, 'a')}});
  EXPECT_EQ(install_dir(), path("/" + std::string(1022, 'a')));

  delete_uninstall_entry_file();  // deleted by hand: the default folder, no version
  EXPECT_EQ(install_dir(), home.default_folder());
}

}  // namespace
}  // namespace kavix
