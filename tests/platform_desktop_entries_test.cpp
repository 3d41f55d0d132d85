// Launcher files and the uninstall entry file: what they hold, and that real readers take them
// as meant.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "child_process.h"
#include "platform/desktop_entries.h"
#include "platform/uninstall_entry.h"
#include "temp_home.h"
#include "wait_until.h"

namespace kavix {
namespace {

// GLib's launcher (`gio launch`) reads the file as a desktop would and starts the program in
// its working folder, whatever the folder's name holds.
TEST(DesktopEntries, ADesktopStartsExactlyThatProgram) {
  kavix_test::TempHome home;
  const std::filesystem::path folder = home.root() / "we ird \"q\" $HOME `id` \\x";
  const std::filesystem::path marker = home.root() / "marker";
  kavix_test::write_bytes(folder / "kavix", "#!/bin/sh\nprintf '%s|%s' \"$PWD\" \"$#\" > '" + marker.string() + "'\n");
  ::chmod((folder / "kavix").c_str(), 0755);
  const std::filesystem::path file = home.root() / ".local/share/applications/Kavix.desktop";
  ASSERT_TRUE(write_desktop_shortcut(file, {"Kavix", "Kavix aim trainer", folder / "kavix", folder}));

  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(kavix_test::run_child("/usr/bin/gio", {"launch", file.string()}), 0);
  EXPECT_TRUE(kavix_test::wait_until([&] { return std::filesystem::exists(marker); }));
  EXPECT_EQ(kavix_test::read_bytes(marker), folder.string() + "|0");

  const std::string text = desktop_entry_text({"Kavix", " lead", "/a/100%/kavix", "/a/line\nbreak"});
  EXPECT_NE(text.find("Exec=\"/a/100%%/kavix\"\n"), std::string::npos);  // never a field code
  EXPECT_NE(text.find("Path=/a/line\\nbreak\n"), std::string::npos);
  EXPECT_NE(text.find("Comment=\\slead\n"), std::string::npos);
}

TEST(UninstallEntryFile, ValuesKeepTheirTypesOrderAndBytes) {
  kavix_test::TempHome home;
  const std::vector<EntryValue> values = {
      {"InstallLocation", std::string("/odd\\path\nwith=signs\r")},
      {"EstimatedSize", std::uint32_t{13671}},
      {"DisplayVersion", std::string("0.1.5")},
  };
  ASSERT_TRUE(write_uninstall_entry_values(values));
  const auto back = parse_uninstall_entry(kavix_test::read_bytes(home.entry()));
  ASSERT_EQ(back.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(back[i].name, values[i].name);
    EXPECT_EQ(back[i].data, values[i].data);
  }
  EXPECT_EQ(read_uninstall_value("InstallLocation"), "/odd\\path\nwith=signs\r");
  EXPECT_EQ(read_uninstall_value("EstimatedSize"), std::nullopt);  // a number, not text
  EXPECT_EQ(read_uninstall_value("Missing"), std::nullopt);

  set_uninstall_text_value("DisplayVersion", "0.2.0");
  EXPECT_EQ(read_uninstall_value("DisplayVersion"), "0.2.0");
  EXPECT_EQ(parse_uninstall_entry(kavix_test::read_bytes(home.entry())).size(), 3u);

  delete_uninstall_entry_file();
  set_uninstall_text_value("DisplayVersion", "0.3.0");  // no entry: nothing is created
  EXPECT_FALSE(std::filesystem::exists(home.entry()));

  kavix_test::write_bytes(home.entry(), "InstallLocation=/x\n" + std::string(70'000, '#'));  // over the bound
  EXPECT_EQ(read_uninstall_value("InstallLocation"), std::nullopt);
  kavix_test::write_bytes(home.entry(), "garbage\n=x\nEstimatedSize:dword=-1\nInstallLocation=/x\n");
  EXPECT_EQ(parse_uninstall_entry(kavix_test::read_bytes(home.entry())).size(), 1u);
  EXPECT_EQ(read_uninstall_value("InstallLocation"), "/x");
}

}  // namespace
}  // namespace kavix
