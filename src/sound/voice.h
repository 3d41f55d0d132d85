#pragma once
// The voice: one playing sound, and the ids of the twelve clip sets it can name.
//
// Any code plays sound by building voices and handing them to `send_voices` (audio_thread.h)
// as one batch; the voices of a batch start on the same output frame. A voice is a plain value
// that is copied freely; the audio thread owns the copies it mixes.
//
// This header holds only the records; the clip data lives in the sound bank, the recipes of the
// program's sounds in hit_sounds.h.
#include <cstddef>
#include <cstdint>

namespace kavix {

// A clip set of the sound bank, by index.
enum class SoundId : std::uint8_t {
  Knock = 0,
  Tick = 1,
  Thud = 2,
  Miss = 3,
  Decoy = 4,
  CountIn = 5,
  ReactCue = 6,
  RunEnd = 7,
  NewBest = 8,
  NewBestTail = 9,
  UiTick = 10,
  UiClick = 11,
};
inline constexpr std::size_t kSoundSetCount = 12;

// Output frames per second; every clip is recorded for playback at this rate.
inline constexpr int kSampleRate = 48000;

struct Voice {
  std::uint64_t variant = 0;       // clip played: variant mod the set's clip count
  float pos = 0;                   // read position in source samples, fractional; senders start at 0
  float rate = 1;                  // source samples per output frame; 2 is an octave higher
  float gain = 1;                  // linear amplitude factor
  float pan = 0;                   // -1 left only, 0 centre, +1 right only
  std::int32_t delay = 0;          // output frames of silence before the voice starts (48 = 1 ms)
  SoundId sound = SoundId::Knock;  // the clip set
};

}  // namespace kavix
