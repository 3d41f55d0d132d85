#pragma once
// Saving the settings without stalling a frame.
//
// Pages ask for a save whenever a setting changes, so a dragged slider asks every frame, and
// with a long run history building and writing the file takes longer than a frame. The main
// thread therefore hands a copy of the settings to a saver thread, which builds the text and
// writes it; asks that come while it is busy are folded into one, handed over as soon as it is
// free. The file ends exactly as saving at once would leave it:
//
//   frame  main thread                                   saver thread
//   1      request_save: saver idle, copy handed over    builds and writes copy 1
//   2      request_save: saver busy, remembered          ...writing
//   3      pump_saves:   still busy, still remembered    done
//   4      pump_saves:   idle, copy of frame 4 handed    builds and writes copy 4
//   quit   flush_saves:  waits for copy 4, then writes anything newer itself
//
// Threads: request_save, pump_saves and flush_saves are main-thread only; the saver thread
// touches only the handed copy. Destroying the saver lets a handed copy finish, then joins.
// save_settings may still be called directly (it stalls the caller for one whole save): every
// save is numbered when its copy is taken, and an older one never lands over a newer one.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

#include "store/settings.h"

namespace kavix {

struct SettingsSaver {
  SettingsSaver() = default;
  SettingsSaver(const SettingsSaver&) = delete;
  SettingsSaver& operator=(const SettingsSaver&) = delete;
  ~SettingsSaver();

  std::mutex mutex;
  std::condition_variable wake;  // the saver waits for a copy or for stop
  std::condition_variable idle;  // flush_saves waits for the saver to finish
  std::thread thread;            // main: started at the first hand-over
  bool pending = false;          // main only: a save was asked for and not handed over yet
  // Guarded by mutex:
  bool handed = false;         // main sets, saver clears when it takes the copy
  bool writing = false;        // saver: building or writing the text
  bool stop = false;           // main: the saver should end once idle
  Settings copy;               // main writes while the saver is idle; saver reads while writing
  std::filesystem::path path;  // where the copy goes
  std::uint64_t sequence = 0;  // the copy's save sequence number
};

// Asks for the settings as they are now to be saved. Nothing while demo is on or saving is
// blocked. Costs the main thread one copy of the settings when the saver is free, else nothing.
void request_save(SettingsSaver& saver, const Settings& settings);
// Hands over a save that was asked for while the saver was busy; call once per frame.
void pump_saves(SettingsSaver& saver, const Settings& settings);
// At quit: returns once the file holds everything asked for (waits for the saver, then writes
// any remaining request on the main thread).
void flush_saves(SettingsSaver& saver, const Settings& settings);

}  // namespace kavix
