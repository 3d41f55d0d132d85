#include "store/settings_saver.h"

#include <string>

#include "store/settings_file.h"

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
    write_settings_file(sequence, s.path, text);
    lock.lock();
    s.writing = false;
    s.idle.notify_all();
  }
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

void request_save(SettingsSaver& saver, const Settings& settings) {
  if (!may_save(settings)) return;
  saver.pending = true;
  pump_saves(saver, settings);
}

void pump_saves(SettingsSaver& saver, const Settings& settings) {
  if (!saver.pending) return;
  if (!may_save(settings)) {  // demo switched on after the ask: nothing is saved
    saver.pending = false;
    return;
  }
  const auto path = settings_path();
  if (!path) {
    saver.pending = false;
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

void flush_saves(SettingsSaver& saver, const Settings& settings) {
  {
    std::unique_lock lock(saver.mutex);
    saver.idle.wait(lock, [&] { return !saver.handed && !saver.writing; });
  }
  if (!saver.pending) return;
  saver.pending = false;
  save_settings(settings);
}

}  // namespace kavix
