// The sound recipes.
#include "sound/hit_sounds.h"

#include <algorithm>
#include <cmath>

#include "sound/audio_thread.h"
#include "sound/sound_controls.h"

namespace kavix {
namespace {

// The step is odd, so the wrapping counter passes through all 2^32 values before any draw repeats.
constexpr std::uint32_t kPitchStep = 0x6D2B79F5u;

// The hit-sound choice as the sound controls hold it (the settings' own HitSound names the
// same four values).
enum class HitChoice : std::uint32_t { Knock = 0, Tick = 1, Thud = 2, Pop = 3 };
// At 48000 frames per second, 6720 frames is 140 ms.
constexpr std::int32_t kNewBestTailDelay = 6720;  // frames: 140 ms

// Every voice starts at its first frame, centred, with delay counted in output frames.
Voice make_voice(SoundId sound, std::uint64_t variant, float rate, float gain,
                 std::int32_t delay = 0) {
  return Voice{.variant = variant, .pos = 0, .rate = rate, .gain = gain, .pan = 0, .delay = delay,
               .sound = sound};
}

// A layer of a hit sound: its set's counter advances as the layer is built.
Voice make_layer(SoundCounters& counters, SoundId sound, float rate, float gain) {
  return make_voice(sound, next_variant(counters, sound), rate, gain);
}

}  // namespace

SoundCounters& sound_counters() {
  // A function-local static, so it is built once, on first use, even when threads race to it.
  static SoundCounters counters;
  return counters;
}

std::uint32_t draw_pitch_value(SoundCounters& counters) {
  // Relaxed order is enough because each draw needs only its own value; two threads drawing at
  // once still get different values.
  const std::uint32_t x = counters.pitch.fetch_add(kPitchStep, std::memory_order_relaxed);
  // Folds high bits into the low ones, since pitch_jitter looks only at h % 1000.
  return x ^ (x >> 15);
}

std::uint64_t next_variant(SoundCounters& counters, SoundId sound) {
  switch (sound) {
    case SoundId::Knock: return counters.knock.fetch_add(1, std::memory_order_relaxed);
    case SoundId::Tick: return counters.tick.fetch_add(1, std::memory_order_relaxed);
    case SoundId::Thud: return counters.thud.fetch_add(1, std::memory_order_relaxed);
    case SoundId::Miss: return counters.miss.fetch_add(1, std::memory_order_relaxed);
    // Sets without a counter always play variant 0.
    default: return 0;
  }
}

float pitch_jitter(std::uint32_t h, float cents) {
  // Worked: h % 1000 = 750 gives an offset of 0.25. With 18 cents that is +9 cents, a rate of
  // about 1.0052.
  const float offset = static_cast<float>(h % 1000u) / 1000.0f - 0.5f;
  return std::exp2((offset * 2.0f * cents) / 1200.0f);
}

float rise_factor(std::uint32_t streak, bool rising_pitch) {
  if (!rising_pitch) return 1.0f;
  // Worked: a streak of 15 is capped at 10 steps, which is 2 semitones, a factor of about 1.1225.
  const auto steps = static_cast<float>(std::min<std::uint32_t>(streak, 10));
  return std::exp2((steps * 0.2f) / 12.0f);
}

std::vector<Voice> build_hit_sound(SoundCounters& counters, std::uint32_t streak,
                                   std::uint32_t choice, bool rising_pitch) {
  // The pitch is drawn before any layer advances its set counter. Tests that start from known
  // counters depend on this order.
  const std::uint32_t h = draw_pitch_value(counters);
  const float c = pitch_jitter(h, 18.0f) * rise_factor(streak, rising_pitch);
  // Worked: with c = 1.1225, half is about 1.0595, one semitone where c rises two.
  const float half = std::sqrt(c);  // follows the pitch at half the interval
  // Any choice above 3 matches no case and falls to the Knock recipe.
  switch (static_cast<HitChoice>(choice)) {
    case HitChoice::Tick:
      return {make_layer(counters, SoundId::Tick, c, 0.6f),
              make_layer(counters, SoundId::Knock, 1.5f * c, 0.35f)};
    case HitChoice::Thud:
      return {make_layer(counters, SoundId::Thud, 0.9f * c, 0.9f),
              make_layer(counters, SoundId::Knock, 0.78f * c, 0.45f)};
    case HitChoice::Pop:
      // UiClick has no counter, so this layer is always variant 0.
      return {make_layer(counters, SoundId::UiClick, 1.05f * c, 0.6f),
              make_layer(counters, SoundId::Thud, 1.2f * half, 0.35f)};
    default:
      return {make_layer(counters, SoundId::Knock, 1.06f * c, 0.95f),
              make_layer(counters, SoundId::Tick, 1.12f * c, 0.22f),
              make_layer(counters, SoundId::Thud, 1.05f * half, 0.5f)};
  }
}

std::vector<Voice> build_run_end_sound(bool new_best) {
  // The chimes always play variant 0 and advance no counter.
  if (!new_best) return {make_voice(SoundId::RunEnd, 0, 1.0f, 0.5f)};
  return {make_voice(SoundId::NewBest, 0, 1.0f, 0.5f),
          make_voice(SoundId::NewBestTail, 0, 1.0f, 0.25f, kNewBestTailDelay)};
}

Voice build_miss_voice(SoundCounters& counters) {
  // The miss voice takes the next shared pitch value, so it shifts the jitter of the next hit
  // sound too.
  const std::uint32_t h = draw_pitch_value(counters);
  const float rate = 1.25f * pitch_jitter(h, 40.0f);
  return make_layer(counters, SoundId::Miss, rate, 0.3f);
}

// These voices are fixed: variant 0 and no counters touched.
Voice decoy_voice() { return make_voice(SoundId::Decoy, 0, 0.85f, 0.32f); }
Voice count_in_voice() { return make_voice(SoundId::CountIn, 0, 0.9f, 0.5f); }
Voice react_cue_voice() { return make_voice(SoundId::ReactCue, 0, 1.0f, 0.45f); }
Voice ui_tick_voice() { return make_voice(SoundId::UiTick, 0, 1.0f, 0.35f); }
Voice ui_click_voice() { return make_voice(SoundId::UiClick, 0, 1.0f, 0.3f); }

void play_hit_sound(std::uint32_t streak) {
  // The choice and the rising-pitch control are read at each call, so a changed setting applies to
  // the very next hit.
  send_voices(build_hit_sound(sound_counters(), streak, hit_sound_choice(), rising_pitch_on()));
}

void play_run_end_sound(bool new_best) { send_voices(build_run_end_sound(new_best)); }

}  // namespace kavix
