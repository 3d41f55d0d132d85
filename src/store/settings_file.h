#pragma once
// The settings file kavix.cfg: one `key=value` line per setting, one `playlist=` line per
// playlist, the `watch=` line and one `run=` line per stored run, oldest first.
//
// Reading never fails: a missing key or unreadable value keeps its default and every number is
// brought into its range. A file that exists but cannot be used (unopenable, not UTF-8, larger
// than kMaxSettingsBytes or longer than kMaxSettingsLines) is never replaced by a later save:
// load_settings renames it to kavix.unreadable.cfg (or -2, -3, ...) in the same folder and
// leaves a notice in the settings; when even that fails, saving is off for the session. Saves
// replace the file atomically and owner-only (0600, folder 0700), since it holds the account
// token.
//
// Main thread only, but for write_settings_file. Saving without stalling a frame is
// store/settings_saver.h's; both kinds of save may be mixed, the later snapshot always wins.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "store/settings.h"

namespace kavix {

// 64 MiB: about 300,000 runs at a typical 200 bytes a line.
inline constexpr std::size_t kMaxSettingsBytes = std::size_t{64} << 20;
// A file of more lines is set aside like an unreadable one: short lines would otherwise turn a
// 64 MiB file into gigabytes of run records.
inline constexpr std::size_t kMaxSettingsLines = 1'000'000;

// Reads the file (from settings_path()). Never fails.
Settings load_settings();
Settings load_settings_from(const std::filesystem::path& path);
// Writes the file now; nothing when demo is on, saving is blocked or there is no path. Write
// errors are ignored (the next save writes the whole text again).
void save_settings(const Settings& settings);
// False while demo is on or saving is blocked.
bool may_save(const Settings& settings);

// Every save takes a sequence number when its snapshot is taken (any thread).
std::uint64_t take_save_sequence();
// Writes the text as the whole file, atomically and owner-only, unless a save with a later
// sequence number already did (then it answers true and writes nothing); false on failure.
// Any thread; writes run one at a time.
bool write_settings_file(std::uint64_t sequence, const std::filesystem::path& path, std::string_view text);

// The whole file's text in its fixed key order.
std::string format_settings(const Settings& settings);
// Reads a file's text over the defaults; a player id shorter than 16 digits becomes a new one.
Settings parse_settings(std::string_view text);

}  // namespace kavix
