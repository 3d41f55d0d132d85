#include "store/settings_file.h"

// Sections:
//   [SECTION] reading values
//   [SECTION] writing values
//   [SECTION] the field table
//   [SECTION] load and save
//   [SECTION] runs past the bounds

#include <algorithm>
#include <cerrno>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#include "base/number_text.h"
#include "base/grouped_numbers.h"
#include "base/numbers.h"
#include "base/text_filters.h"
#include "base/text_values.h"
#include "base/utf8.h"
#include "games/field_of_view.h"
#include "platform/files.h"
#include "platform/huge_pages.h"
#include "store/player_id.h"
#include "store/player_name.h"

namespace kavix {
namespace {

constexpr std::size_t kMinPlayerIdLength = 16;

// The defaults every read rule falls back to: the record's own member initialisers.
const Settings kDefaults{};
const CrosshairStyle kDefaultXhair{};
const LookStyle kDefaultLook{};

// ---------------------------------------------------------------- [SECTION] reading values

template <class T>
T at_most(std::optional<std::uint64_t> v, T fallback, T max) {
  return v ? static_cast<T>(std::min<std::uint64_t>(*v, max)) : fallback;
}

// A finite number clamped into its range; unreadable or not finite takes the fallback.
float clamped(std::string_view value, float fallback, ValueRange r) {
  return std::fmin(std::fmax(read_finite_number(value).value_or(fallback), r.lo), r.hi);
}

// A number clamped into its range, infinities included; unreadable or NaN takes the fallback.
float clamped_number(std::string_view value, float fallback, ValueRange r) {
  const float v = read_number(value).value_or(fallback);
  return std::isnan(v) ? fallback : std::fmin(std::fmax(v, r.lo), r.hi);
}

// A number inside its range (both ends included unless `open`); anything else takes the
// fallback. A NaN fails every range test.
float in_range_or(std::string_view value, float fallback, ValueRange r, bool open = false) {
  const float v = read_number(value).value_or(fallback);
  const bool inside = open ? (v > r.lo && v < r.hi) : (v >= r.lo && v <= r.hi);
  return inside ? v : fallback;
}

CrosshairStyle read_xhair(std::string_view value) {
  std::array<std::string_view, 8> p;
  if (split_trimmed(value, ',', p) < p.size()) return kDefaultXhair;
  const CrosshairStyle& d = kDefaultXhair;
  CrosshairStyle x;
  x.shape = static_cast<CrosshairShape>(at_most<std::uint8_t>(read_integer(p[0]), 0, 4));
  x.length = clamped(p[1], d.length, kXhairLengthRange);
  x.gap = clamped(p[2], d.gap, kXhairGapRange);
  x.thickness = clamped(p[3], d.thickness, kXhairThicknessRange);
  x.opacity = clamped(p[4], d.opacity, kXhairOpacityRange);
  x.outline = read_flag(p[5]);
  x.centre_dot = read_flag(p[6]);
  x.spread = read_flag(p[7]);
  return x;
}

LookStyle read_look(std::string_view value) {
  std::array<std::string_view, 8> p;
  const std::size_t n = std::min(split_trimmed(value, ',', p), p.size());
  const LookStyle& d = kDefaultLook;
  LookStyle l;
  const auto index = [&](std::size_t i, auto fallback, std::uint8_t max) {
    return static_cast<decltype(fallback)>(
        at_most<std::uint8_t>(read_integer(p[i]), static_cast<std::uint8_t>(fallback), max));
  };
  if (n > 0) l.target_colour_choice = index(0, d.target_colour_choice, 7);
  if (n > 1) l.room = index(1, d.room, 2);
  if (n > 2) l.hit_sound = index(2, d.hit_sound, 3);
  if (n > 3) l.score_bar = index(3, d.score_bar, 2);
  bool* flags[] = {&l.show_kill_burst, &l.show_score_numbers, &l.show_hit_marker, &l.rising_pitch};
  for (std::size_t i = 4; i < n; ++i) *flags[i - 4] = read_flag(p[i]);
  return l;
}

std::vector<std::string> read_favs(std::string_view value) {
  std::vector<std::string> favs;
  for_each_part(value, '|', [&](std::string_view part) {
    std::string name = read_drill_name(part);  // as drills.cfg reads the drill's, so it keeps its star
    if (!name.empty()) favs.push_back(std::move(name));
  });
  return favs;
}

// ---------------------------------------------------------------- [SECTION] writing values

// Single-line texts are written as held, minus any line break (which would start a new line).
void append_line_text(std::string& out, std::string_view text) {
  for (const char c : text)
    if (c != '\n' && c != '\r') out.push_back(c);
}

void append_flag(std::string& out, bool v) { out.push_back(v ? '1' : '0'); }

void append_number(std::string& out, float v) { out += format_f32(v); }

void append_xhair(std::string& out, const CrosshairStyle& x) {
  append_int(out, static_cast<unsigned>(x.shape));
  for (float f : {x.length, x.gap, x.thickness, x.opacity}) {
    out.push_back(',');
    append_number(out, f);
  }
  for (bool b : {x.outline, x.centre_dot, x.spread}) {
    out.push_back(',');
    append_flag(out, b);
  }
}

void append_look(std::string& out, const LookStyle& l) {
  append_int(out, static_cast<unsigned>(l.target_colour_choice));
  for (unsigned v : {static_cast<unsigned>(l.room), static_cast<unsigned>(l.hit_sound),
                     static_cast<unsigned>(l.score_bar)}) {
    out.push_back(',');
    append_int(out, v);
  }
  for (bool b : {l.show_kill_burst, l.show_score_numbers, l.show_hit_marker, l.rising_pitch}) {
    out.push_back(',');
    append_flag(out, b);
  }
}

// ---------------------------------------------------------------- [SECTION] the field table

// What the lines leave for the checks after the last line.
struct ReadState {
  std::optional<float> game_fov;  // absent until a readable line sets it
  bool playlists_seen = false;    // the first playlist(s) line empties the built-in list
};

// One key of the file: its name, how its value is read over the record, and how its value is
// written. A list key (`playlist`, `run`) is written on one line per entry, `lines` of them,
// `write` taking the entry's index; every other key on one line. The table's order is the file's
// line order.
struct Field {
  std::string_view key;
  void (*read)(Settings& s, ReadState& st, std::string_view value);
  void (*write)(std::string& out, const Settings& s, std::size_t entry);
  std::size_t (*lines)(const Settings& s) = nullptr;  // none: exactly one line
};

void read_playlist_line(Settings& s, ReadState& st, std::string_view value, bool is_entry) {
  if (!st.playlists_seen) s.playlists.clear();
  st.playlists_seen = true;
  if (is_entry && s.playlists.size() < kMaxPlaylists)
    if (auto p = parse_playlist_line(value)) s.playlists.push_back(std::move(*p));
}

using S = Settings;
using R = ReadState;
using V = std::string_view;
using O = std::string;

// clang-format off
constexpr Field kFields[] = {
    {"game", [](S& s, R&, V v) { s.game = at_most<std::size_t>(read_integer(v), kDefaults.game, kGameCount - 1); },
             [](O& o, const S& s, std::size_t) { append_int(o, s.game); }},
    {"sens", [](S& s, R&, V v) { s.sens = in_range_or(v, kDefaults.sens, kSensRange, true); },
             [](O& o, const S& s, std::size_t) { append_number(o, s.sens); }},
    {"dpi", [](S& s, R&, V v) { s.dpi = in_range_or(v, kDefaults.dpi, kDpiRange); },
            [](O& o, const S& s, std::size_t) { append_number(o, s.dpi); }},
    {"fov", [](S& s, R&, V v) { s.fov = clamped_number(v, kDefaults.fov, kFovRange); },
            [](O& o, const S& s, std::size_t) { append_number(o, s.fov); }},
    {"crosshair", [](S& s, R&, V v) { s.crosshair = at_most(read_integer(v), kDefaults.crosshair, kMaxCrosshairColour); },
                  [](O& o, const S& s, std::size_t) { append_int(o, s.crosshair); }},
    {"xhair", [](S& s, R&, V v) { s.xhair = read_xhair(v); },
              [](O& o, const S& s, std::size_t) { append_xhair(o, s.xhair); }},
    {"sound", [](S& s, R&, V v) { s.sound = read_flag(v); },
              [](O& o, const S& s, std::size_t) { append_flag(o, s.sound); }},
    {"volume", [](S& s, R&, V v) { s.volume = clamped(v, kDefaults.volume, kVolumeRange); },
               [](O& o, const S& s, std::size_t) { append_number(o, s.volume); }},
    {"ymul", [](S& s, R&, V v) { s.ymul = in_range_or(v, kDefaults.ymul, kYmulRange); },
             [](O& o, const S& s, std::size_t) { append_number(o, s.ymul); }},
    {"lyrics", [](S& s, R&, V v) { s.lyrics = read_flag(v); },
               [](O& o, const S& s, std::size_t) { append_flag(o, s.lyrics); }},
    {"lyrics_drill", [](S& s, R&, V v) { s.lyrics_drill = read_flag(v); },
                     [](O& o, const S& s, std::size_t) { append_flag(o, s.lyrics_drill); }},
    {"look", [](S& s, R&, V v) { s.look = read_look(v); },
             [](O& o, const S& s, std::size_t) { append_look(o, s.look); }},
    {"fov_match", [](S& s, R&, V v) { s.fov_match = read_flag(v); },
                  [](O& o, const S& s, std::size_t) { append_flag(o, s.fov_match); }},
    {"game_fov", [](S&, R& st, V v) { st.game_fov = read_finite_number(v); },
                 [](O& o, const S& s, std::size_t) { append_number(o, s.game_fov); }},
    {"binds", [](S& s, R&, V v) { s.binds = parse_keybinds(v); },
              [](O& o, const S& s, std::size_t) { append_line_text(o, format_keybinds(s.binds)); }},
    {"favs", [](S& s, R&, V v) { s.favs = read_favs(v); },
             [](O& o, const S& s, std::size_t) {
               for (std::size_t i = 0; i < s.favs.size(); ++i) {
                 if (i > 0) o.push_back('|');
                 append_line_text(o, s.favs[i]);
               }
             }},
    {"goal", [](S& s, R&, V v) { s.goal = std::min(read_integer_u32(v).value_or(kDefaults.goal), kMaxGoal); },
             [](O& o, const S& s, std::size_t) { append_int(o, s.goal); }},
    {"name", [](S& s, R&, V v) { s.name = clean_player_name(v); },
             [](O& o, const S& s, std::size_t) { append_line_text(o, s.name); }},
    {"post_scores", [](S& s, R&, V v) { s.post_scores = trim_text(v) == "1"; },
                    [](O& o, const S& s, std::size_t) { append_flag(o, s.post_scores); }},
    {"player_id", [](S& s, R&, V v) { s.player_id = read_hex_text(v, 32); },
                  [](O& o, const S& s, std::size_t) { append_line_text(o, s.player_id); }},
    {"acct_token", [](S& s, R&, V v) { s.acct_token = read_hex_text(v, 64); },
                   [](O& o, const S& s, std::size_t) { append_line_text(o, s.acct_token); }},
    {"acct_uid", [](S& s, R&, V v) { s.acct_uid = read_hex_text(v, 32); },
                 [](O& o, const S& s, std::size_t) { append_line_text(o, s.acct_uid); }},
    {"playlists", [](S& s, R& st, V v) { read_playlist_line(s, st, v, false); },
                  [](O& o, const S& s, std::size_t) { append_int(o, s.playlists.size()); }},
    {"playlist", [](S& s, R& st, V v) { read_playlist_line(s, st, v, true); },
                 [](O& o, const S& s, std::size_t i) { append_line_text(o, format_playlist_line(s.playlists[i])); },
                 [](const S& s) { return s.playlists.size(); }},
    {"watch", [](S& s, R&, V v) { if (auto w = parse_watch_line(v)) s.watch = *w; },
              [](O& o, const S& s, std::size_t) { append_watch_line(o, s.watch); }},
    {"run", [](S& s, R&, V v) { if (auto run = parse_run_line(v)) s.runs.push_back(std::move(*run)); },
            [](O& o, const S& s, std::size_t i) { append_run_line(o, s.runs[i]); },
            [](const S& s) { return s.runs.size(); }},
};
// clang-format on

const Field* find_field(std::string_view key) {
  // Nearly every line of a long file is a run line.
  static constexpr const Field* kRun = &kFields[std::size(kFields) - 1];
  if (key == kRun->key) return kRun;
  for (const Field& f : kFields)
    if (f.key == key) return &f;
  return nullptr;
}

// The checks that need every line in: the game's field of view depends on the game, and an id
// too short to tell players apart is replaced.
void settle_ranges(Settings& s, const ReadState& st) {
  if (!st.game_fov || *st.game_fov < 0.0f)
    s.game_fov = game_row(s.game).fov_default;
  else
    s.game_fov = clamp_game_fov(s.game, *st.game_fov);
  if (s.player_id.size() < kMinPlayerIdLength) s.player_id = new_player_id();
}

// ---------------------------------------------------------------- [SECTION] load and save

constexpr int kMaxAsideNames = 100;

// Moves an unreadable file out of the way under a name that says so, never over an earlier one.
// On failure, why_not says why in the player's words.
std::optional<std::filesystem::path> set_file_aside(const std::filesystem::path& path, std::string& why_not) {
  why_not = "every name from kavix.unreadable.cfg to kavix.unreadable-100.cfg is taken";
  for (int i = 1; i <= kMaxAsideNames; ++i) {
    std::string name = "kavix.unreadable";
    if (i > 1) {
      name.push_back('-');
      append_int(name, i);
    }
    name += ".cfg";
    const std::filesystem::path aside = path.parent_path() / name;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
    std::filesystem::rename(path, aside, ec);
    if (!ec) return aside;
    why_not = "it couldn't be renamed (" + ec.message() + ")";
    return std::nullopt;
  }
  return std::nullopt;
}

static_assert(kMaxSettingsBytes == 64u << 20, "the notice below names the bound");
static_assert(kMaxAsideNames == 100, "the notice above names the last name");

enum class FileProblem : std::uint8_t { None, Unopenable, TooLarge, NotText, TooManyLines };

// Line feeds found with memchr, which passes over a line's bytes many at a time.
std::size_t count_line_feeds(std::string_view text) {
  std::size_t n = 0;
  for (const char* p = text.data(), *end = p + text.size();
       (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr; ++p)
    ++n;
  return n;
}

FileProblem check_file(const ReadResult& r) {
  if (r.status == ReadStatus::Missing) return FileProblem::None;
  if (r.status == ReadStatus::TooLarge) return FileProblem::TooLarge;
  if (r.status != ReadStatus::Ok) return FileProblem::Unopenable;
  if (!is_valid_utf8(r.bytes)) return FileProblem::NotText;
  // Each line may become a run record several times its size in memory; a history this long
  // cannot have been written by the game (the byte bound holds about 300,000 real runs).
  if (count_line_feeds(r.bytes) > kMaxSettingsLines)
    return FileProblem::TooManyLines;
  return FileProblem::None;
}

std::string problem_text(FileProblem p) {
  switch (p) {
    case FileProblem::TooLarge: return "Kavix's settings file is larger than 64 MB";
    case FileProblem::NotText: return "Kavix's settings file isn't valid UTF-8 text";
    case FileProblem::TooManyLines: return "Kavix's settings file has more than a million lines";
    default: return "Kavix couldn't open its settings file";
  }
}

// Saves may come from the main thread and from the saver thread. Each text carries the sequence
// number of the moment its snapshot was taken; writes run one at a time and an older snapshot
// never lands over a newer one, so the file always ends as the latest save left it.
std::mutex g_write_mutex;
std::uint64_t g_written_sequence = 0;  // guarded by g_write_mutex
std::atomic<std::uint64_t> g_next_sequence{0};

SaveError save_error_of(int error) {
  switch (error) {
    case 0: return SaveError::None;
    case ENOSPC:
    case EDQUOT: return SaveError::NoSpace;
    case EFBIG: return SaveError::TooLarge;
    case EROFS: return SaveError::ReadOnly;
    case EACCES:
    case EPERM: return SaveError::NoPermission;
    case ENOTDIR:
    case EEXIST: return SaveError::NotAFolder;
    default: return SaveError::Failed;
  }
}

// An append to the archive that failed: a link put at its name meanwhile, or something other than
// a file there, is said as such; the rest as for any file.
SaveError archive_error_of(int error) {
  switch (error) {
    case ELOOP: return SaveError::ArchiveLink;
    case EINVAL:
    case EISDIR:
    case ENXIO: return SaveError::ArchiveNotAFile;
    default: return save_error_of(error);
  }
}

// ---------------------------------------------------------------- [SECTION] runs past the bounds

void append_run_entry(std::string& out, const RunRecord& run) {
  out += "run=";
  append_run_line(out, run);
  out.push_back('\n');
}

// The oldest run a text may start with and keep to the bounds after `head_bytes` bytes of
// `head_lines` lines: as many of the newest runs as fit.
std::size_t first_run_within(std::span<const RunRecord> runs, std::size_t head_bytes, std::size_t head_lines,
                             SettingsBounds bounds) {
  std::string line;
  std::size_t bytes = head_bytes, lines = head_lines, first = runs.size();
  while (first > 0) {
    line.clear();
    append_run_entry(line, runs[first - 1]);
    if (bytes + line.size() > bounds.max_bytes || lines + 1 > bounds.max_lines) break;
    bytes += line.size();
    ++lines;
    --first;
  }
  return first;
}

constexpr std::size_t kArchiveTailBytes = 64 << 10;  // far more than the longest run line
constexpr std::size_t kArchiveChunkBytes = 4 << 20;  // appended at a time

// Told once, when the archive is started: taken by the frame (take_archive_notice).
std::mutex g_notice_mutex;
std::optional<std::string> g_archive_notice;  // guarded by g_notice_mutex

// The last whole line of the archive's tail, without its line feed (none for an empty tail), and
// whether the tail ends in a cut-off line (a crash inside an append).
struct ArchiveTail {
  std::optional<std::string_view> last;
  bool cut_off = false;
};

ArchiveTail archive_tail(std::string_view tail) {
  ArchiveTail t;
  if (tail.empty()) return t;
  t.cut_off = tail.back() != '\n';
  const std::size_t end = tail.rfind('\n');  // ends the last whole line
  if (end == std::string_view::npos) return t;
  const std::string_view whole = tail.substr(0, end);
  const std::size_t start = whole.rfind('\n');
  t.last = start == std::string_view::npos ? whole : whole.substr(start + 1);
  return t;
}

// Appends to the archive the runs of `left_out` (the oldest runs, which the settings text leaves
// out) that it does not hold yet, and flushes it to disk. The archive's last line names the
// newest run it holds; a run that matches it is looked for from the newest end, so a save that
// follows another archives only what was pushed out since.
//
// The player may link the archive elsewhere as kavix.cfg is linked: such a link is appended
// through. Any other link at its name stops the save, since an append cannot put a new file in
// its place as a replace does without splitting the archive in two; so does anything but a file.
SaveError archive_runs(const std::filesystem::path& archive, std::span<const RunRecord> left_out) {
  if (left_out.empty()) return SaveError::None;
  const std::filesystem::path target = write_target(archive);
  std::error_code ec;
  if (target == archive && std::filesystem::is_symlink(std::filesystem::symlink_status(archive, ec)))
    return SaveError::ArchiveLink;
  const ReadResult tail = read_file_tail(target, kArchiveTailBytes);
  if (tail.status == ReadStatus::Failed)
    return std::filesystem::is_regular_file(target, ec) ? SaveError::Failed : SaveError::ArchiveNotAFile;
  const bool started = tail.status == ReadStatus::Ok && !tail.bytes.empty();
  const ArchiveTail t = archive_tail(tail.bytes);
  std::size_t from = 0;
  if (t.last) {
    std::string line;
    for (std::size_t i = left_out.size(); i > 0; --i) {
      line.clear();
      append_run_entry(line, left_out[i - 1]);
      line.pop_back();
      if (line == *t.last) {
        from = i;
        break;
      }
    }
  }
  if (from == left_out.size()) return SaveError::None;
  std::string chunk;
  if (t.cut_off) chunk.push_back('\n');  // ends the cut-off line, which stays as it is
  for (std::size_t i = from; i < left_out.size(); ++i) {
    append_run_entry(chunk, left_out[i]);
    const bool last = i + 1 == left_out.size();
    if (chunk.size() < kArchiveChunkBytes && !last) continue;
    if (const WriteResult w = append_to_file(target, chunk, FileAccess::OwnerOnly, last); !w)
      return archive_error_of(w.error);
    chunk.clear();
  }
  if (!started) {
    const std::size_t moved = left_out.size() - from;
    std::string notice = "Your history outgrew kavix.cfg, so Kavix moved your ";
    notice += moved == 1 ? std::string("oldest run") : format_int_grouped(moved) + " oldest runs";
    notice += " to " + archive.string() + ". Nothing was deleted; runs that don't fit go there from now on.";
    std::lock_guard lock(g_notice_mutex);
    g_archive_notice = std::move(notice);
  }
  return SaveError::None;
}

}  // namespace

namespace {

// The field a line sets (nullptr for none), and the line's value.
const Field* line_field(std::string_view line, std::string_view& value) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return nullptr;
  value = line.substr(eq + 1);
  return find_field(trim_text(line.substr(0, eq)));
}

const Field* run_field() {
  static const Field* const kRunField = find_field("run");
  return kRunField;
}

// Every line but the run lines read over the defaults; the run lines' values listed in lines.
Settings parse_settings_without_runs(std::string_view text, RunLines& lines) {
  Settings s = default_settings();
  ReadState st;
  lines.values.clear();
  lines.values.reserve(text.size() / 64);  // about one run line in the bytes of a short one
  lines.settings_after_runs = false;
  for_each_part(text, '\n', [&](std::string_view line) {
    std::string_view value;
    const Field* f = line_field(line, value);
    if (f == run_field()) {
      lines.values.push_back({static_cast<std::size_t>(value.data() - text.data()), value.size()});
    } else if (f != nullptr) {
      f->read(s, st, value);
      if (!lines.values.empty()) lines.settings_after_runs = true;
    }
  });
  settle_ranges(s, st);
  return s;
}

// Where the first run line of the text's whole lines starts; npos when none does.
std::size_t first_run_line(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) break;  // a line cut by the end of what was read
    std::string_view value;
    if (line_field(text.substr(at, end - at), value) == run_field()) return at;
    at = end + 1;
  }
  return std::string_view::npos;
}

std::vector<RunRecord> read_run_values(std::string_view text, std::span<const TextSpan> values) {
  // A long history is read in parts on several threads, each into its own slice of the list;
  // a part's unreadable lines leave room at its end, closed up once all parts are in.
  constexpr std::size_t kLinesPerThread = 4096;
  constexpr std::size_t kMaxThreads = 4;
  const std::size_t cores = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
  const std::size_t threads = std::clamp<std::size_t>(values.size() / kLinesPerThread, 1, std::min(kMaxThreads, cores));
  std::vector<RunRecord> runs;
  runs.reserve(large_buffer_capacity(values.size() + kSessionRuns, sizeof(RunRecord)));
  prepare_large_buffer(runs.data(), values.size() * sizeof(RunRecord), runs.capacity() * sizeof(RunRecord));
  runs.resize(values.size());
  std::vector<std::size_t> kept(threads, 0);
  const auto read_part = [&](std::size_t part) {
    const std::size_t begin = values.size() * part / threads, end = values.size() * (part + 1) / threads;
    std::size_t out = begin;
    for (std::size_t i = begin; i < end; ++i)
      if (auto run = parse_run_line(text.substr(values[i].offset, values[i].length))) runs[out++] = std::move(*run);
    kept[part] = out - begin;
  };
  {
    std::vector<std::jthread> helpers;
    for (std::size_t part = 1; part < threads; ++part) helpers.emplace_back(read_part, part);
    read_part(0);
  }
  std::size_t size = kept[0];
  for (std::size_t part = 1; part < threads; ++part) {
    const std::size_t begin = values.size() * part / threads;
    if (size != begin)
      std::move(runs.begin() + static_cast<std::ptrdiff_t>(begin), runs.begin() + static_cast<std::ptrdiff_t>(begin + kept[part]),
                runs.begin() + static_cast<std::ptrdiff_t>(size));
    size += kept[part];
  }
  runs.resize(size);
  return runs;
}

}  // namespace

Settings parse_settings(std::string_view text) {
  RunLines lines;
  Settings s = parse_settings_without_runs(text, lines);
  s.runs = read_run_values(text, lines.values);
  return s;
}

std::string format_settings(const Settings& s, SettingsBounds bounds) {
  std::string out;
  format_settings_into(out, s, bounds);
  return out;
}

std::size_t format_settings_into(std::string& out, const Settings& s, SettingsBounds bounds) {
  out.clear();
  std::size_t head_lines = 0;
  for (const Field& f : kFields) {
    if (f.key == "run") break;  // the last key
    const std::size_t n = f.lines != nullptr ? f.lines(s) : 1;
    for (std::size_t i = 0; i < n; ++i) {
      out += f.key;
      out.push_back('=');
      f.write(out, s, i);
      out.push_back('\n');
    }
    head_lines += n;
  }
  const std::size_t head = out.size();
  // Nearly always every run fits: they are written as they come, and only a history that
  // outgrows the bounds is measured from its newest end to find where the text starts.
  std::size_t first = 0;
  if (head_lines + s.runs.size() > bounds.max_lines) {
    first = first_run_within(s.runs, head, head_lines, bounds);
  } else {
    out.reserve(std::min(head + s.runs.size() * 200, bounds.max_bytes));
    for (const RunRecord& r : s.runs) {
      append_run_entry(out, r);
      if (out.size() <= bounds.max_bytes) continue;
      first = first_run_within(s.runs, head, head_lines, bounds);
      out.resize(head);
      break;
    }
    if (out.size() > head || s.runs.empty()) return 0;
  }
  for (std::size_t i = first; i < s.runs.size(); ++i) append_run_entry(out, s.runs[i]);
  return first;
}

std::optional<std::string> take_archive_notice() {
  std::lock_guard lock(g_notice_mutex);
  return std::exchange(g_archive_notice, std::nullopt);
}

std::filesystem::path archive_path(const std::filesystem::path& settings_file) {
  return settings_file.parent_path() / kArchiveFileName;
}

Settings load_settings() {
  const auto path = settings_path();
  if (!path) return default_settings();
  return load_settings_from(*path);
}

namespace {

// The split load of the whole file: read, checked, and set aside when unusable.
SplitLoad split_load_whole(const std::filesystem::path& path) {
  ReadResult r = read_file_whole(path, kMaxSettingsBytes);
  const FileProblem problem = check_file(r);
  SplitLoad load;
  if (problem == FileProblem::None && r.status == ReadStatus::Ok) {
    load.settings = parse_settings_without_runs(r.bytes, load.run_lines);
    load.run_lines.text = std::move(r.bytes);
    return load;
  }
  Settings& s = load.settings;
  s = default_settings();
  s.player_id = new_player_id();
  if (problem == FileProblem::None) return load;  // no file yet
  // The file is there but unusable. Saving over it would wipe the player's history, so it is
  // set aside first; if that fails too, this session never writes the file.
  const std::string reason = problem_text(problem);
  std::string why_not;
  if (const auto aside = set_file_aside(path, why_not)) {
    s.file_notice =
        reason + ", so it was kept as " + aside->string() + " and you start with fresh settings.";
  } else {
    s.save_blocked = true;
    s.file_notice = reason + " (" + path.string() + ") and it couldn't be set aside: " + why_not +
                    ". Nothing will be saved this session.";
  }
  return load;
}

// A file longer than this is read in two steps: its start, up to the first run line, at once;
// the whole file behind the first frames. The settings lines come before the runs in every file
// the game writes, and are a few kilobytes.
constexpr std::size_t kSettingsHeadBytes = 64 << 10;

}  // namespace

SplitLoad load_settings_deferring_runs_from(const std::filesystem::path& path) {
  // Temporary files are only half-written saves of a process that was killed mid-write.
  remove_stale_temp_files(write_target(path).parent_path());
  if (write_target(path) != path) remove_stale_temp_files(path.parent_path());
  ReadResult head = read_file_head(path, kSettingsHeadBytes);
  if (head.status != ReadStatus::Ok || head.file_size <= head.bytes.size() || head.file_size > kMaxSettingsBytes)
    return split_load_whole(path);  // small, missing, unreadable or too large: as a whole
  const std::size_t runs_from = first_run_line(head.bytes);
  const std::string_view settings_text = std::string_view(head.bytes).substr(0, runs_from);
  if (runs_from == std::string_view::npos || !is_valid_utf8(settings_text)) return split_load_whole(path);
  SplitLoad load;
  load.settings = parse_settings_without_runs(settings_text, load.run_lines);
  load.run_lines.whole_file = path;
  return load;
}

SplitLoad load_settings_deferring_runs() {
  const auto path = settings_path();
  if (!path) return SplitLoad{.settings = default_settings(), .run_lines = {}};
  return load_settings_deferring_runs_from(*path);
}

std::vector<RunRecord> read_run_lines(const RunLines& lines) { return read_run_values(lines.text, lines.values); }

SplitLoad read_whole_file_of(const RunLines& lines) { return split_load_whole(lines.whole_file); }

Settings load_settings_from(const std::filesystem::path& path) {
  SplitLoad load = load_settings_deferring_runs_from(path);
  if (!load.run_lines.whole_file.empty()) load = read_whole_file_of(load.run_lines);
  load.settings.runs = read_run_lines(load.run_lines);
  return std::move(load.settings);
}

std::uint64_t take_save_sequence() { return g_next_sequence.fetch_add(1, std::memory_order_relaxed) + 1; }

SaveError write_settings_file(std::uint64_t sequence, const std::filesystem::path& path, std::string_view text,
                              std::span<const RunRecord> left_out) {
  std::lock_guard lock(g_write_mutex);
  if (sequence < g_written_sequence) return SaveError::None;  // a newer snapshot is already on disk
  if (const WriteResult folder = ensure_private_folder(path.parent_path()); !folder) return save_error_of(folder.error);
  // The runs the text leaves out reach the archive first: a crash between the two leaves them in
  // both files, never in neither.
  if (const SaveError e = archive_runs(archive_path(path), left_out); e != SaveError::None) return e;
  if (const WriteResult w = write_file_atomic(path, text, FileAccess::OwnerOnly, LinkAtName::FollowPlayersOwn); !w)
    return save_error_of(w.error);
  g_written_sequence = sequence;
  return SaveError::None;
}

bool may_save(const Settings& settings) {
  return !settings.demo && !settings.save_blocked && !settings.history_pending;
}

SaveError save_settings(const Settings& settings) {
  if (!may_save(settings)) return SaveError::None;
  const auto path = settings_path();
  if (!path) return SaveError::NoDataFolder;
  const std::uint64_t sequence = take_save_sequence();
  std::string text;
  const std::size_t first = format_settings_into(text, settings);
  return write_settings_file(sequence, *path, text, std::span(settings.runs).first(first));
}

std::string save_failure_reason(SaveError error) {
  const auto folder = [] {
    const auto path = settings_path();
    return path ? path->parent_path().string() : std::string("its data folder");
  };
  const auto archive = [] {
    const auto path = settings_path();
    return path ? archive_path(*path).string() : std::string(kArchiveFileName);
  };
  std::string why;
  switch (error) {
    case SaveError::None: return {};
    case SaveError::NoDataFolder: why = "there is no home folder to keep them in"; break;
    case SaveError::NoSpace: why = "the disk is full"; break;
    case SaveError::TooLarge: why = "the file is larger than the system allows"; break;
    case SaveError::ReadOnly: why = "the disk is read-only"; break;
    case SaveError::NoPermission: why = "Kavix may not write to " + folder(); break;
    case SaveError::NotAFolder: why = folder() + " is not a folder"; break;
    case SaveError::Failed: why = "the disk refused the file"; break;
    case SaveError::TimedOut: why = "the disk didn't finish writing in time"; break;
    case SaveError::ArchiveLink:
      why = archive() + " is a link someone else may have made, so Kavix won't write through it";
      break;
    case SaveError::ArchiveNotAFile: why = archive() + " is not a file Kavix can add runs to"; break;
  }
  return why;
}

std::string save_failure_text(SaveError error) {
  if (error == SaveError::None) return {};
  return "Couldn't save your settings and runs: " + save_failure_reason(error) + ". Kavix keeps them and tries again.";
}

}  // namespace kavix
