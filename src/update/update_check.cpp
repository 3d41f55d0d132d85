#include "update/update_check.h"

#include <chrono>
#include <cstring>

#include "platform/http.h"
#include "platform/service_hosts.h"
#include "update/digest.h"
#include "update/executable_swap.h"
#include "update/install_folder.h"
#include "update/uninstall_entry_values.h"
#include "update/update_manifest.h"
#include "update/version.h"

namespace kavix {
namespace {

constexpr char kElfMagic[4] = {0x7f, 'E', 'L', 'F'};

std::optional<UpdateManifest> fetch_manifest(const std::string& web_base, int timeout_ms) {
  HttpReply reply = http_send({.url = web_base + "/latest.json", .timeout_ms = timeout_ms,
                               .max_body = kMaxManifestBytes});
  if (reply.outcome != HttpOutcome::Success) return std::nullopt;
  return parse_update_manifest(reply.body, web_base);
}

// Whether the uninstall entry still names the folder, unmarked. An uninstall marks the entry
// before it waits for the folder's lock (and deletes it at its end), so a check that sees it
// marked or gone stops, and never installs into a folder that is being (or was) uninstalled.
bool still_installed(const std::filesystem::path& folder) {
  return same_folder(registered_install_dir(), folder) && !uninstall_begun();
}

// Downloads the manifest's executable into a new file in the locked folder and checks it. True
// when that file is whole, of the announced size, an ELF file, and carries the announced digest.
// The download ends early when the folder is uninstalled meanwhile.
bool download_checked(const UpdateManifest& m, NewExecutable& file, const std::filesystem::path& folder,
                      const UpdateCheckOptions& options) {
  if (file.open()) return false;
  Sha256Stream digest;
  std::uint64_t received = 0;
  std::string head;  // the first bytes, for the ELF magic
  const auto sink = [&](std::string_view chunk) {
    received += chunk.size();
    if (received > m.size) return false;  // longer than announced: stop at once
    if (head.size() < sizeof kElfMagic) head.append(chunk.substr(0, sizeof kElfMagic - head.size()));
    digest.add(chunk);
    return file.append(chunk);
  };
  // The entry is a small file: read it at most every 200 ms, however often curl asks.
  auto next_look = std::chrono::steady_clock::now();
  bool uninstalled = false;
  const auto should_stop = [&] {
    if (const auto now = std::chrono::steady_clock::now(); !uninstalled && now >= next_look) {
      uninstalled = !still_installed(folder);
      next_look = now + std::chrono::milliseconds(200);
    }
    return uninstalled;
  };
  HttpReply reply = http_send({.url = m.url,
                               .timeout_ms = options.download_timeout_ms,
                               .max_body = kMaxUpdateBytes + 1,
                               .sink = sink,
                               .should_stop = should_stop,
                               .stall_seconds = options.stall_seconds});
  const bool written = !file.finish();
  return reply.outcome == HttpOutcome::Success && written && received == m.size &&
         head.size() == sizeof kElfMagic && std::memcmp(head.data(), kElfMagic, sizeof kElfMagic) == 0 &&
         digest_hex(digest.finish()) == m.sha256;
}

}  // namespace

std::optional<std::string> check_for_update(const UpdateCheckOptions& options) {
  const std::string web_base = options.web_base ? *options.web_base : service_base(Service::Web);
  std::optional<UpdateManifest> manifest = fetch_manifest(web_base, options.manifest_timeout_ms);
  if (!manifest || !version_is_newer(manifest->version, kVersionText)) return std::nullopt;

  const std::optional<std::filesystem::path> folder = options.folder ? options.folder : install_dir();
  if (!folder) return std::nullopt;
  // Another copy of the program replacing the executable right now will install this update.
  const std::optional<FolderLock> lock = FolderLock::try_take(*folder);
  if (!lock || !still_installed(*folder)) return std::nullopt;
  remove_abandoned_new_executables(*lock);
  {
    NewExecutable file(*lock);  // removed at the end of this block unless swapped in
    if (!download_checked(*manifest, file, *folder, options)) return std::nullopt;
    // An uninstall deletes the entry before it waits for the lock this check holds.
    if (!still_installed(*folder) || file.swap_in()) return std::nullopt;
  }

  const std::filesystem::path exe = *folder / kExecutableName;
  write_uninstall_entry(exe, *folder);
  set_display_version(manifest->version);
  stage_update(options.slot != nullptr ? *options.slot : update_slot(), {manifest->version, *folder});
  return manifest->version;
}

}  // namespace kavix
