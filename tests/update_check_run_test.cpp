// The installed kavix executable checking for an update against a loopback web host: exit 0 with
// the new bytes swapped in, exit 1 with nothing changed on every fault, and a whole executable
// that starts however often the process is killed in the middle of a swap.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <random>
#include <thread>

#include "child_process.h"
#include "new_executables.h"
#include "setup/install_steps.h"
#include "update/digest.h"
#include "update/executable_swap.h"
#include "update/uninstall_entry_values.h"
#include "update_host.h"

namespace kavix {
namespace {

using kavix_test::new_executables;
using kavix_test::read_bytes;
using std::filesystem::exists;
using std::filesystem::path;
using Names = std::vector<std::string>;

// The SHA-256 of a file read in pieces: the installed game is tens of megabytes in sanitizer
// builds, too large to copy into a string at every look.
std::string file_digest(const path& file) {
  std::ifstream in(file, std::ios::binary);
  Sha256Stream digest;
  std::string chunk(1 << 16, '\0');
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    digest.add(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
  }
  return digest_hex(digest.finish());
}

class UpdateRun : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = file_digest(KAVIX_EXE);
    // The offered version: a small executable of the system's that starts and exits with 0, so
    // a download stays quick even when the game is a sanitizer build of tens of megabytes.
    new_bytes_ = read_bytes("/bin/true");
    ASSERT_EQ(new_bytes_.substr(0, 4), "\x7f" "ELF");
    new_ = digest_hex(sha256(new_bytes_));
    ASSERT_FALSE(silent_install(KAVIX_EXE, folder()).copy_failure);
    host_.set_payload(new_bytes_);
  }
  path folder() const { return home_.default_folder(); }
  path installed() const { return folder() / "kavix"; }

  // Puts the installed copy back to the old bytes, without kavix.old or new executables.
  void restore() {
    if (file_digest(installed()) != old_) {
      ASSERT_FALSE(replace_executable(KAVIX_EXE, folder()));
    }
    std::filesystem::remove(folder() / "kavix.old");
    for (const std::string& name : new_executables(folder())) std::filesystem::remove(folder() / name);
  }
  int check_update(const std::vector<std::string>& env = {}) {
    return kavix_test::run_child(installed().string(), {"--check-update"}, env);
  }

  kavix_test::TempHome home_;
  kavix_test::UpdateHost host_{home_};
  std::string old_, new_;  // digests of the installed game and of the offered executable
  std::string new_bytes_;
};

TEST_F(UpdateRun, CheckUpdateSwapsOrChangesNothing) {
  host_.set_manifest(host_.manifest_for(new_bytes_));
  ASSERT_EQ(check_update(), 0);
  EXPECT_EQ(file_digest(installed()), new_);
  EXPECT_EQ(file_digest(folder() / "kavix.old"), old_);

  const std::string not_elf = "MZ" + new_bytes_.substr(2);
  const std::pair<const char*, std::string> faults[] = {
      {"size off by one", host_.manifest_for(new_bytes_, "/dl/kavix-0.2.0", 1)},
      {"wrong digest", host_.manifest_for(new_bytes_ + "x", "/dl/kavix-0.2.0", -1)},
      {"not ELF", host_.manifest_for(not_elf)},
      {"404", ""},
      {"an endless body", host_.manifest_for(new_bytes_, "/dl/endless")},
      {"an http url", host_.manifest_for(new_bytes_, "http" + host_.base().substr(5) + "/dl/kavix-0.2.0")},
  };
  for (const auto& [what, manifest] : faults) {
    restore();
    host_.set_manifest(manifest);
    EXPECT_EQ(check_update(), 1) << what;
    EXPECT_EQ(file_digest(installed()), old_) << what;
    EXPECT_FALSE(exists(folder() / "kavix.old")) << what;
    EXPECT_EQ(new_executables(folder()), Names{}) << what;
  }
}

// A check process that has ended: its exit code (-1 when a signal ended it); none while it runs.
std::optional<int> exit_code_if_ended(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Two copies checking at once, as when the game runs twice or "--check-update" runs beside it.
// The host holds the first download halfway until the second check has begun its own download
// (or given up), then lets the first finish: the moment a check reports the update installed,
// "kavix" is the very file that check verified, whole.
TEST_F(UpdateRun, TwoChecksAtOnceInstallOneWholeExecutable) {
  std::string payload = "\x7f" "ELF";
  std::mt19937 rng(42);
  while (payload.size() < (1u << 20)) payload.push_back(static_cast<char>(rng()));
  host_.set_payload(payload);
  host_.set_manifest(host_.manifest_for(payload, "/gate/kavix-0.2.0"));
  const std::string offered = digest_hex(sha256(payload));
  constexpr auto kLimit = kavix_test::kPatience;

  const pid_t first = kavix_test::start_child(installed().string(), {"--check-update"});
  ASSERT_GT(first, 0);
  ASSERT_TRUE(host_.wait_for_gated(1, kLimit, [] { return false; }));
  const pid_t second = kavix_test::start_child(installed().string(), {"--check-update"});
  ASSERT_GT(second, 0);
  std::optional<int> second_code;
  host_.wait_for_gated(2, kLimit, [&] { return (second_code = exit_code_if_ended(second)).has_value(); });

  host_.open_gate(0);
  EXPECT_EQ(kavix_test::wait_child(first), 0);
  EXPECT_EQ(file_digest(installed()), offered) << "the first check reported a half-written executable";

  host_.open_gate(1);
  if (!second_code) second_code = kavix_test::wait_child(second);
  EXPECT_TRUE(*second_code == 0 || *second_code == 1);
  EXPECT_EQ(file_digest(installed()), offered);
  EXPECT_EQ(new_executables(folder()), Names{});
}

// A check killed in the middle of its download leaves its file; the next start of any copy of
// the program, installed or not, removes it.
TEST_F(UpdateRun, AKilledChecksFileGoesAtTheNextStart) {
  std::string payload = "\x7f" "ELF" + std::string(1u << 20, 'k');
  host_.set_payload(payload);
  host_.set_manifest(host_.manifest_for(payload, "/gate/kavix-0.2.0"));
  const pid_t check = kavix_test::start_child(installed().string(), {"--check-update"});
  ASSERT_GT(check, 0);
  ASSERT_TRUE(host_.wait_for_gated(1, kavix_test::kPatience, [] { return false; }));
  ::kill(check, SIGKILL);
  kavix_test::wait_child(check);
  ASSERT_EQ(new_executables(folder()).size(), 1u);
  EXPECT_EQ(file_digest(installed()), old_);

  // A copy from elsewhere (the build's), taking one screenshot without a display and ending.
  const path shot = home_.root() / "shot.bmp";
  EXPECT_EQ(kavix_test::run_child(KAVIX_EXE, {}, {"KAVIX_SHOT=" + shot.string(), "KAVIX_SHOT_AT=0",
                                                  "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                                  "KAVIX_NO_UPDATE=1"}),
            0);
  EXPECT_EQ(new_executables(folder()), Names{});
  EXPECT_EQ(file_digest(installed()), old_);
}

// kill -9 at random moments of a real update run, mostly in its second half where the download
// is written, flushed and swapped in; every time the folder holds the old or the new executable
// whole, and it starts.
TEST_F(UpdateRun, KilledAnywhereLeavesAnExecutableThatStarts) {
  host_.set_manifest(host_.manifest_for(new_bytes_));
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(check_update(), 0);
  const auto whole_run = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  const std::string closed = "KAVIX_WEB_BASE=" + kavix_test::closed_loopback_base();

  std::mt19937 rng(26);
  int swapped = 0;
  for (int i = 0; i < 12; ++i) {
    restore();
    const pid_t pid = kavix_test::start_child(installed().string(), {"--check-update"});
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(whole_run * (0.5 + 0.6 * (rng() % 1000) / 1000.0));
    ::kill(pid, SIGKILL);
    kavix_test::wait_child(pid);
    const std::string digest = file_digest(installed());
    ASSERT_TRUE(digest == old_ || digest == new_) << "iteration " << i;
    swapped += digest == new_;
    struct stat st {};
    ::stat(installed().c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    if (i % 4 == 0) {  // it starts: the old copy fails to reach the host, the new one is /bin/true
      EXPECT_EQ(check_update({closed}), digest == old_ ? 1 : 0) << "iteration " << i;
    }
  }
  RecordProperty("swapped", swapped);
}

// The swap alone, killed at random moments while a child swaps two executables back and forth as
// fast as it can: "kavix" is always one of the two, whole.
TEST(ExecutableSwap, KilledMidSwapLeavesOneWholeExecutable) {
  kavix_test::TempHome home;
  const path folder = home.default_folder();
  const std::string a = "\x7f" "ELF" + std::string(200'000, 'a');
  const std::string b = "\x7f" "ELF" + std::string(300'000, 'b');
  kavix_test::write_bytes(folder / "kavix", a);
  std::mt19937 rng(26);
  for (int i = 0; i < 150; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::optional<FolderLock> lock = FolderLock::take(folder);
      if (!lock) ::_exit(3);
      for (unsigned k = 0;; ++k) {
        NewExecutable file(*lock);
        if (file.open() || !file.append(k % 2 ? a : b) || file.finish()) ::_exit(1);
        if (file.swap_in()) ::_exit(2);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the swapping child stopped on its own";
    const std::string bytes = read_bytes(folder / "kavix");
    ASSERT_TRUE(bytes == a || bytes == b) << "iteration " << i << ": " << bytes.size() << " bytes";
  }
}

}  // namespace
}  // namespace kavix
