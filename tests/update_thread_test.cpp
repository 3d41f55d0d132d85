// The update thread's schedule and the hand-off to the trainer: staged version, restart request,
// and the relaunch from the folder the update went into.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "fake_programs.h"
#include "update/uninstall_entry_values.h"
#include "update/update_thread.h"
#include "update_host.h"
#include "wait_until.h"

namespace kavix {
namespace {

using kavix_test::read_bytes;
using kavix_test::write_bytes;

TEST(UpdateThread, ChecksAgainUntilStagedThenRelaunchesAtQuit) {
  kavix_test::TempHome home;
  kavix_test::UpdateHost host(home);
  const auto folder = home.default_folder();
  const std::string fresh = "\x7f" "ELF 0.2.0";
  write_bytes(folder / "kavix", "\x7f" "ELF 0.1.5");
  write_uninstall_entry(folder / "kavix", folder);
  host.set_payload(fresh);
  host.set_manifest("");  // nothing offered yet

  UpdateSlot slot;
  std::thread worker(update_thread_main, UpdateSchedule{std::chrono::milliseconds(10), std::chrono::milliseconds(50)},
                     UpdateCheckOptions{.slot = &slot});
  ASSERT_TRUE(kavix_test::wait_until([&] { return host.manifest_requests() >= 3; }));  // a few checks find nothing
  EXPECT_EQ(staged_update_version(slot), std::nullopt);
  EXPECT_FALSE(relaunch_after_update(slot));

  host.set_manifest(host.manifest_for(fresh));
  worker.join();  // the thread ends once an update is staged
  EXPECT_EQ(staged_update_version(slot), "0.2.0");
  EXPECT_EQ(read_bytes(folder / "kavix"), fresh);
  EXPECT_FALSE(relaunch_after_update(slot));  // the player did not ask

  // A stand-in for the new program that records how it was started.
  const auto marker = home.root() / "relaunched";
  write_bytes(folder / "kavix", "#!/bin/sh\n" + kavix_test::print_whole_to(marker, "'%s|%s' \"$PWD\" \"$#\""));
  ::chmod((folder / "kavix").c_str(), 0755);
  request_update_restart(slot);
  EXPECT_TRUE(relaunch_after_update(slot));
  EXPECT_TRUE(kavix_test::wait_until([&] { return std::filesystem::exists(marker); }));
  EXPECT_EQ(read_bytes(marker), folder.string() + "|0");
}

TEST(UpdateThread, StartsOnlyForTheInstalledCopy) {
  kavix_test::TempHome home;
  EXPECT_EQ(start_update_thread(), UpdateThreadStart::NotWanted);  // the test binary is not installed
  home.set("KAVIX_NO_UPDATE", "");
  EXPECT_EQ(start_update_thread(), UpdateThreadStart::NotWanted);
}

}  // namespace
}  // namespace kavix
