#pragma once
// The one save path of the settings: every save goes through here, without stalling a frame.
//
// Two kinds of ask, one file:
// - request_save: now. A finished run is handed to the saver at once.
// - request_settled_save: once the edits settle. A dragged slider asks every frame; the copy is
//   handed over kSaveSettleSeconds after the last of those asks, so a drag writes the file once.
// The main thread hands a copy of the settings to the saver thread, which builds the text and
// writes it; asks that come while it is busy are folded into one, handed over as soon as it is
// free. Quitting flushes: flush_saves returns once the file holds everything asked for, or once
// its deadline passed. The file ends exactly as saving at once would leave it; a crash loses at
// most the edits of the last settle window.
//
//   frame  main thread                                       saver thread
//   1      request_save: saver idle, copy handed over        builds and writes copy 1
//   2      request_settled_save: due in 1 s                  ...writing
//   3      pump_saves: not due                               done
//   63     pump_saves: due, saver idle, copy of 63 handed    builds and writes copy 63
//   quit   flush_saves: waits for copy 63, hands over anything newer and waits for it
//
// A failed write keeps its ask: the settings stay in memory and the next save (or the quit) tries
// again with the whole text. take_save_notice tells the player once per run of failures; the
// quit reports what could still not be saved.
//
// What the file lacks (runs finished and not in it, asks not written yet) is told to the program
// each time it may change, from whichever thread changed it, so that a quit cut short at any
// instant can say exactly what it lost.
//
// Threads: every function here is main-thread only; the saver thread touches only the handed
// copy and the fields marked as its own. Destroying the saver lets a handed copy finish, then
// joins. save_settings may still be called directly (it stalls the caller for one whole save):
// every save is numbered when its copy is taken, and an older one never lands over a newer one.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "store/settings.h"
#include "store/settings_file.h"

namespace kavix {

using SaveClock = std::chrono::steady_clock;

// Seconds without a further edit before a settled save is handed over.
inline constexpr double kSaveSettleSeconds = 1.0;
// Seconds a quit waits for the file: a write stuck longer (a hung network folder) is given up.
inline constexpr double kQuitSaveSeconds = 5.0;

// What the file lacks of what the player has: what ending the program at once would lose.
struct Unsaved {
  std::size_t runs = 0;  // runs the player finished that the file does not hold, a pending end included
  bool changes = false;  // a save was asked for (a finished run's among them) and its write has not reached the file
  bool operator==(const Unsaved&) const = default;
};

struct SettingsSaver {
  // runs_on_disk: the runs the file held at load, so the quit can tell what a failure would lose.
  explicit SettingsSaver(std::size_t runs_on_disk = 0) : saved_runs(runs_on_disk) {}
  SettingsSaver(const SettingsSaver&) = delete;
  SettingsSaver& operator=(const SettingsSaver&) = delete;
  ~SettingsSaver();

  std::mutex mutex;
  std::condition_variable wake;  // the saver waits for a copy or for stop
  std::condition_variable idle;  // flush_saves waits for the saver to finish
  std::thread thread;            // main: started at the first hand-over
  // Main only:
  bool pending = false;                         // a save is due and not handed over yet
  std::optional<SaveClock::time_point> settle;  // a settled save falls due at this instant
  bool failure_told = false;                    // the present run of failures has had its notice
  std::optional<SaveClock::time_point> quit_deadline;  // set by the quit's first wait for the file
  // Guarded by mutex:
  bool handed = false;                // main sets, saver clears when it takes the copy
  bool writing = false;               // saver: building or writing the text
  bool stop = false;                  // main: the saver should end once idle
  Settings copy;                      // main writes while the saver is idle; saver reads while writing
  std::filesystem::path path;         // where the copy goes
  std::uint64_t sequence = 0;         // the copy's save sequence number
  SaveError last_error = SaveError::None;  // saver (or a main-thread flush): the last write's outcome
  std::size_t saved_runs = 0;         // runs in the last copy that reached the file
  std::size_t finished_runs = 0;      // main: the runs the player finished, pending ends included
  std::uint64_t asks = 0;             // main: saves asked for so far (a whole save at quit is none)
  std::uint64_t copy_asks = 0;        // main: the asks the handed copy answers
  std::uint64_t asks_done = 0;        // the asks answered: written to the file, or dropped while saving is off
  void (*tell_unsaved)(Unsaved) = nullptr;  // main: told, mutex held, whenever what the file lacks may have
                                            // changed (main or saver thread); must not block
  // Saver thread only:
  std::string text;                   // the file's text, its storage kept from save to save
};

// Gives the saver's copy the settings' size and texts, so that no later ask allocates: the first
// ask of a session would otherwise build 20,000 run records on the frame that asks. Call once at
// start-up, before any ask (any thread, while the saver is unused).
void warm_saver(SettingsSaver& saver, const Settings& settings);
// The same for a history read after the rest of the settings (store/history_load.h): the saver's
// copy of its runs, made by the reading worker, and the count the file holds. Before any ask.
void give_saver_history(SettingsSaver& saver, std::vector<RunRecord> copy_of_runs);
// Asks for the settings as they are now to be saved at once. Nothing while demo is on or saving
// is blocked. Costs the main thread, when the saver is free, one copy of the settings but their
// runs, and of the runs only those finished since the last hand-over: the history only grows at
// its end while the program runs, so the saver's copy keeps the runs it already holds (a copy
// whose runs are no longer a prefix of the settings' is rebuilt whole). The settings' runs are
// set aside for the copy and put back before returning, on a throw as well.
void request_save(SettingsSaver& saver, Settings& settings);
// Asks for a save once the edits settle: kSaveSettleSeconds after the last such ask.
void request_settled_save(SettingsSaver& saver, const Settings& settings, SaveClock::time_point now = SaveClock::now());
// Hands over a save that fell due or was asked for while the saver was busy; call once per frame.
void pump_saves(SettingsSaver& saver, Settings& settings, SaveClock::time_point now = SaveClock::now());
// At quit: returns once the file holds everything asked for (waits for the saver, then hands it
// any remaining or failed request and waits for that write), or once the deadline passed
// (TimedOut: a write is still stuck, and the saver must not be waited for again). The outcome of
// the last write.
SaveError flush_saves(SettingsSaver& saver, Settings& settings,
                      SaveClock::time_point deadline = SaveClock::time_point::max());
// Asks for the whole file to be written at once though nothing may have changed (the Quit item:
// the file then holds everything as the program has it). Not an ask for a change: cut short, it
// loses nothing the file did not already hold.
void request_whole_save(SettingsSaver& saver, Settings& settings);
// The instant a quit stops waiting for the file: kQuitSaveSeconds after its first wait began
// (`now`), and the same instant for every later wait of that quit, whichever ways out follow one
// another (the Quit item's save, then the window loop's end; a quit signal or the display lost
// meanwhile). One quit waits the bound once.
SaveClock::time_point quit_save_deadline(SettingsSaver& saver, SaveClock::time_point now = SaveClock::now());

// The runs the player has finished, ends still pending included: what the file lacks is counted
// against them. Call once a frame (a run counts from the frame in which it ended) and as a quit
// starts.
void note_finished_runs(SettingsSaver& saver, std::size_t runs);
// What the file lacks now.
Unsaved what_file_lacks(SettingsSaver& saver);
// Names who is told what the file lacks each time it may have changed (SettingsSaver::tell_unsaved)
// and tells it at once.
void tell_unsaved_to(SettingsSaver& saver, void (*tell)(Unsaved));

// The player's notice of a failed save, once for each run of failures (a successful save ends
// the run); none otherwise. Read once per frame.
std::optional<std::string> take_save_notice(SettingsSaver& saver);
// How many runs of the settings the file does not hold: those finished since the last write that
// reached it.
std::size_t runs_not_in_file(SettingsSaver& saver, const Settings& settings);
// The same, but 0 when the last write worked.
std::size_t unsaved_runs(SettingsSaver& saver, const Settings& settings);
// The one line the quit leaves on stderr when its flush failed ("couldn't save the settings:
// the disk is full; 3 runs were not saved"), or none when the file holds everything.
std::optional<std::string> quit_save_line(SettingsSaver& saver, const Settings& settings, SaveError error);

}  // namespace kavix
