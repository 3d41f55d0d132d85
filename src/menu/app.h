#pragma once
// The application state: everything the trainer knows while it runs, built once at start-up by
// app_new and lent, mutably, to app_frame and through it to every page once per frame.
//
// Main thread only. Worker threads never see the App: they report through their own slots, which
// the UI reads once per frame. The App is dropped without saving; saving happens once the edits
// of frames that set `save_requested` settle, at once when a run is handed off, and at a quit.
//
// Groups of fields, as below: run and previews; stored data; navigation and selection; widgets,
// toast and text entry; clocks, seed and requests. Pages, overlays and the board keep further
// small state here, each created empty, none, zero or false.
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "board/account_status.h"
#include "drill/bot_aim.h"
#include "drill/card_preview.h"
#include "drill/drill_def.h"
#include "drill/run_state.h"
#include "finder/finder_state.h"
#include "input/frame_input.h"
#include "input/keybinds.h"
#include "kit/anim_store.h"
#include "menu/intro_clock.h"
#include "menu/menu_frame_state.h"
#include "menu/palette_state.h"
#include "platform/text_editor.h"
#include "playlist/playlist.h"
#include "results/finish_run.h"
#include "signature/signature.h"
#include "store/history_load.h"
#include "store/settings.h"
#include "store/settings_saver.h"
#include "vantleui-render/draw_list.h"

namespace kavix {

inline constexpr std::size_t kMaxBackHistory = 24;

// In sidebar order.
enum class Page : std::uint8_t { Play = 0, Drills = 1, Progress = 2, Leaderboard = 3, Signature = 4, Settings = 5 };
inline constexpr std::size_t kPageCount = 6;

enum class Overlay : std::uint8_t { FieldOfView = 0, Controls = 1, Playlists = 2, Customize = 3, None = 5 };

// The Drills page's sort chip.
enum class DrillSort : std::uint8_t { Usual = 0, YourBest = 1, Unplayed = 2, Hardest = 3 };

// What the typed value on the Settings page is for.
enum class TypedKind : std::uint8_t { Sens = 0, Dpi = 1, None = 2 };

struct Toast {
  std::optional<std::string> text;  // absent: no toast
  float age = 0;                    // s since it was set; every writer sets 0, or less for a long notice
};

// A notice the player must act on (a set-aside settings file, a failed save) starts its toast
// this much below 0, so it stays that much longer.
inline constexpr float kLongNoticeExtraSeconds = 4.0f;

// The previous value of one group of settings, for the Undo of the toast that announced its change.
namespace undo {
struct StarredDrills { std::vector<std::string> favs; };
struct Playlists { std::vector<Playlist> playlists; std::size_t selected_playlist = 0; };
struct Keys { Keybinds binds; };
struct Look { LookStyle look; };
struct Crosshair { CrosshairStyle xhair; std::uint32_t crosshair = 0; };
struct DailyGoal { std::uint32_t goal = 0; };
struct Sensitivity { float sens = 0; float ymul = 1; };
}  // namespace undo

using UndoGroup = std::variant<undo::StarredDrills, undo::Playlists, undo::Keys, undo::Look, undo::Crosshair,
                               undo::DailyGoal, undo::Sensitivity>;

struct UndoSnapshot {
  UndoGroup group;   // the group and its previous value
  std::string text;  // the toast it belongs to; undo is offered only while that toast shows
};

// The player's own signature and the number of stored runs it was built from.
struct SignatureCache {
  std::size_t runs = 0;
  Signature signature;
};

// The focused one-line text field and its edit text.
enum class TextFieldKind : std::uint8_t { None = 0, PlaylistName = 1, BoardName = 2, BoardPassword = 3 };

struct App {
  // Run and previews.
  std::optional<Drill> drill;                   // the run in progress or its results; its presence shows the drill page
  std::optional<CardPreview> play_preview;      // the Play page's bot-played preview
  std::optional<CardPreview> drills_preview;    // the Drills page panel's bot-played preview
  std::optional<BotAimState> demo_aimer;        // the "live" scene: the bot plays the current run
  std::optional<RunEnd> run_end;                // a run that ended, its analyses under way
  std::unique_ptr<RunEndWorker> run_end_worker; // runs the analyses of a run's end; started with the app
  FinderState finder;                           // the sensitivity finder; phase None when not running
  std::optional<PlaylistQueue> playlist_queue;  // the playlist being played

  // Stored data.
  Settings settings;                            // settings, run history, playlists, key bindings
  std::unique_ptr<SettingsSaver> saver;         // writes the settings off the main thread
  std::optional<RunLines> history_lines;        // start-up: the run lines, until the first frame is out
  std::future<LoadedHistory> history_loading;   // start-up: the run history a worker reads; app_frame takes it
  std::vector<DrillDef> drills;                 // the loaded drills in file order
  std::optional<std::filesystem::file_time_type> drills_mtime;  // the drills file's time at the last load
  float reload_clock = 0;                       // s since the last drills-file check

  // Navigation and selection.
  Page page = Page::Play;
  std::vector<Page> back_history;               // pages left, oldest first, at most 24
  float slide_dir = 0;                          // +1 or -1: the direction of the last page change
  float page_clock = 0;                         // s since the page was shown
  Overlay overlay = Overlay::None;
  bool editor_open = false;                     // the crosshair editor is open
  std::size_t drill_index = 0;                  // the drill last started; followed by name on reload
  std::size_t progress_drill = 0;               // the Progress page's drill; clamped on reload
  std::optional<std::size_t> reveal_drill;      // the Drills page should bring this drill into view
  std::optional<std::size_t> panel_drill;       // the drill the drill panel showed last (index)
  std::size_t selected_playlist = 0;            // the Playlists overlay's selection
  std::size_t tagline = 0;                      // which of the Play page's ten taglines, 0..9
  float parallax[2] = {0, 0};                   // smoothed mouse position, -1..1 each, for the Play page
  DrillFilter drill_filter = DrillFilter::All;  // the Drills page's filter
  float drills_scroll = 0;                      // the Drills page's list scroll offset, px
  std::size_t board_drill = 0;                  // the Leaderboard page's drill; clamped where used
  std::optional<std::size_t> selected_drill;    // the Drills page's selected drill; Enter starts it
  float list_scroll = 0;                        // the Leaderboard page's drill list scroll offset, px
  std::string drill_query;                      // the Drills page's search, at most 24 characters
  DrillSort drill_sort = DrillSort::Usual;      // the Drills page's sort chip
  std::optional<SignatureCache> signature_cache; // the Signature page's own signature and its history length
  std::optional<Signature> pasted_signature;    // the Signature page's last pasted code; kept until the program ends
  std::uint64_t check_source = 0;               // the Signature page checks runs against: 0 own, 1 pasted
  std::size_t progress_range = 1;               // the Progress page's range chip: 0 newest 10, 1 newest 30, 2 all

  // Widgets, toast and text entry.
  AnimStore anims;                              // springs and the control holding the mouse
  Toast toast;
  std::optional<UndoSnapshot> undo;
  std::string typed_value;                      // sensitivity or DPI text being typed
  TypedKind typed_kind = TypedKind::None;
  bool typed_selected = false;                  // all of typed_value is selected: typing replaces it
  PaletteState palette;                         // the command palette; its query absent while hidden
  BindAction key_capture = BindAction::None;    // a binding slot waiting for a key
  bool key_capture_secondary = false;           // ...its secondary key
  TextFieldKind text_field = TextFieldKind::None;
  std::optional<std::string> text_field_edit;   // the focused field's edit text
  AccountPanel account;                         // the Leaderboard page's account fields and message
  std::string now_playing_line;                 // the lyric line shown now
  std::string now_playing_prev_line;            // the one before, for its swap animation
  FlyoutState flyout;                           // the sidebar's Drills or Settings flyout
  ToastDisplay toast_display;                   // the toast's drag and swipe
  BackGesture back;                             // the back mouse button's hold
  std::uint32_t np_art_generation = 0;          // the cover generation the now-playing card shows

  // Clocks, seed and requests.
  std::uint64_t seed = 0x9e3779b97f4a7c15ull;   // the application seed; every run start steps it
  float intro_t = 0;                            // the intro's clock, s; the intro lasts while below 3.64
  bool intro_frozen = false;                    // the intro clock stands still (demo only)
  bool save_requested = false;                  // save the settings once the edits settle (1 s)
  bool quit_requested = false;                  // save and end the program
  bool fullscreen_requested = false;            // toggle the window mode
  bool is_fullscreen = true;                    // the window is in borderless fullscreen
  std::optional<EditorOpening> drills_editor;   // "Edit drills" trying its openers, until one opens the file
};

// When the run history is read: before app_new returns, or behind the first frames (start-up):
// on a worker started once the first frame is out (start_reading_history), taken by app_frame
// before anything shows or uses it, and read on the spot then if the worker was never started.
// Demo scenes always read it at once.
enum class HistoryRead : std::uint8_t { AtOnce, Behind };

// Builds the application state: drills, start-up toast, settings, now playing, clocks, seed and
// tagline, and the demo hooks when KAVIX_DEMO is set. argv: the command line (for "--installed").
// Never fails.
App app_new(int argc = 0, char** argv = nullptr, HistoryRead history = HistoryRead::AtOnce);

// The demo scene KAVIX_DEMO names (any value that is valid UTF-8, the empty one too); none when
// it is unset or not UTF-8. A start that shows one sets the demo flag: it never saves or posts.
std::optional<std::string> demo_scene_requested();

// The application's part of a frame: the drills-file check, the intro clock, the UI root and the
// intro drawn over it.
void app_frame(App& app, DrawList& dl, const FrameInput& in);

// Starts the worker that reads the run history app_new left for later, if it did. Called once the
// first frame is presented, so that frame does not share the machine with the history. Main thread.
void start_reading_history(App& app);

// A run or its results view is open.
inline bool run_exists(const App& app) { return app.drill.has_value(); }
// A run is open and not finished: the cursor is captured and raw input recorded.
inline bool run_in_progress(const App& app) { return app.drill && app.drill->phase != RunPhase::Finished; }

}  // namespace kavix
