// Launcher files and the uninstall entry file: what they hold, and that real readers take them
// as meant.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "child_process.h"
#include "fake_programs.h"
#include "platform/desktop_entries.h"
#include "platform/spawn.h"
#include "platform/uninstall_entry.h"
#include "temp_home.h"
#include "wait_until.h"

namespace kavix {
namespace {

// What Debian's validator says about a launcher file: empty when it passes without a word.
std::string validator_says(const std::filesystem::path& file) {
  const auto out = read_program_output(
      {.program = "/bin/sh", .args = {"-c", "desktop-file-validate \"$0\" 2>&1; echo \"exit $?\"", file.string()}},
      1 << 16);
  return out ? *out : "the validator did not run";
}

// GLib's launcher (`gio launch`) reads the file as a desktop would and starts the program in its
// working folder, whatever the folder's name holds, and nothing in the name ever runs; Debian's
// validator takes every such file without a word.
TEST(DesktopEntries, EveryFolderNameGivesALauncherThatValidatesAndStartsThatProgram) {
  kavix_test::TempHome home;
  const std::filesystem::path marker = home.root() / "marker";
  const std::string names[] = {
      "plain",
      "with spaces",
      " leading space",
      "we ird \"q\" 'single' \\x",
      "$HOME $(touch ran) ${PATH}",
      "`touch ran` back quotes",
      "%f %F %u %U %c %k",
      "%% and 100%",
      "line\nbreak\ttab",
      "semi;colon & amp | pipe > gt",
      "caf\xc3\xa9 \xe2\x98\x85",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::filesystem::path folder = home.root() / name / "Kavix";
    kavix_test::write_bytes(folder / "kavix", "#!/bin/sh\n" + kavix_test::print_whole_to(marker, "'%s|%s' \"$PWD\" \"$#\""));
    ::chmod((folder / "kavix").c_str(), 0755);
    const std::filesystem::path file = home.root() / ".local/share/applications/Kavix.desktop";
    ASSERT_TRUE(write_desktop_shortcut(file, {"Kavix", "Kavix aim trainer", folder / "kavix", folder, "kavix"}));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(validator_says(file), "exit 0\n") << kavix_test::read_bytes(file);

    std::filesystem::remove(marker);
    EXPECT_EQ(kavix_test::run_child("/usr/bin/gio", {"launch", file.string()}), 0) << kavix_test::read_bytes(file);
    EXPECT_TRUE(kavix_test::wait_until([&] { return std::filesystem::exists(marker); }));
    EXPECT_EQ(kavix_test::read_bytes(marker), folder.string() + "|0") << kavix_test::read_bytes(file);
    EXPECT_FALSE(std::filesystem::exists(home.root() / "ran"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "ran"));
  }

  const std::string text = desktop_entry_text({"Kavix", " lead", "/a/100%/kavix", "/a/line\nbreak", "kavix"});
  EXPECT_NE(text.find("\"/a/100%%/kavix\"\n"), std::string::npos);  // never a field code
  EXPECT_NE(text.find("Path=/a/line\\nbreak\n"), std::string::npos);
  EXPECT_NE(text.find("Comment=\\slead\n"), std::string::npos);
  EXPECT_NE(text.find("Icon=kavix\n"), std::string::npos);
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
