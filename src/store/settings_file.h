#pragma once
// The settings file kavix.cfg: one `key=value` line per setting, one `playlist=` line per
// playlist, the `watch=` line and one `run=` line per stored run, oldest first.
//
// Reading never fails: a missing key or unreadable value keeps its default and every number is
// brought into its range. A file that exists but cannot be used (unopenable or not a regular
// file, not UTF-8, larger than kMaxSettingsBytes or longer than kMaxSettingsLines) is never
// replaced by a later save: load_settings renames it to kavix.unreadable.cfg (or -2, -3, ...) in
// the same folder and leaves a notice naming it in the settings; when even that fails, saving is
// off for the session and the notice says so. Loading also clears away the temporary files of
// saves a killed process left in the folder.
//
// Saves replace the file atomically and owner-only (0600, in a folder made or kept 0700), since
// it holds the account token; a link the player made at the file's name is followed and its
// target replaced beside it, any other link is replaced (platform/files.h). The game never
// writes a file its next load would set aside: a history too long for the bounds keeps its newest
// runs in the file, and the oldest ones that no longer fit are appended to the archive
// kavix.archive.cfg beside it (their run lines, oldest first; never read back by the game). A
// link the player made at the archive's name is appended through, as kavix.cfg's is written
// through; any other link there, or anything but a file, stops the save and its notice says so
// (an append cannot replace a link without splitting the archive in two). The
// archive is flushed to disk before the file is replaced, so a crash between the two leaves those
// runs in both files rather than in neither; a later save appends only what the archive's last
// line shows it lacks. The player is told once, when a save starts the archive
// (take_archive_notice). A failed save says why (SaveError); the caller keeps the settings and
// tries again.
//
// Main thread only, but for write_settings_file. Saving without stalling a frame is
// store/settings_saver.h's; both kinds of save may be mixed, the later snapshot always wins.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/settings.h"

namespace kavix {

// 64 MiB: about 300,000 runs at a typical 200 bytes a line.
inline constexpr std::size_t kMaxSettingsBytes = std::size_t{64} << 20;
// A file of more lines is set aside like an unreadable one: short lines would otherwise turn a
// 64 MiB file into gigabytes of run records.
inline constexpr std::size_t kMaxSettingsLines = 1'000'000;

// Where the runs that no longer fit in the file go, beside it.
inline constexpr std::string_view kArchiveFileName = "kavix.archive.cfg";

// The bounds a file must keep to be read; saving keeps to the same ones.
struct SettingsBounds {
  std::size_t max_bytes = kMaxSettingsBytes;
  std::size_t max_lines = kMaxSettingsLines;  // line feeds
};

// Why a save did not reach the file.
enum class SaveError : std::uint8_t {
  None,             // saved, or nothing to save (demo, blocked)
  NoDataFolder,     // no APPDATA, no XDG data home and no home folder
  NoSpace,          // the disk or the player's quota is full
  TooLarge,         // the file is larger than the system lets this process write
  ReadOnly,         // a read-only file system
  NoPermission,     // the folder or file may not be written
  NotAFolder,       // a file stands where the data folder should be
  Failed,           // any other error
  TimedOut,         // the write did not finish within the quit's bound
  ArchiveLink,      // a link at the archive's name that is not the player's own
  ArchiveNotAFile,  // a folder, a pipe or a device at the archive's name
};

// Reads the file (from settings_path()). Never fails.
Settings load_settings();
Settings load_settings_from(const std::filesystem::path& path);

// Where a line's value lies in a text.
struct TextSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
};
// The run lines of a settings file, kept to be read after the rest (read_run_lines).
struct RunLines {
  std::string text;                  // the file's text
  std::vector<TextSpan> values;      // where each run line's value lies in it, in file order
  bool settings_after_runs = false;  // a settings line follows a run line (a hand-edited file)
  std::filesystem::path whole_file;  // set when only the file's start was read: the file to read whole
  bool empty() const { return values.empty() && whole_file.empty(); }
};
// A load in two steps, so the run history can be read behind the first frames: the settings
// with every line but the run lines read (their runs empty), and those lines still to read.
// Reads, sets aside and clears away as load_settings does. A long file is read only up to its
// first run line, and its run lines are left as the file to read whole (read_whole_file_of);
// the whole file's checks then come with that read.
struct SplitLoad {
  Settings settings;
  RunLines run_lines;
};
SplitLoad load_settings_deferring_runs();
SplitLoad load_settings_deferring_runs_from(const std::filesystem::path& path);
// The second step of a load that read only the file's start: the whole file read, checked (and
// set aside when unusable) as the first step would have, its settings and its run lines. Any thread.
SplitLoad read_whole_file_of(const RunLines& lines);
// The runs of the lines, in file order (lines with fewer than five parts left out), read on up to
// four threads when there are many. Any thread.
std::vector<RunRecord> read_run_lines(const RunLines& lines);
// Writes the file now; nothing (SaveError::None) when demo is on or saving is blocked.
SaveError save_settings(const Settings& settings);
// False while demo is on, saving is blocked or the run history is still being read.
bool may_save(const Settings& settings);

// Every save takes a sequence number when its snapshot is taken (any thread).
std::uint64_t take_save_sequence();
// Writes the text as the whole file, atomically and owner-only, unless a save with a later
// sequence number already did (then it answers None and writes nothing). left_out: the oldest
// runs, which the text leaves out; the archive gets those it lacks first. Any thread; writes run
// one at a time.
SaveError write_settings_file(std::uint64_t sequence, const std::filesystem::path& path, std::string_view text,
                              std::span<const RunRecord> left_out = {});
// The archive beside a settings file.
std::filesystem::path archive_path(const std::filesystem::path& settings_file);
// The notice of the save that started the archive, once; none otherwise. Any thread; the frame
// reads it once per frame.
std::optional<std::string> take_archive_notice();

// Why a save failed, in the player's words ("the disk is full"), naming the folder where it helps.
std::string save_failure_reason(SaveError error);
// The notice that tells the player a save failed, why, and that nothing is dropped.
std::string save_failure_text(SaveError error);

// The whole file's text in its fixed key order. When it would break the bounds the oldest runs
// are left out, as few as keeps it within them.
std::string format_settings(const Settings& settings, SettingsBounds bounds = {});
// The same text into out, whose storage is kept: a saver that writes the file again and again
// neither allocates nor releases megabytes each time. Answers how many of the oldest runs it
// left out (0 when all fit).
std::size_t format_settings_into(std::string& out, const Settings& settings, SettingsBounds bounds = {});
// Reads a file's text over the defaults; a player id shorter than 16 digits becomes a new one.
Settings parse_settings(std::string_view text);

}  // namespace kavix
