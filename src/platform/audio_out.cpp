// Wave output over SDL2 audio in queue mode (no callback): the caller's thread pushes buffers
// with SDL_QueueAudio and SDL's own device thread plays them.
#include "platform/audio_out.h"

#include <SDL2/SDL.h>

namespace kavix {

bool load_audio_driver() {
  // Each successful call raises SDL's count of audio users once and never lowers it: the driver
  // stays loaded for the process, as the sound thread does.
  static const bool loaded = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  return loaded;
}

std::string current_audio_driver() {
  const char* name = SDL_GetCurrentAudioDriver();
  return name != nullptr ? name : "";
}

AudioOut open_audio_out() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {};
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  // The device's own block: a power of two, which every SDL driver keeps as asked. (Letting the
  // driver pick another size overruns SDL 2.26's work buffer in its dummy driver.) Buffers
  // queued below are 384 frames whatever the block is.
  want.samples = 512;
  want.callback = nullptr;
  SDL_AudioSpec have{};
  // Rate, format, channels and block are fixed: SDL converts when the hardware differs.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return {};
  }
  SDL_PauseAudioDevice(id, 0);
  return AudioOut{id};
}

std::size_t queued_audio_frames(AudioOut out) {
  if (out.device == 0) return 0;
  return SDL_GetQueuedAudioSize(out.device) / (2 * sizeof(std::int16_t));
}

bool queue_audio_frames(AudioOut out, std::span<const std::int16_t> samples) {
  if (out.device == 0) return false;
  return SDL_QueueAudio(out.device, samples.data(),
                        static_cast<Uint32>(samples.size_bytes())) == 0;
}

void close_audio_out(AudioOut out) {
  if (out.device == 0) return;
  SDL_CloseAudioDevice(out.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace kavix
