#include "drill/drills_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>
#include <type_traits>
#include <utility>

#include "base/ascii_case.h"
#include "base/numbers.h"
#include "base/text_filters.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "drill/builtin_drills.h"
#include "platform/files.h"
#include "platform/folders.h"

// [SECTION] Value readers: word, numbers, flag, counts, points
// [SECTION] The keys
// [SECTION] Parsing
// [SECTION] The file: path, change check, loading and migration

namespace kavix {
namespace {

// ---------------------------------------------------------------- [SECTION] Value readers

// The first word, lower-cased; empty for an empty value.
std::string first_word(std::string_view value) {
  std::string word;
  for_each_word(value, [&word](std::string_view w) {
    word = to_ascii_lower(w);
    return false;
  });
  return word;
}

// The words of a value that read as finite decimal numbers, in order; other words are skipped.
// No key uses more than three. Words that spell or overflow to an infinity or a not-a-number
// ("inf", "nan", "1e39") are not numbers here: several fields have no upper bound, and an
// infinite target size, speed or area has no meaning in a run.
struct Numbers {
  std::array<float, 3> v{};
  std::size_t count = 0;
};

Numbers read_numbers(std::string_view value) {
  Numbers n;
  for_each_word(value, [&n](std::string_view w) {
    const std::optional<float> x = parse_f32(w);
    if (x && std::isfinite(*x)) n.v[n.count++] = *x;
    return n.count < n.v.size();
  });
  return n;
}

std::optional<float> read_number(std::string_view value) {
  const Numbers n = read_numbers(value);
  if (n.count == 0) return std::nullopt;
  return n.v[0];
}

std::optional<bool> read_flag(std::string_view value) {
  const std::string w = first_word(value);
  if (w == "1" || w == "on" || w == "yes" || w == "true") return true;
  if (w == "0" || w == "no" || w == "off" || w == "false") return false;
  return std::nullopt;
}

// Comparisons rather than std::clamp so that the rules read the same for -0 (kept) as for 0.
float clamp_f32(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float at_least(float v, float lo) { return v < lo ? lo : v; }

// The fraction cut off toward zero; negative values read as 0.
std::uint64_t count_of(float v) { return saturate_cast<std::uint64_t>(v); }
std::uint64_t clamp_count(std::uint64_t v, std::uint64_t lo, std::uint64_t hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

// The fraction cut off toward zero, within the signed 64-bit range.
std::int64_t points_of(float v) { return saturate_cast<std::int64_t>(v); }

// ---------------------------------------------------------------- [SECTION] The keys

// Each reader sets its field from the trimmed value and returns false when the value is
// unusable, leaving the field as it was.
using KeyReader = bool (*)(DrillDef&, std::string_view);

template <float DrillDef::*Field, float Lo, float Hi>
bool read_clamped(DrillDef& d, std::string_view value) {
  const auto x = read_number(value);
  if (!x) return false;
  d.*Field = clamp_f32(*x, Lo, Hi);
  return true;
}

template <float DrillDef::*Field>
bool read_non_negative(DrillDef& d, std::string_view value) {
  const auto x = read_number(value);
  if (!x) return false;
  d.*Field = at_least(*x, 0.0f);
  return true;
}

template <std::int64_t DrillDef::*Field>
bool read_points(DrillDef& d, std::string_view value) {
  const auto x = read_number(value);
  if (!x) return false;
  d.*Field = points_of(*x);
  return true;
}

template <bool DrillDef::*Field>
bool read_bool(DrillDef& d, std::string_view value) {
  const auto f = read_flag(value);
  if (!f) return false;
  d.*Field = *f;
  return true;
}

// Texts are read as at most what a page shows whole (read_player_text); the skill, stored beside
// the name in every run line, by the name's own rule, so a run's skill reads back as its drill's.
bool read_skill(DrillDef& d, std::string_view value) {
  d.skill = read_drill_name(value);
  return true;
}

bool read_desc(DrillDef& d, std::string_view value) {
  d.desc = read_player_text(value);
  return true;
}

bool read_mode(DrillDef& d, std::string_view value) {
  const std::string w = first_word(value);
  if (w == "click") d.mode = Mode::Click;
  else if (w == "track") d.mode = Mode::Track;
  else if (w == "react") d.mode = Mode::React;
  else return false;
  return true;
}

bool read_cue(DrillDef& d, std::string_view value) {
  const std::string w = first_word(value);
  if (w == "none") d.cue = Cue::None;
  else if (w == "color" || w == "colour") d.cue = Cue::Color;
  else if (w == "sound") d.cue = Cue::Sound;
  else return false;
  return true;
}

// A count: the fraction cut off toward zero (negative reads as 0), then clamped.
template <auto Field, std::uint64_t Lo, std::uint64_t Hi>
bool read_count(DrillDef& d, std::string_view value) {
  const auto x = read_number(value);
  if (!x) return false;
  using T = std::remove_reference_t<decltype(d.*Field)>;
  d.*Field = static_cast<T>(clamp_count(count_of(*x), Lo, Hi));
  return true;
}

bool read_bonus(DrillDef& d, std::string_view value) {
  const auto x = read_number(value);
  if (!x) return false;
  const std::int64_t p = points_of(*x);
  d.bonus = p < 0 ? 0 : p;
  return true;
}

bool read_rate(DrillDef& d, std::string_view value) {
  const auto x = read_number(value);
  if (!x) return false;
  d.rate = *x;
  return true;
}

bool read_delay(DrillDef& d, std::string_view value) {
  const Numbers n = read_numbers(value);
  if (n.count == 0) return false;
  float a = at_least(n.v[0], 0.0f);
  float b = n.count >= 2 ? at_least(n.v[1], 0.0f) : a;
  if (b < a) std::swap(a, b);
  d.delay = Delay{a, b};
  return true;
}

bool read_color(DrillDef& d, std::string_view value) {
  const auto c = parse_hex_u32(value);
  if (!c) return false;
  d.color = *c & 0xffffffu;
  return true;
}

bool read_spawn(DrillDef& d, std::string_view value) {
  const std::string w = first_word(value);
  const Numbers n = read_numbers(value);
  Spawn s;
  if (w == "grid" && n.count >= 2) {
    s.kind = SpawnKind::Grid;
    s.cols = clamp_count(count_of(n.v[0]), 1, 8);
    s.rows = clamp_count(count_of(n.v[1]), 1, 8);
    s.gap = n.count >= 3 ? at_least(n.v[2], 0.2f) : 1.75f;
  } else if ((w == "box" || w == "spider") && n.count >= 2) {
    s.kind = w == "box" ? SpawnKind::Box : SpawnKind::Spider;
    s.w = at_least(n.v[0], 0.0f);
    s.h = at_least(n.v[1], 0.0f);
  } else if (w == "column" && n.count >= 1) {
    s.kind = SpawnKind::Box;
    s.w = 0.0f;
    s.h = at_least(n.v[0], 0.0f);
  } else if (w == "line" && n.count >= 1) {
    s.kind = SpawnKind::Line;
    s.w = at_least(n.v[0], 0.0f);
  } else if (w == "ring" && n.count >= 1) {
    s.kind = SpawnKind::Ring;
    s.r = at_least(n.v[0], 0.2f);
  } else if (w == "center" || w == "centre") {
    s.kind = SpawnKind::Center;
  } else {
    return false;
  }
  d.spawn = s;
  return true;
}

struct MotionWord {
  std::string_view word;
  MotionKind kind;
  bool signed_speed;  // keeps the sign written in the file
  float min_speed;
};

constexpr MotionWord kMotionWords[] = {
    {"strafe", MotionKind::Strafe, false, 0.0f}, {"wander", MotionKind::Wander, false, 0.0f},
    {"orbit", MotionKind::Orbit, true, 0.0f},    {"zigzag", MotionKind::Zigzag, false, 0.0f},
    {"bounce", MotionKind::Bounce, false, 0.0f}, {"jump", MotionKind::Jump, false, 0.0f},
    {"spiral", MotionKind::Spiral, true, 0.0f},  {"peek", MotionKind::Peek, false, 0.5f},
    {"jiggle", MotionKind::Jiggle, false, 0.5f},
};

bool read_move(DrillDef& d, std::string_view value) {
  const std::string w = first_word(value);
  if (w == "none") {
    d.motion.kind = MotionKind::None;  // the stored speed stays as it was
    return true;
  }
  for (const MotionWord& m : kMotionWords) {
    if (w != m.word) continue;
    const auto v = read_number(value);
    if (!v) return false;
    d.motion.kind = m.kind;
    d.motion.speed = m.signed_speed ? *v : at_least(std::fabs(*v), m.min_speed);
    return true;
  }
  return false;
}

struct Key {
  std::string_view name;
  KeyReader read;
};

constexpr Key kKeys[] = {
    {"skill", read_skill},
    {"desc", read_desc},
    {"mode", read_mode},
    {"cue", read_cue},
    {"time", read_clamped<&DrillDef::time, 5.0f, 600.0f>},
    {"size", read_clamped<&DrillDef::size, 0.04f, 3.0f>},
    {"distance", read_clamped<&DrillDef::distance, 2.0f, 40.0f>},
    {"height", read_clamped<&DrillDef::height, -3.0f, 6.0f>},
    {"targets", read_count<&DrillDef::targets, 1, 12>},
    {"decoys", read_count<&DrillDef::decoys, 0, 6>},
    {"preview", read_count<&DrillDef::preview, 0, 5>},
    {"level", read_count<&DrillDef::level, 1, 3>},
    {"hit", read_points<&DrillDef::hit>},
    {"miss", read_points<&DrillDef::miss>},
    {"bonus", read_bonus},
    {"rate", read_rate},
    {"hp", read_non_negative<&DrillDef::hp>},
    {"life", read_non_negative<&DrillDef::life>},
    {"shrink", read_non_negative<&DrillDef::shrink>},
    {"strafe", read_clamped<&DrillDef::strafe, 0.0f, 12.0f>},
    {"delay", read_delay},
    {"color", read_color},
    {"colour", read_color},
    {"wave", read_bool<&DrillDef::wave>},
    {"cover", read_bool<&DrillDef::cover>},
    {"jump", read_bool<&DrillDef::jump>},
    {"crouch", read_bool<&DrillDef::crouch>},
    {"still", read_bool<&DrillDef::still>},
    {"spawn", read_spawn},
    {"move", read_move},
};

KeyReader find_key(std::string_view key) {
  for (const Key& k : kKeys) {
    if (k.name == key) return k.read;
  }
  return nullptr;
}

// ---------------------------------------------------------------- [SECTION] Parsing

// A key or value as a warning quotes it: the toast that shows the warning draws it on one line.
std::string_view shown(std::string_view text) { return first_chars(text, kMaxPlayerTextChars); }

std::string line_warning(std::size_t line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

// The drill name of a section line: the brackets stripped, read by the rule every stored name is
// read by (read_drill_name: separators made spaces, trimmed, at most what a page shows whole), so
// the runs, the star and the playlists that name the drill still find it after a restart; and the
// first version's "Grid Pop" renamed.
std::string section_name(std::string_view line) {
  while (!line.empty() && line.front() == '[') line.remove_prefix(1);
  while (!line.empty() && line.back() == ']') line.remove_suffix(1);
  std::string name = read_drill_name(line);
  if (name == "Grid Pop") name = "Voduderu";
  return name;
}

// Holds whatever the order of the keys was.
void fix_up(DrillDef& d) {
  if (d.spawn.kind == SpawnKind::Grid) d.targets = std::min(d.targets, d.spawn.cols * d.spawn.rows);
  if (d.spawn.kind == SpawnKind::Center || d.spawn.kind == SpawnKind::Spider) d.targets = 1;
  if (d.motion.kind == MotionKind::Peek || d.motion.kind == MotionKind::Jiggle) d.cover = true;
}

void parse_line(DrillLoad& out, std::size_t line_no, std::string_view line) {
  if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  line = trim_text(line);
  if (line.empty()) return;
  if (line.front() == '[') {
    std::string name = section_name(line);
    if (name.empty()) {
      out.warnings.push_back(line_warning(line_no, "empty drill name"));
    } else {
      out.drills.push_back(drill_def_new(std::move(name)));
    }
    return;
  }
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    out.warnings.push_back(line_warning(line_no, "expected key = value"));
    return;
  }
  if (out.drills.empty()) {
    out.warnings.push_back(line_warning(line_no, "setting before any [drill]"));
    return;
  }
  const std::string key = to_ascii_lower(trim_text(line.substr(0, eq)));
  const std::string_view value = trim_text(line.substr(eq + 1));
  const KeyReader read = find_key(key);
  if (read == nullptr) {
    out.warnings.push_back(line_warning(line_no, "unknown setting '" + std::string(shown(key)) + "'"));
    return;
  }
  if (!read(out.drills.back(), value)) {
    out.warnings.push_back(line_warning(line_no, "can't read '" + std::string(shown(value)) + "' for " + key));
  }
}

// ---------------------------------------------------------------- [SECTION] The file

constexpr std::string_view kVersionMarker = "# Kavix drills v2";
constexpr std::string_view kFirstVersionDrill = "[Voduderu]";
constexpr int kMaxBackups = 99;

// drills.old.cfg, else drills.old.2.cfg, drills.old.3.cfg, ...: the first name nothing holds,
// so an earlier backup is never overwritten. None when all are taken.
std::optional<std::filesystem::path> free_backup_path(const std::filesystem::path& folder) {
  for (int i = 1; i <= kMaxBackups; ++i) {
    const std::string name = i == 1 ? "drills.old.cfg" : "drills.old." + std::to_string(i) + ".cfg";
    std::filesystem::path p = folder / name;
    std::error_code ec;
    if (std::filesystem::symlink_status(p, ec).type() == std::filesystem::file_type::not_found) return p;
  }
  return std::nullopt;
}

bool metadata_readable(const std::filesystem::path& path) {
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(st);
}

}  // namespace

DrillLoad parse_drills(std::string_view text) {
  DrillLoad out;
  std::size_t line_no = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    parse_line(out, ++line_no, line);
    start = end + 1;
  }
  for (DrillDef& d : out.drills) fix_up(d);
  return out;
}

std::optional<std::filesystem::path> drills_cfg_path() {
  auto folder = data_folder();
  if (!folder) return std::nullopt;
  return *folder / "drills.cfg";
}

std::optional<std::filesystem::file_time_type> drills_cfg_modified() {
  const auto path = drills_cfg_path();
  if (!path) return std::nullopt;
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(*path, ec);
  if (ec) return std::nullopt;
  return t;
}

bool drills_cfg_changed(std::optional<std::filesystem::file_time_type>& seen) {
  const auto now = drills_cfg_modified();
  if (now == seen) return false;
  seen = now;
  return true;
}

DrillLoad load_drills() {
  const std::string_view builtin = builtin_drills_text();
  const auto path = drills_cfg_path();
  if (!path) return parse_drills(builtin);

  // The data folder also holds the account token: on a fresh start this is where it is made.
  ensure_private_folder(path->parent_path());
  // A missing file gets the built-in library; failures show only as the built-in drills in use.
  if (!metadata_readable(*path)) write_file_atomic(*path, builtin, FileAccess::Normal, LinkAtName::FollowPlayersOwn);

  const ReadResult read = read_file_whole(*path, kDrillsFileMaxBytes);
  std::string_view text = builtin;
  std::vector<std::string> load_warnings;
  if (read.status == ReadStatus::Ok) {
    if (is_valid_utf8(read.bytes)) {
      text = read.bytes;
    } else {
      load_warnings.emplace_back("drills.cfg is not valid UTF-8, using the built-in ones");
    }
  } else if (read.status == ReadStatus::TooLarge) {
    load_warnings.emplace_back("drills.cfg is too large, using the built-in ones");
  }

  // A first-version file: keep it as a backup and write the full library in its place.
  std::optional<std::string> notice;
  if (text.find(kVersionMarker) == std::string_view::npos &&
      text.find(kFirstVersionDrill) != std::string_view::npos) {
    if (const auto backup = free_backup_path(path->parent_path());
        backup && write_file_atomic(*backup, text)) {
      if (write_file_atomic(*path, builtin, FileAccess::Normal, LinkAtName::FollowPlayersOwn)) {
        text = builtin;
        notice = "drills.cfg updated to the full library. Your old one is saved as " +
                 backup->filename().string() + ".";
      } else {
        std::error_code ec;
        std::filesystem::remove(*backup, ec);  // the old file is still in place; keep no copy
      }
    }
  }

  DrillLoad out = parse_drills(text);
  if (out.drills.empty()) {
    out.warnings.emplace_back("drills.cfg has no drills, using the built-in ones");
    out.drills = parse_drills(builtin).drills;
  }
  for (std::string& w : load_warnings) out.warnings.push_back(std::move(w));
  out.notice = std::move(notice);
  return out;
}

}  // namespace kavix
