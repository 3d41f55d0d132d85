#pragma once
// Everything the player chooses and has played: the Settings record, its defaults and the place
// of its file. The file's text form, loading and saving live in store/settings_file.h; saving off
// the main thread in store/settings_saver.h.
//
// Main thread only. The record owns all its texts and lists; the application state owns it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "input/keybinds.h"
#include "playlist/playlist.h"
#include "store/run_index.h"
#include "store/run_record.h"
#include "store/sens_watch.h"

namespace kavix {

// A closed range of a stored number: the file brings every value into it (see each field's rule
// in store/settings_file.cpp) and the pages' controls offer the same span.
struct ValueRange {
  float lo;
  float hi;
};

inline constexpr ValueRange kSensRange{0.0f, 100.0f};  // both ends excluded
inline constexpr ValueRange kDpiRange{50.0f, 32000.0f};
inline constexpr ValueRange kYmulRange{0.3f, 3.0f};
inline constexpr ValueRange kFovRange{70.0f, 120.0f};
inline constexpr ValueRange kVolumeRange{0.0f, 1.0f};
inline constexpr ValueRange kXhairLengthRange{1.0f, 30.0f};
inline constexpr ValueRange kXhairGapRange{-4.0f, 30.0f};
inline constexpr ValueRange kXhairThicknessRange{1.0f, 8.0f};
inline constexpr ValueRange kXhairOpacityRange{0.2f, 1.0f};
inline constexpr std::uint32_t kMaxCrosshairColour = 7;
inline constexpr std::uint32_t kMaxGoal = 99;
inline constexpr std::size_t kMaxPlaylists = 24;  // read from the file; later ones are dropped

enum class CrosshairShape : std::uint8_t { Cross = 0, Dot = 1, CrossDot = 2, Circle = 3, T = 4 };

// Crosshair shape and sizes; lengths in pixels before the drawing scale.
struct CrosshairStyle {
  CrosshairShape shape = CrosshairShape::Cross;
  float length = 8.0f;     // 1..30
  float gap = 4.0f;        // -4..30
  float thickness = 2.0f;  // 1..8
  float opacity = 1.0f;    // 0.2..1
  bool outline = true;
  bool centre_dot = true;
  bool spread = true;      // spreads when the player shoots
  bool operator==(const CrosshairStyle&) const = default;
};

enum class RoomLight : std::uint8_t { Dark = 0, Lit = 1, Bright = 2 };
enum class HitSound : std::uint8_t { Knock = 0, Tick = 1, Thud = 2, Pop = 3 };
enum class ScoreBar : std::uint8_t { Full = 0, ClockOnly = 1, Off = 2 };

// How drills look and sound; none of it changes scoring.
struct LookStyle {
  std::uint8_t target_colour_choice = 0;  // 0 the drill's own, Orange, Red, Yellow, Green, Cyan, Pink, White
  RoomLight room = RoomLight::Lit;
  HitSound hit_sound = HitSound::Knock;
  ScoreBar score_bar = ScoreBar::Full;
  bool show_kill_burst = true;     // ring and sparks when a target dies
  bool show_score_numbers = true;  // the points that float up
  bool show_hit_marker = true;     // the little X on the crosshair
  bool rising_pitch = true;        // the hit sound climbs with the streak
  bool operator==(const LookStyle&) const = default;
};

// Runs a history read from the file has room for beyond what it holds, here and in the saver's
// copy: a session's finished runs join it without moving the whole list.
inline constexpr std::size_t kSessionRuns = 1000;

struct Settings {
  // Sensitivity and view.
  std::size_t game = 0;     // index into the games table, 0..5
  float sens = 0.35f;       // in the chosen game's units, 0 < sens < 100
  float dpi = 800.0f;       // mouse counts per inch, 50..32,000
  float ymul = 1.0f;        // vertical turning = horizontal x ymul, 0.3..3
  float fov = 103.0f;       // own horizontal field of view, degrees, 70..120 (fov_match off)
  bool fov_match = true;    // use the chosen game's field of view
  float game_fov = 103.0f;  // field of view in the chosen game's terms, degrees, in its range

  // Crosshair.
  std::uint32_t crosshair = 1;  // crosshair colour index, 0..7
  CrosshairStyle xhair;

  LookStyle look;

  // Sound and now playing.
  bool sound = true;
  float volume = 0.8f;        // 0..1
  bool lyrics = true;         // now playing on
  bool lyrics_drill = false;  // current lyric line during drills

  // Player, account and board.
  std::string name;          // at most 16 characters, as clean_player_name leaves it
  std::string player_id;     // 16..32 hexadecimal digits (empty only in default_settings)
  std::string acct_token;    // at most 64 hexadecimal digits; empty = logged out
  std::string acct_uid;      // at most 32 hexadecimal digits
  bool post_scores = false;  // post runs of unchanged built-in drills

  // Lists and goals.
  Keybinds binds = default_keybinds();
  std::vector<std::string> favs;  // starred drill names, in the order starred
  std::uint32_t goal = 10;        // daily goal in runs, 0..99
  std::vector<Playlist> playlists = builtin_playlists();
  SensWatch watch;
  std::vector<RunRecord> runs;    // the run history, oldest first
  RunIndexCache run_index_cache;  // figures over `runs` for the pages (store/run_index.h); never stored

  // Held only while the program runs, never stored.
  bool demo = false;                         // demo scenes: nothing is saved or posted
  std::optional<std::string> watch_message;  // sensitivity-watch message waiting for its toast
  std::optional<std::string> file_notice;    // why the settings file was set aside at load, for a toast
  bool save_blocked = false;                 // the unreadable file could not be set aside: never overwrite it
  bool history_pending = false;              // the run history is still being read (start-up): nothing is saved
};

// The path of kavix.cfg in the data folder; none when there is no data folder.
std::optional<std::filesystem::path> settings_path();

// Every default above, with an empty player id (card previews use it for their own copy).
Settings default_settings();

// The horizontal field of view, degrees, of a drill drawn in an area of the given aspect
// (width / height): `fov` as stored with fov_match off, else the game's view, clamped to 30..150.
float screen_fov(const Settings& settings, float aspect);

}  // namespace kavix
