// Sound benchmarks. Target: mixing 48 voices into one 384-frame output buffer takes at most
// 20 us (the buffer plays for 8 ms); with cold caches, as the audio thread meets it, at most 50 us.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "cold_cache.h"

#include "sound/sound_bank.h"
#include "sound/voice_mixer.h"

using namespace kavix;

namespace {

// 48 voices spread over the sets, at varied rates and positions, all still sounding.
std::vector<Voice> busy_voices() {
  std::vector<Voice> voices;
  for (std::uint64_t i = 0; i < kMaxVoices; ++i) {
    // When i modulo kSoundSetCount is 10, set 8 is used instead, so no voice plays set 10.
    const auto sound = static_cast<SoundId>(i % kSoundSetCount == 10 ? 8 : i % kSoundSetCount);
    // Positions and rates vary per voice: i = 60 gives pos 420 % 400 = 20 and rate 0.8 + 4 × 0.1 =
    // 1.2; rates run from 0.8 to 1.5.
    voices.push_back(Voice{.variant = i,
                           .pos = static_cast<float>(i * 7 % 400),
                           .rate = 0.8f + static_cast<float>(i % 8) * 0.1f,
                           .gain = 0.5f,
                           .pan = 0,
                           .delay = 0,
                           .sound = sound});
  }
  return voices;
}

void BM_mix_48_voices_one_buffer(benchmark::State& state) {
  const SoundBank& bank = sound_bank();
  const std::vector<Voice> start = busy_voices();
  std::vector<Voice> active;
  // Twice the voice count is reserved, so assigning 48 voices never reallocates inside the timed
  // loop.
  active.reserve(2 * kMaxVoices);
  std::array<std::int16_t, kBufferSamples> out{};
  for (auto _ : state) {
    // Refilled every iteration, so each mix starts from the same 48 voices whatever the previous
    // mix did to active.
    active.assign(start.begin(), start.end());
    mix_output_buffer(active, bank, 0.8f, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // The size of active after the last mix.
  state.counters["voices_left"] = static_cast<double>(active.size());
}
BENCHMARK(BM_mix_48_voices_one_buffer)->Unit(benchmark::kMicrosecond);

void BM_mix_48_voices_one_buffer_cold(benchmark::State& state) {
  const SoundBank& bank = sound_bank();
  const std::vector<Voice> start = busy_voices();
  std::vector<Voice> active;
  active.reserve(2 * kMaxVoices);
  std::array<std::int16_t, kBufferSamples> out{};
  for (auto _ : state) {
    active.assign(start.begin(), start.end());
    // Only the mix is timed; the refill above stays outside the manual time.
    state.SetIterationTime(kavix_bench::time_cold([&] { mix_output_buffer(active, bank, 0.8f, out); }));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_mix_48_voices_one_buffer_cold)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(500);

void BM_mix_silence_one_buffer(benchmark::State& state) {
  // With no voices, this measures the buffer's fixed cost; sound_bank() is called inside the loop,
  // so its lookup is timed too.
  std::vector<Voice> active;
  std::array<std::int16_t, kBufferSamples> out{};
  for (auto _ : state) {
    mix_output_buffer(active, sound_bank(), 0.8f, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_mix_silence_one_buffer)->Unit(benchmark::kMicrosecond);

}  // namespace
