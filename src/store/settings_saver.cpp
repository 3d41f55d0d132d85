#include "store/settings_saver.h"

#include "platform/threads.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kavix {
namespace {

// What the file lacks, from the saver's fields. Mutex held.
Unsaved lacking(const SettingsSaver& s) {
  return {.runs = s.finished_runs > s.saved_runs ? s.finished_runs - s.saved_runs : 0, .changes = s.asks_done < s.asks};
}

// Tells the program what the file lacks now. Mutex held.
void tell_what_file_lacks(const SettingsSaver& s) {
  if (s.tell_unsaved) s.tell_unsaved(lacking(s));
}

// The saver thread: takes each handed copy, builds its text and writes it.
void run_saver(SettingsSaver& s) {
  // Woken by a hand-over, the saver must not take the CPU from the frame that handed it.
  name_current_thread("kavix-saver");
  make_current_thread_background();
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.wake.wait(lock, [&] { return s.handed || s.stop; });
    if (!s.handed) return;  // stop, with nothing left to write
    s.handed = false;
    s.writing = true;
    const std::uint64_t sequence = s.sequence;
    const std::uint64_t asks = s.copy_asks;
    lock.unlock();
    // The main thread does not touch the copy while `writing` is set. The text's storage is kept
    // for the next save: releasing megabytes here would hand pages back under the lock's nose.
    const std::size_t left_out = format_settings_into(s.text, s.copy);
    const SaveError error = write_settings_file(sequence, s.path, s.text, std::span(s.copy.runs).first(left_out));
    lock.lock();
    s.last_error = error;
    if (error == SaveError::None) {
      s.saved_runs = s.copy.runs.size();
      s.asks_done = std::max(s.asks_done, asks);
      tell_what_file_lacks(s);
    }
    s.writing = false;
    s.idle.notify_all();
  }
}

// Whether two runs are the same record: the fields a run is told apart by, floats by their bits.
bool same_run(const RunRecord& a, const RunRecord& b) {
  return a.when_unix == b.when_unix && a.score == b.score && a.hits == b.hits && a.misses == b.misses &&
         std::bit_cast<std::uint32_t>(a.accuracy) == std::bit_cast<std::uint32_t>(b.accuracy) &&
         std::bit_cast<std::uint32_t>(a.rating) == std::bit_cast<std::uint32_t>(b.rating) && a.drill == b.drill &&
         a.skill == b.skill;
}

// The saver's copy made equal to the settings, the runs it already holds kept (see request_save).
// Main thread, saver idle, mutex held.
void take_copy(Settings& copy, Settings& settings) {
  std::vector<RunRecord> copy_runs = std::move(copy.runs);
  std::vector<RunRecord> live_runs = std::move(settings.runs);
  struct PutBack {
    Settings& settings;
    std::vector<RunRecord>& runs;
    ~PutBack() { settings.runs = std::move(runs); }
  } put_back{settings, live_runs};
  copy = settings;  // every field but the runs, which are out of both
  const std::size_t kept = copy_runs.size();
  const bool prefix = kept <= live_runs.size() && (kept == 0 || same_run(copy_runs[kept - 1], live_runs[kept - 1]));
  assert((!prefix || std::equal(copy_runs.begin(), copy_runs.end(), live_runs.begin(), same_run)) &&
         "runs are only ever appended while the program runs");
  if (prefix) {
    copy_runs.insert(copy_runs.end(), live_runs.begin() + static_cast<std::ptrdiff_t>(kept), live_runs.end());
  } else {
    copy_runs = live_runs;
  }
  copy.runs = std::move(copy_runs);
}

void record_outcome(SettingsSaver& saver, SaveError error, std::size_t runs) {
  std::lock_guard lock(saver.mutex);
  saver.last_error = error;
  if (error == SaveError::None) saver.saved_runs = runs;
}

// Saving is off (demo, or a file that must not be overwritten): the asks so far are answered by
// nothing being written, and the quit will not write them either.
void drop_asks(SettingsSaver& saver) {
  saver.pending = false;
  std::lock_guard lock(saver.mutex);
  saver.asks_done = saver.asks;
  tell_what_file_lacks(saver);
}

}  // namespace

SettingsSaver::~SettingsSaver() {
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  wake.notify_all();
  if (thread.joinable()) thread.join();
}

void warm_saver(SettingsSaver& saver, const Settings& settings) {
  std::lock_guard lock(saver.mutex);
  saver.copy = settings;
  saver.copy.runs.reserve(settings.runs.size() + kSessionRuns);
}

void give_saver_history(SettingsSaver& saver, std::vector<RunRecord> copy_of_runs) {
  std::lock_guard lock(saver.mutex);
  assert(!saver.handed && !saver.writing && "the history comes before any save");
  saver.saved_runs = copy_of_runs.size();
  saver.finished_runs = std::max(saver.finished_runs, saver.saved_runs);
  saver.copy.runs = std::move(copy_of_runs);
  tell_what_file_lacks(saver);
}

void request_save(SettingsSaver& saver, Settings& settings) {
  if (!may_save(settings)) return;
  {
    std::lock_guard lock(saver.mutex);
    ++saver.asks;
    saver.finished_runs = std::max(saver.finished_runs, settings.runs.size());
    tell_what_file_lacks(saver);
  }
  request_whole_save(saver, settings);
}

void request_settled_save(SettingsSaver& saver, const Settings& settings, SaveClock::time_point now) {
  if (!may_save(settings)) return;
  {
    std::lock_guard lock(saver.mutex);
    ++saver.asks;
    tell_what_file_lacks(saver);
  }
  saver.settle = now + std::chrono::duration_cast<SaveClock::duration>(std::chrono::duration<double>(kSaveSettleSeconds));
}

void pump_saves(SettingsSaver& saver, Settings& settings, SaveClock::time_point now) {
  if (saver.settle && now >= *saver.settle) {
    saver.settle.reset();
    saver.pending = true;
  }
  if (!saver.pending) return;
  if (!may_save(settings)) {  // demo switched on after the ask: nothing is saved
    drop_asks(saver);
    return;
  }
  const auto path = settings_path();
  if (!path) {
    saver.pending = false;
    record_outcome(saver, SaveError::NoDataFolder, 0);
    return;
  }
  {
    std::lock_guard lock(saver.mutex);
    if (saver.handed || saver.writing) return;  // stays pending until the saver is free
    take_copy(saver.copy, settings);            // the new runs only; no allocation once warm
    saver.path = *path;
    saver.sequence = take_save_sequence();
    saver.copy_asks = saver.asks;
    saver.handed = true;
  }
  saver.pending = false;
  if (!saver.thread.joinable()) saver.thread = std::thread(run_saver, std::ref(saver));
  saver.wake.notify_one();
}

SaveError flush_saves(SettingsSaver& saver, Settings& settings, SaveClock::time_point deadline) {
  const auto saver_idle = [&] {
    std::unique_lock lock(saver.mutex);
    if (!saver.idle.wait_until(lock, deadline, [&] { return !saver.handed && !saver.writing; }))
      return std::optional<SaveError>();
    return std::optional<SaveError>(saver.last_error);
  };
  const std::optional<SaveError> last = saver_idle();
  if (!last) return SaveError::TimedOut;
  // A settling edit, an ask the saver was too busy for, or a failed write: hand it over now.
  if (!saver.pending && !saver.settle && *last == SaveError::None) return SaveError::None;
  saver.settle.reset();
  saver.pending = true;
  if (!may_save(settings)) {
    drop_asks(saver);
    return *last;
  }
  pump_saves(saver, settings);  // the saver is idle: the copy is handed over, or the outcome noted
  return saver_idle().value_or(SaveError::TimedOut);
}

void request_whole_save(SettingsSaver& saver, Settings& settings) {
  if (!may_save(settings)) return;
  saver.pending = true;
  saver.settle.reset();  // this save takes the settling edits along
  pump_saves(saver, settings);
}

SaveClock::time_point quit_save_deadline(SettingsSaver& saver, SaveClock::time_point now) {
  const auto bound = std::chrono::duration_cast<SaveClock::duration>(std::chrono::duration<double>(kQuitSaveSeconds));
  if (!saver.quit_deadline) saver.quit_deadline = now + bound;
  return *saver.quit_deadline;
}

void note_finished_runs(SettingsSaver& saver, std::size_t runs) {
  // Called every frame. Only the main thread writes the count, so it reads it without the lock,
  // which is taken only when the count has moved.
  if (saver.finished_runs == runs) return;
  std::lock_guard lock(saver.mutex);
  saver.finished_runs = runs;
  tell_what_file_lacks(saver);
}

Unsaved what_file_lacks(SettingsSaver& saver) {
  std::lock_guard lock(saver.mutex);
  return lacking(saver);
}

void tell_unsaved_to(SettingsSaver& saver, void (*tell)(Unsaved)) {
  std::lock_guard lock(saver.mutex);
  saver.tell_unsaved = tell;
  tell_what_file_lacks(saver);
}

std::optional<std::string> take_save_notice(SettingsSaver& saver) {
  SaveError error = SaveError::None;
  {
    std::lock_guard lock(saver.mutex);
    error = saver.last_error;
  }
  if (error == SaveError::None) {
    saver.failure_told = false;
    return std::nullopt;
  }
  if (saver.failure_told) return std::nullopt;
  saver.failure_told = true;
  return save_failure_text(error);
}

std::size_t runs_not_in_file(SettingsSaver& saver, const Settings& settings) {
  std::lock_guard lock(saver.mutex);
  return settings.runs.size() > saver.saved_runs ? settings.runs.size() - saver.saved_runs : 0;
}

std::size_t unsaved_runs(SettingsSaver& saver, const Settings& settings) {
  {
    std::lock_guard lock(saver.mutex);
    if (saver.last_error == SaveError::None) return 0;
  }
  return runs_not_in_file(saver, settings);
}

std::optional<std::string> quit_save_line(SettingsSaver& saver, const Settings& settings, SaveError error) {
  if (error == SaveError::None) return std::nullopt;
  const std::size_t lost = runs_not_in_file(saver, settings);
  std::string line = "couldn't save the settings: " + save_failure_reason(error);
  if (lost > 0) line += "; " + std::to_string(lost) + (lost == 1 ? " run was" : " runs were") + " not saved";
  return line;
}

}  // namespace kavix
