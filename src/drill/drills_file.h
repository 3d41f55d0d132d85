#pragma once
// The drills file, drills.cfg in the data folder: every drill the program offers comes from it.
//
// parse_drills reads the text with every key's rule and clamp; it never fails as a whole: each
// unusable line is skipped with a warning "line {}: ..." and parsing goes on. A drill's name,
// skill and description, and a value a warning quotes, are read as at most kMaxPlayerTextChars
// characters (more than any page shows whole), so no drill makes a frame measure a long text.
//
// load_drills reads the file, writes the built-in library as the file when it is missing,
// replaces a first-version file (the old text is kept as a backup beside it, never over an older
// backup), and falls back to the built-in drills when the file cannot be used or yields no drill.
// drills_cfg_changed is the modification-time check behind the reload while the program runs.
// Loading makes the data folder owner-only (it also holds the account token), creating it 0700
// on a fresh start.
//
// This module does not decide when to check for changes or show its notice and warnings; the
// application frame does. Main thread only.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drill/drill_def.h"

namespace kavix {

// A larger file is not read; the built-in drills are used with a warning. The built-in library
// is 16,676 bytes, so this leaves room for some 4,000 drills.
inline constexpr std::size_t kDrillsFileMaxBytes = 1u << 20;

struct DrillLoad {
  std::vector<DrillDef> drills;       // in file order; the first is the Play page's ranked drill
  std::vector<std::string> warnings;  // one per unusable line in line order, then load warnings
  std::optional<std::string> notice;  // the migration message, once
};

// <data folder>/drills.cfg; none when there is no data folder.
std::optional<std::filesystem::path> drills_cfg_path();

// The file's last-modification time; none without a path or when its metadata can't be read.
std::optional<std::filesystem::file_time_type> drills_cfg_modified();

// Reads the modification time and compares it with seen (present against absent counts as a
// change). On a change, stores the new time (absent included) in seen and returns true.
bool drills_cfg_changed(std::optional<std::filesystem::file_time_type>& seen);

// The definitions and warnings of a drills text; never a notice.
DrillLoad parse_drills(std::string_view text);

// Reads, creates or migrates drills.cfg and returns its drills, warnings and notice. The caller
// shows the notice, or else the warnings, as a toast.
DrillLoad load_drills();

}  // namespace kavix
