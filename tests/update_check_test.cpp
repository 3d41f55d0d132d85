// One update check against a loopback web host: the swap with the old copy kept, every fault
// leaving the install as it was, and the manifest, version and digest rules.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "platform/uninstall_entry.h"
#include "new_executables.h"
#include "update/digest.h"
#include "update/executable_swap.h"
#include "update/install_folder.h"
#include "update/uninstall_entry_values.h"
#include "update/update_check.h"
#include "update/update_manifest.h"
#include "update/version.h"
#include "update_host.h"
#include "wait_until.h"

namespace kavix {
namespace {

using kavix_test::new_executables;
using kavix_test::read_bytes;
using kavix_test::write_bytes;
using std::filesystem::exists;
using Names = std::vector<std::string>;

const std::string kOld = "\x7f" "ELF the installed 0.1.5";
const std::string kNew = "\x7f" "ELF" + std::string(300'000, 'n') + " 0.2.0";

class UpdateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    write_bytes(folder() / "kavix", kOld);
    write_uninstall_entry(folder() / "kavix", folder());
    host_.set_payload(kNew);
  }
  std::filesystem::path folder() const { return home_.default_folder(); }

  // The check with a slot of the test's own, giving the host room to answer; a test that needs the
  // slow host's download to time out gives it a short time-out.
  std::optional<std::string> check(int download_timeout_ms = kavix_test::kAnsweringHostTimeoutMs) {
    return check_for_update({.manifest_timeout_ms = kavix_test::kAnsweringHostTimeoutMs,
                             .download_timeout_ms = download_timeout_ms,
                             .slot = &slot_});
  }

  kavix_test::TempHome home_;
  kavix_test::UpdateHost host_{home_};
  UpdateSlot slot_;
};

TEST_F(UpdateCheck, SwapsInTheCheckedExecutableKeepingTheOld) {
  host_.set_manifest(host_.manifest_for(kNew));
  EXPECT_EQ(check(), "0.2.0");
  EXPECT_EQ(read_bytes(folder() / "kavix"), kNew);
  EXPECT_EQ(read_bytes(folder() / "kavix.old"), kOld);
  EXPECT_EQ(new_executables(folder()), Names{});
  struct stat st {};
  ::stat((folder() / "kavix").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(read_uninstall_value("DisplayVersion"), "0.2.0");
  EXPECT_EQ(read_uninstall_value("InstallLocation"), folder().string());
  EXPECT_EQ(staged_update_version(slot_), "0.2.0");
  EXPECT_EQ(slot_.staged->folder, folder());
}

TEST_F(UpdateCheck, EveryFaultLeavesTheInstallAsItWas) {
  const std::string not_elf = "MZ" + kNew.substr(2);
  struct Fault {
    const char* what;
    std::string manifest;
  };
  const Fault faults[] = {
      {"size one byte over", host_.manifest_for(kNew, "/dl/kavix-0.2.0", +1)},
      {"size one byte under", host_.manifest_for(kNew, "/dl/kavix-0.2.0", -1)},
      {"wrong digest", host_.manifest_for(kNew + "x", "/dl/kavix-0.2.0", -1)},
      {"not an ELF file", host_.manifest_for(not_elf)},
      {"no manifest (404)", ""},
      {"no executable (404)", host_.manifest_for(kNew, "/dl/kavix-0.3.0")},
      {"an endless body", host_.manifest_for(kNew, "/dl/endless")},
      {"a plain http url", host_.manifest_for(kNew, "http" + host_.base().substr(5) + "/dl/kavix-0.2.0")},
      {"another host", host_.manifest_for(kNew, "https://localhost:" + host_.base().substr(host_.base().rfind(':') + 1) +
                                                    "/dl/kavix-0.2.0")},
      {"not newer", R"({"version":"0.1.5",)" + host_.manifest_for(kNew).substr(19)},
  };
  for (const Fault& f : faults) {
    host_.set_manifest(f.manifest);
    EXPECT_EQ(check(), std::nullopt) << f.what;
    EXPECT_EQ(read_bytes(folder() / "kavix"), kOld) << f.what;
    EXPECT_FALSE(exists(folder() / "kavix.old")) << f.what;
    EXPECT_EQ(new_executables(folder()), Names{}) << f.what;
    EXPECT_EQ(read_uninstall_value("DisplayVersion"), "0.1.5") << f.what;
    EXPECT_EQ(staged_update_version(slot_), std::nullopt) << f.what;
  }

  // A slow host, for the download or the manifest, and a refused connection end the same way.
  host_.set_manifest(host_.manifest_for(kNew, "/slow/kavix-0.2.0"));
  EXPECT_EQ(check(800), std::nullopt);
  EXPECT_EQ(new_executables(folder()), Names{});
  host_.set_manifest(host_.manifest_for(kNew));
  EXPECT_EQ(check_for_update({.web_base = host_.base() + "/slow", .manifest_timeout_ms = 800, .slot = &slot_}),
            std::nullopt);
  EXPECT_EQ(check_for_update({.web_base = kavix_test::closed_loopback_base(), .slot = &slot_}), std::nullopt);
  EXPECT_EQ(read_bytes(folder() / "kavix"), kOld);
}

// One copy of the program replaces the executable at a time: a check that finds the install
// folder held by another copy leaves the update to it, and a check that holds it clears what
// killed writers left behind before it writes its own file.
TEST_F(UpdateCheck, OneWriterAtATime) {
  host_.set_manifest(host_.manifest_for(kNew));
  {
    const std::optional<FolderLock> other = FolderLock::try_take(folder());
    ASSERT_TRUE(other);
    EXPECT_FALSE(FolderLock::try_take(folder()));
    EXPECT_EQ(check(), std::nullopt);
    EXPECT_EQ(read_bytes(folder() / "kavix"), kOld);
    EXPECT_EQ(staged_update_version(slot_), std::nullopt);
  }
  write_bytes(folder() / "kavix.new", "left by an older version");
  write_bytes(folder() / "kavix.new.Ab12Cd", "\x7f" "ELF cut short by a kill");
  write_bytes(folder() / "kavix.newer", "not a new executable");
  EXPECT_EQ(check(), "0.2.0");
  EXPECT_EQ(read_bytes(folder() / "kavix"), kNew);
  EXPECT_EQ(new_executables(folder()), Names{});
  EXPECT_TRUE(exists(folder() / "kavix.newer"));
}

// A download that stalls (a byte every 2 s) ends once it has crawled for the stall time, long
// before its whole time-out, and lets go of the install folder for an install waiting on it.
TEST_F(UpdateCheck, AStalledDownloadEndsAndLetsGoOfTheFolder) {
  host_.set_manifest(host_.manifest_for(kNew, "/trickle/kavix-0.2.0"));
  std::atomic<bool> ended = false;
  std::optional<std::string> staged = "not yet";
  std::thread checking([&] {
    staged = check_for_update({.manifest_timeout_ms = kavix_test::kAnsweringHostTimeoutMs,
                               .download_timeout_ms = 3'600'000,  // an hour: only the stall ends it in time
                               .stall_seconds = 1,
                               .slot = &slot_});
    ended = true;
  });
  EXPECT_TRUE(kavix_test::wait_until([&] { return ended.load(); })) << "the stalled download went on";
  host_.end_trickles();  // lets a failed test go on
  checking.join();
  EXPECT_EQ(staged, std::nullopt);
  EXPECT_EQ(read_bytes(folder() / "kavix"), kOld);
  EXPECT_EQ(new_executables(folder()), Names{});
  EXPECT_TRUE(FolderLock::try_take(folder()));
}

// A check installs only into the folder the uninstall entry names: never into one that is being
// or was uninstalled, and it never brings the entry back.
TEST_F(UpdateCheck, NeverInstallsIntoAnUninstalledFolder) {
  host_.set_manifest(host_.manifest_for(kNew));
  mark_uninstall_begun();  // an uninstall under way
  EXPECT_EQ(check(), std::nullopt);
  EXPECT_EQ(read_bytes(folder() / "kavix"), kOld);
  EXPECT_TRUE(uninstall_begun());

  delete_uninstall_entry_file();
  EXPECT_EQ(check(), std::nullopt);
  EXPECT_EQ(read_bytes(folder() / "kavix"), kOld);
  EXPECT_EQ(new_executables(folder()), Names{});
  EXPECT_FALSE(exists(home_.entry()));
  EXPECT_EQ(staged_update_version(slot_), std::nullopt);

  // Nor into a folder other than the one the entry names.
  write_uninstall_entry(home_.root() / "Elsewhere/Kavix/kavix", home_.root() / "Elsewhere/Kavix");
  EXPECT_EQ(check_for_update({.folder = folder(), .manifest_timeout_ms = kavix_test::kAnsweringHostTimeoutMs,
                              .download_timeout_ms = kavix_test::kAnsweringHostTimeoutMs, .slot = &slot_}),
            std::nullopt);
  EXPECT_EQ(read_bytes(folder() / "kavix"), kOld);
  EXPECT_EQ(new_executables(folder()), Names{});
}

TEST(UpdateRules, ManifestTable) {
  const std::string base = "https://kavix.gg";
  const std::string hex(64, 'a');
  auto doc = [&](std::string version, std::string url, std::string digest, std::string size) {
    return R"({"version":)" + version + R"(,"url":)" + url + R"(,"sha256":)" + digest + R"(,"size":)" + size + "}";
  };
  const std::string url = R"("https://kavix.gg/dl/kavix-0.2.0")";
  const std::string digest = "\"" + hex + "\"";
  struct Case {
    std::string body;
    bool accepted;
  };
  const Case cases[] = {
      {doc(R"("0.2.0")", url, digest, "14000000"), true},
      {doc(R"("0.2.0")", url, "\"" + std::string(64, 'A') + "\"", "1"), true},  // upper-case digest
      {doc(R"("0.2.0")", url, digest, "209715200"), true},
      {doc(R"("0.2.0")", url, digest, "209715201"), false},
      {doc(R"("0.2.0")", url, digest, "0"), false},
      {doc(R"("0.2.0")", url, digest, "1.5"), false},
      {doc(R"("0.2.0")", url, digest, "-3"), false},
      {doc(R"("0.2.0")", url, digest, R"("12")"), false},
      {doc("2", url, digest, "12"), false},
      {doc(R"("10.20.30.40")", url, digest, "12"), true},
      {doc(R"("7")", url, digest, "12"), true},
      // A version is what the version comparison reads: letters, digits, ".", "-" and "+".
      {doc(R"("v0.2")", url, digest, "12"), true},
      {doc(R"("0.2.0-beta")", url, digest, "12"), true},
      {doc(R"("0.2.0+1")", url, digest, "12"), true},
      {doc(R"("1.0.0-rc.1+build.20240605")", url, digest, "12"), true},
      {doc(R"("0..2")", url, digest, "12"), true},
      {doc(R"("0.2.0\n")", url, digest, "12"), false},
      {doc(R"("0.2\u0000.1")", url, digest, "12"), false},
      {doc(R"("0.2.0 beta")", url, digest, "12"), false},
      {doc(R"("0.2.0_1")", url, digest, "12"), false},
      {doc(R"("<b>0.2</b>")", url, digest, "12"), false},
      {doc(R"("0.2.0-\u00e9")", url, digest, "12"), false},
      {doc(R"("")", url, digest, "12"), false},
      {doc("\"" + std::string(32, '9') + "\"", url, digest, "12"), true},
      {doc("\"0.2.0-" + std::string(27, 'b') + "\"", url, digest, "12"), false},  // 33 bytes
      {doc("\"" + std::string(30'000, '9') + "\"", url, digest, "12"), false},  // 30,000 digits
      {doc(R"("0.2.0")", url, "\"" + hex + "a\"", "12"), false},
      {doc(R"("0.2.0")", R"("http://kavix.gg/dl/kavix-0.2.0")", digest, "12"), false},
      {doc(R"("0.2.0")", R"("https://kavix.gg.evil.io/dl/kavix")", digest, "12"), false},
      {doc(R"("0.2.0")", R"("https://kavix.gg/x")", digest, "12"), false},  // under 24 bytes
      {R"([1,2])", false},
      {R"({"version":"0.2.0"})", false},
      {"not json", false},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_update_manifest(c.body, base).has_value(), c.accepted) << c.body;
  EXPECT_EQ(parse_update_manifest(cases[1].body, base)->sha256, std::string(64, 'a'));
}

TEST(UpdateRules, VersionsAndDigests) {
  struct Case {
    const char* candidate;
    bool newer;
  };
  const Case cases[] = {
      {"0.1.10", true}, {"0.2", true},       {"v0.2", true},      {"1", true},          {"0.1.5", false},
      {"0.1.5-beta", false}, {"0.1.5.9", false}, {"0.1", false},  {"", false},          {"0.1.4294967296", false},
      {"0.1.6+build", true},
  };
  for (const Case& c : cases) EXPECT_EQ(version_is_newer(c.candidate, kVersionText), c.newer) << c.candidate;
  EXPECT_TRUE(version_is_newer("0.1", "0"));
  EXPECT_FALSE(version_is_newer("0.1.0", "0.1.0.0"));

  EXPECT_EQ(digest_hex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(digest_hex(sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  Sha256Stream pieces;
  pieces.add("a");
  pieces.add("bc");
  EXPECT_EQ(pieces.finish(), sha256("abc"));
}

}  // namespace
}  // namespace kavix
