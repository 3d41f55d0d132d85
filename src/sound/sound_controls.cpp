// The process-wide sound controls as relaxed atomics. Written by the main thread, read by the
// audio thread and by any sender.
#include "sound/sound_controls.h"

#include <atomic>

namespace kavix {
namespace {

std::atomic<bool> g_sound_on{true};
std::atomic<float> g_master_volume{kDefaultMasterVolume};
std::atomic<std::uint32_t> g_hit_sound_choice{0};
std::atomic<bool> g_rising_pitch_on{true};

}  // namespace

void set_sound_on(bool on) { g_sound_on.store(on, std::memory_order_relaxed); }
bool sound_on() { return g_sound_on.load(std::memory_order_relaxed); }

void set_master_volume(float volume) {
  if (volume != volume) volume = kDefaultMasterVolume;
  if (volume < 0.0f) volume = 0.0f;
  if (volume > 1.0f) volume = 1.0f;
  g_master_volume.store(volume, std::memory_order_relaxed);
}
float master_volume() { return g_master_volume.load(std::memory_order_relaxed); }

void set_hit_sound_choice(std::uint32_t choice) {
  g_hit_sound_choice.store(choice, std::memory_order_relaxed);
}
std::uint32_t hit_sound_choice() { return g_hit_sound_choice.load(std::memory_order_relaxed); }

void set_rising_pitch_on(bool on) { g_rising_pitch_on.store(on, std::memory_order_relaxed); }
bool rising_pitch_on() { return g_rising_pitch_on.load(std::memory_order_relaxed); }

}  // namespace kavix
