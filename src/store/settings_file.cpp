#include "store/settings_file.h"

// Sections:
//   [SECTION] reading values
//   [SECTION] parsing the text
//   [SECTION] formatting the text
//   [SECTION] load and save

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <system_error>

#include "base/number_text.h"
#include "base/numbers.h"
#include "base/text_values.h"
#include "base/utf8.h"
#include "games/field_of_view.h"
#include "platform/files.h"
#include "store/player_id.h"
#include "store/player_name.h"

namespace kavix {
namespace {

constexpr std::size_t kMaxPlaylists = 24;
constexpr std::size_t kMinPlayerIdLength = 16;

// ---------------------------------------------------------------- [SECTION] reading values

template <class T>
T at_most(std::optional<std::uint64_t> v, T fallback, T max) {
  return v ? static_cast<T>(std::min<std::uint64_t>(*v, max)) : fallback;
}

float finite_in_range(std::string_view value, float fallback, float lo, float hi) {
  return std::fmin(std::fmax(read_finite_number(value).value_or(fallback), lo), hi);
}

CrosshairStyle read_xhair(std::string_view value) {
  std::array<std::string_view, 8> p;
  if (split_trimmed(value, ',', p) < p.size()) return CrosshairStyle{};
  const CrosshairStyle d;
  CrosshairStyle x;
  x.shape = static_cast<CrosshairShape>(at_most<std::uint8_t>(read_integer(p[0]), 0, 4));
  x.length = finite_in_range(p[1], d.length, 1.0f, 30.0f);
  x.gap = finite_in_range(p[2], d.gap, -4.0f, 30.0f);
  x.thickness = finite_in_range(p[3], d.thickness, 1.0f, 8.0f);
  x.opacity = finite_in_range(p[4], d.opacity, 0.2f, 1.0f);
  x.outline = read_flag(p[5]);
  x.centre_dot = read_flag(p[6]);
  x.spread = read_flag(p[7]);
  return x;
}

LookStyle read_look(std::string_view value) {
  std::array<std::string_view, 8> p;
  const std::size_t n = std::min(split_trimmed(value, ',', p), p.size());
  LookStyle l;
  if (n > 0) l.target_colour_choice = at_most<std::uint8_t>(read_integer(p[0]), 0, 7);
  if (n > 1) l.room = static_cast<RoomLight>(at_most<std::uint8_t>(read_integer(p[1]), 1, 2));
  if (n > 2) l.hit_sound = static_cast<HitSound>(at_most<std::uint8_t>(read_integer(p[2]), 0, 3));
  if (n > 3) l.score_bar = static_cast<ScoreBar>(at_most<std::uint8_t>(read_integer(p[3]), 0, 2));
  bool* flags[] = {&l.show_kill_burst, &l.show_score_numbers, &l.show_hit_marker, &l.rising_pitch};
  for (std::size_t i = 4; i < n; ++i) *flags[i - 4] = read_flag(p[i]);
  return l;
}

std::vector<std::string> read_favs(std::string_view value) {
  std::vector<std::string> favs;
  for_each_part(value, '|', [&](std::string_view part) {
    part = trim_text(part);
    if (!part.empty()) favs.emplace_back(part);
  });
  return favs;
}

// ---------------------------------------------------------------- [SECTION] parsing the text

enum class Key : std::uint8_t {
  // clang-format off
  Game, Sens, Dpi, Fov, Crosshair, Xhair, Sound, Volume, Ymul, Lyrics, LyricsDrill, Look, FovMatch,
  GameFov, Binds, Favs, Goal, Name, PostScores, PlayerId, AcctToken, AcctUid, Playlists, Playlist,
  Watch, Run,
  // clang-format on
};

struct KeyName {
  std::string_view text;
  Key key;
};

constexpr KeyName kKeys[] = {
    {"run", Key::Run},
    {"game", Key::Game},
    {"sens", Key::Sens},
    {"dpi", Key::Dpi},
    {"fov", Key::Fov},
    {"crosshair", Key::Crosshair},
    {"xhair", Key::Xhair},
    {"sound", Key::Sound},
    {"volume", Key::Volume},
    {"ymul", Key::Ymul},
    {"lyrics", Key::Lyrics},
    {"lyrics_drill", Key::LyricsDrill},
    {"look", Key::Look},
    {"fov_match", Key::FovMatch},
    {"game_fov", Key::GameFov},
    {"binds", Key::Binds},
    {"favs", Key::Favs},
    {"goal", Key::Goal},
    {"name", Key::Name},
    {"post_scores", Key::PostScores},
    {"player_id", Key::PlayerId},
    {"acct_token", Key::AcctToken},
    {"acct_uid", Key::AcctUid},
    {"playlists", Key::Playlists},
    {"playlist", Key::Playlist},
    {"watch", Key::Watch},
};

std::optional<Key> find_key(std::string_view text) {
  for (const KeyName& k : kKeys)
    if (k.text == text) return k.key;
  return std::nullopt;
}

// What the lines leave for the checks after the last line.
struct ReadState {
  std::optional<float> game_fov;  // absent until a readable line sets it
  bool playlists_seen = false;    // the first playlist(s) line empties the built-in list
};

void read_line(Settings& s, ReadState& st, Key key, std::string_view value) {
  switch (key) {
    case Key::Run:
      if (auto run = parse_run_line(value)) s.runs.push_back(std::move(*run));
      break;
    case Key::Game: s.game = at_most<std::size_t>(read_integer(value), 0, kGameCount - 1); break;
    case Key::Sens: s.sens = read_number(value).value_or(0.35f); break;
    case Key::Dpi: s.dpi = read_number(value).value_or(800.0f); break;
    case Key::Fov: s.fov = read_number(value).value_or(103.0f); break;
    case Key::Crosshair: s.crosshair = at_most<std::uint32_t>(read_integer(value), 1, 7); break;
    case Key::Xhair: s.xhair = read_xhair(value); break;
    case Key::Sound: s.sound = read_flag(value); break;
    case Key::Volume: s.volume = finite_in_range(value, 0.8f, 0.0f, 1.0f); break;
    case Key::Ymul: s.ymul = read_number(value).value_or(1.0f); break;
    case Key::Lyrics: s.lyrics = read_flag(value); break;
    case Key::LyricsDrill: s.lyrics_drill = read_flag(value); break;
    case Key::Look: s.look = read_look(value); break;
    case Key::FovMatch: s.fov_match = read_flag(value); break;
    case Key::GameFov: st.game_fov = read_finite_number(value); break;
    case Key::Binds: s.binds = parse_keybinds(value); break;
    case Key::Favs: s.favs = read_favs(value); break;
    case Key::Goal: s.goal = std::min<std::uint32_t>(read_integer_u32(value).value_or(10), 99); break;
    case Key::Name: s.name = clean_player_name(value); break;
    case Key::PostScores: s.post_scores = trim_text(value) == "1"; break;
    case Key::PlayerId: s.player_id = read_hex_text(value, 32); break;
    case Key::AcctToken: s.acct_token = read_hex_text(value, 64); break;
    case Key::AcctUid: s.acct_uid = read_hex_text(value, 32); break;
    case Key::Playlists:
    case Key::Playlist:
      if (!st.playlists_seen) s.playlists.clear();
      st.playlists_seen = true;
      if (key == Key::Playlist && s.playlists.size() < kMaxPlaylists)
        if (auto p = parse_playlist_line(value)) s.playlists.push_back(std::move(*p));
      break;
    case Key::Watch:
      if (auto w = parse_watch_line(value)) s.watch = *w;
      break;
  }
}

// Replaces what is out of range once every line is in. A NaN fails every range test, so it
// never survives: it takes the default like any unreadable value.
void settle_ranges(Settings& s, const ReadState& st) {
  if (!(s.sens > 0.0f && s.sens < 100.0f)) s.sens = 0.35f;
  if (!(s.dpi >= 50.0f && s.dpi <= 32000.0f)) s.dpi = 800.0f;
  s.fov = std::isnan(s.fov) ? 103.0f : std::fmin(std::fmax(s.fov, 70.0f), 120.0f);
  if (!(s.ymul >= 0.3f && s.ymul <= 3.0f)) s.ymul = 1.0f;
  if (!st.game_fov || *st.game_fov < 0.0f)
    s.game_fov = game_row(s.game).fov_default;
  else
    s.game_fov = clamp_game_fov(s.game, *st.game_fov);
  if (s.player_id.size() < kMinPlayerIdLength) s.player_id = new_player_id();
}

// ---------------------------------------------------------------- [SECTION] formatting the text

// Single-line texts are written as held, minus any line break (which would start a new line).
void append_line_text(std::string& out, std::string_view text) {
  for (const char c : text)
    if (c != '\n' && c != '\r') out.push_back(c);
}

void append_flag(std::string& out, bool v) { out.push_back(v ? '1' : '0'); }

void append_xhair(std::string& out, const CrosshairStyle& x) {
  append_int(out, static_cast<unsigned>(x.shape));
  for (float f : {x.length, x.gap, x.thickness, x.opacity}) {
    out.push_back(',');
    out += format_f32(f);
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

// ---------------------------------------------------------------- [SECTION] load and save

constexpr int kMaxAsideNames = 100;

// Moves an unreadable file out of the way under a name that says so, never over an earlier one.
std::optional<std::filesystem::path> set_file_aside(const std::filesystem::path& path) {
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
    return ec ? std::nullopt : std::optional(aside);
  }
  return std::nullopt;
}

static_assert(kMaxSettingsBytes == 64u << 20, "the notice below names the bound");

enum class FileProblem : std::uint8_t { None, Unopenable, TooLarge, NotText, TooManyLines };

FileProblem check_file(const ReadResult& r) {
  if (r.status == ReadStatus::Missing) return FileProblem::None;
  if (r.status == ReadStatus::TooLarge) return FileProblem::TooLarge;
  if (r.status != ReadStatus::Ok) return FileProblem::Unopenable;
  if (!is_valid_utf8(r.bytes)) return FileProblem::NotText;
  // Each line may become a run record several times its size in memory; a history this long
  // cannot have been written by the game (the byte bound holds about 300,000 real runs).
  if (static_cast<std::size_t>(std::count(r.bytes.begin(), r.bytes.end(), '\n')) > kMaxSettingsLines)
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

}  // namespace

Settings parse_settings(std::string_view text) {
  Settings s = default_settings();
  ReadState st;
  s.runs.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  for_each_part(text, '\n', [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    if (const auto key = find_key(trim_text(line.substr(0, eq)))) read_line(s, st, *key, line.substr(eq + 1));
  });
  settle_ranges(s, st);
  return s;
}

std::string format_settings(const Settings& s) {
  std::string out;
  out.reserve(4096 + s.runs.size() * 200);
  const auto line = [&](std::string_view key, auto&& append_value) {
    out += key;
    out.push_back('=');
    append_value();
    out.push_back('\n');
  };
  const auto number = [&](float v) { return [&out, v] { out += format_f32(v); }; };
  const auto flag = [&](bool v) { return [&out, v] { append_flag(out, v); }; };
  const auto integer = [&](std::uint64_t v) { return [&out, v] { append_int(out, v); }; };
  const auto text = [&](std::string_view v) { return [&out, v] { append_line_text(out, v); }; };

  line("game", integer(s.game));
  line("sens", number(s.sens));
  line("dpi", number(s.dpi));
  line("fov", number(s.fov));
  line("crosshair", integer(s.crosshair));
  line("xhair", [&] { append_xhair(out, s.xhair); });
  line("sound", flag(s.sound));
  line("volume", number(s.volume));
  line("ymul", number(s.ymul));
  line("lyrics", flag(s.lyrics));
  line("lyrics_drill", flag(s.lyrics_drill));
  line("look", [&] { append_look(out, s.look); });
  line("fov_match", flag(s.fov_match));
  line("game_fov", number(s.game_fov));
  const std::string binds = format_keybinds(s.binds);
  line("binds", text(binds));
  line("favs", [&] {
    for (std::size_t i = 0; i < s.favs.size(); ++i) {
      if (i > 0) out.push_back('|');
      append_line_text(out, s.favs[i]);
    }
  });
  line("goal", integer(s.goal));
  line("name", text(s.name));
  line("post_scores", flag(s.post_scores));
  line("player_id", text(s.player_id));
  line("acct_token", text(s.acct_token));
  line("acct_uid", text(s.acct_uid));
  line("playlists", integer(s.playlists.size()));
  for (const Playlist& p : s.playlists) {
    const std::string value = format_playlist_line(p);
    line("playlist", text(value));
  }
  line("watch", [&] { append_watch_line(out, s.watch); });
  for (const RunRecord& r : s.runs) line("run", [&] { append_run_line(out, r); });
  return out;
}

Settings load_settings() {
  const auto path = settings_path();
  if (!path) return default_settings();
  return load_settings_from(*path);
}

Settings load_settings_from(const std::filesystem::path& path) {
  const ReadResult r = read_file_whole(path, kMaxSettingsBytes);
  const FileProblem problem = check_file(r);
  if (problem == FileProblem::None && r.status == ReadStatus::Ok) return parse_settings(r.bytes);
  Settings s = default_settings();
  s.player_id = new_player_id();
  if (problem == FileProblem::None) return s;  // no file yet
  // The file is there but unusable. Saving over it would wipe the player's history, so it is
  // set aside first; if that fails too, this session never writes the file.
  const std::string reason = problem_text(problem);
  if (const auto aside = set_file_aside(path)) {
    s.file_notice =
        reason + ", so it was kept as " + aside->filename().string() + " and you start with fresh settings.";
  } else {
    s.save_blocked = true;
    s.file_notice = reason + ", and it couldn't be set aside, so nothing will be saved this session.";
  }
  return s;
}

std::uint64_t take_save_sequence() { return g_next_sequence.fetch_add(1, std::memory_order_relaxed) + 1; }

bool write_settings_file(std::uint64_t sequence, const std::filesystem::path& path, std::string_view text) {
  std::lock_guard lock(g_write_mutex);
  if (sequence < g_written_sequence) return true;  // a newer snapshot is already on disk
  if (!write_file_atomic(path, text, FileAccess::OwnerOnly)) return false;
  g_written_sequence = sequence;
  return true;
}

bool may_save(const Settings& settings) { return !settings.demo && !settings.save_blocked; }

void save_settings(const Settings& settings) {
  if (!may_save(settings)) return;
  const auto path = settings_path();
  if (!path) return;
  const std::uint64_t sequence = take_save_sequence();
  write_settings_file(sequence, *path, format_settings(settings));
}

}  // namespace kavix
