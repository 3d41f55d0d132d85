#pragma once
// Wave output: one stream of 48 kHz, 16-bit, stereo frames to the default sound device.
//
// The caller pushes whole buffers of interleaved left/right samples and asks how many frames are
// still waiting to be played, which is how it learns that a buffer has come free; the device
// plays silence whenever nothing waits. Nothing here calls back into the caller.
// On Linux this is SDL2 audio; SDL_AUDIODRIVER=dummy or disk (with SDL_DISKAUDIOFILE) stand in
// where there is no sound card.
//
// This layer does not mix, resample or buffer beyond what the device's own queue holds, and it
// reports no reasons: a failure is a closed output.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kavix {

struct AudioOut {
  std::uint32_t device = 0;  // 0: no output is open
};

// Loads the sound system's driver on the calling thread and keeps it loaded for the process, so
// a later `open_audio_out` on another thread does not start the driver alongside the window's
// start-up. False when no driver can be loaded. Safe to call more than once.
bool load_audio_driver();

// The name of the sound system's driver loaded by load_audio_driver ("pulseaudio", "alsa",
// "dummy", ...); empty when none is loaded.
std::string current_audio_driver();

// Opens the default device at 48 kHz, signed 16-bit, 2 channels and starts it playing.
// `device` is 0 when there is no device or it cannot be opened.
AudioOut open_audio_out();

// Frames queued and not yet handed to the device.
std::size_t queued_audio_frames(AudioOut out);

// Queues interleaved left/right samples (an even count). False when the device refused them.
bool queue_audio_frames(AudioOut out, std::span<const std::int16_t> samples);

// Stops and closes the device; what is still queued is dropped. Does nothing for a closed one.
void close_audio_out(AudioOut out);

}  // namespace kavix
