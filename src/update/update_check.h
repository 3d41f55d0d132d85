#pragma once
// One update check: fetch the manifest from the web host, download the executable it names into
// a new file in the install folder, check it, swap it in, and stage its version.
//
// The checks, in order, each ending the check with nothing changed when it fails:
//   - the manifest: GET <web host>/latest.json (10 s), a reply below 400, at most 64 KiB, a
//     valid manifest (update/update_manifest.h) whose version is newer than this build's;
//   - an install folder to put it in, whose lock no other copy of the program holds (one that
//     does is replacing the executable itself, or uninstalling; the lock is held to the end of
//     the swap), and which the uninstall entry still names, not marked as being uninstalled;
//   - the download: GET "url" (300 s, or less once it stalls under 1 KiB/s for 20 s) streamed
//     into a new file of this check's own and hashed as it arrives; it stops as soon as it passes
//     the announced size, so an endless body costs one byte too many, and as soon as the entry
//     no longer names the folder unmarked (an uninstall has begun, and waits for this check to
//     end);
//   - exactly the announced size, the ELF magic 7f 45 4c 46 at its start, and the SHA-256 digest
//     the manifest gives;
//   - the entry naming the folder still, unmarked, and the swap of that very file
//     (update/executable_swap.h), keeping the running executable as "kavix.old".
// Then the uninstall entry is rewritten with the new version (failures ignored) and the update is
// staged in the slot. A failed check removes its file; nothing it downloaded is ever run.
//
// The web host is the service table's (platform/service_hosts.h), whose override is honoured
// only on the loopback address; the download must lie on that same https origin.
//
// This module does not retry or wait between checks (update/update_thread.h does), and reports
// nothing to the player.
#include <filesystem>
#include <optional>
#include <string>

#include "update/staged_update.h"

namespace kavix {

struct UpdateCheckOptions {
  std::optional<std::string> web_base;          // the web host's origin; none: the service table's
  std::optional<std::filesystem::path> folder;  // the install folder; none: install_dir()
  int manifest_timeout_ms = 10'000;             // the whole manifest exchange
  int download_timeout_ms = 300'000;            // the whole download
  int stall_seconds = 20;                       // a download this long under 1 KiB/s ends
  UpdateSlot* slot = nullptr;                   // where the update is staged; none: update_slot()
};

// Runs the check once on the calling thread. The version staged by this call, or none.
std::optional<std::string> check_for_update(const UpdateCheckOptions& options = {});

}  // namespace kavix
