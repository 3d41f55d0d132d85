#include "store/settings_saver.h"

#include <string>

namespace kavix {
namespace {

// The saver thread: takes each handed copy, builds its text and writes it.
void run_saver(SettingsSaver& s) {
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.wake.wait(lock, [&] { return s.handed || s.stop; });
    if (!s.handed) return;  // stop, with nothing left to write
    s.handed = false;
    s.writing = true;
    const std::uint64_t sequence = s.sequence;
    lock.unlock();
    // The main thread does not touch the copy while `writing` is set.
    const std::string text = format_settings(s.copy);
    const SaveError error = write_settings_file(sequence, s.path, text);
    lock.lock();
    s.last_error = error;
    if (error == SaveError::None) s.saved_runs = s.copy.runs.size();
    s.writing = false;
    s.idle.notify_all();
  }
}

void record_outcome(SettingsSaver& saver, SaveError error, std::size_t runs) {
  std::lock_guard lock(saver.mutex);
  saver.last_error = error;
  if (error == SaveError::None) saver.saved_runs = runs;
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
}

void request_save(SettingsSaver& saver, const Settings& settings) {
  if (!may_save(settings)) return;
  saver.pending = true;
  saver.settle.reset();  // this save takes the settling edits along
  pump_saves(saver, settings);
}

void request_settled_save(SettingsSaver& saver, const Settings& settings, SaveClock::time_point now) {
  if (!may_save(settings)) return;
  saver.settle = now + std::chrono::duration_cast<SaveClock::duration>(std::chrono::duration<double>(kSaveSettleSeconds));
}

void pump_saves(SettingsSaver& saver, const Settings& settings, SaveClock::time_point now) {
  if (saver.settle && now >= *saver.settle) {
    saver.settle.reset();
    saver.pending = true;
  }
  if (!saver.pending) return;
  if (!may_save(settings)) {  // demo switched on after the ask: nothing is saved
    saver.pending = false;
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
    saver.copy = settings;                      // reuses the copy's storage, so no allocation once warm
    saver.path = *path;
    saver.sequence = take_save_sequence();
    saver.handed = true;
  }
  saver.pending = false;
  if (!saver.thread.joinable()) saver.thread = std::thread(run_saver, std::ref(saver));
  saver.wake.notify_one();
}

SaveError flush_saves(SettingsSaver& saver, const Settings& settings) {
  SaveError last = SaveError::None;
  {
    std::unique_lock lock(saver.mutex);
    saver.idle.wait(lock, [&] { return !saver.handed && !saver.writing; });
    last = saver.last_error;
  }
  // A settling edit, an ask the saver was too busy for, or a failed write: write now.
  if (!saver.pending && !saver.settle && last == SaveError::None) return SaveError::None;
  saver.pending = false;
  saver.settle.reset();
  if (!may_save(settings)) return last;
  const SaveError error = save_settings(settings);
  record_outcome(saver, error, settings.runs.size());
  return error;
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

std::size_t unsaved_runs(SettingsSaver& saver, const Settings& settings) {
  std::lock_guard lock(saver.mutex);
  if (saver.last_error == SaveError::None) return 0;
  return settings.runs.size() > saver.saved_runs ? settings.runs.size() - saver.saved_runs : 0;
}

std::optional<std::string> quit_save_line(SettingsSaver& saver, const Settings& settings, SaveError error) {
  if (error == SaveError::None) return std::nullopt;
  std::string line = "couldn't save the settings: " + save_failure_reason(error);
  if (const std::size_t lost = unsaved_runs(saver, settings); lost > 0)
    line += "; " + std::to_string(lost) + (lost == 1 ? " run was" : " runs were") + " not saved";
  return line;
}

}  // namespace kavix
