// The audio thread and the process-wide voice sender.
#include "sound/audio_thread.h"

#include <pthread.h>

#include <array>
#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/audio_out.h"
#include "sound/sound_bank.h"
#include "sound/sound_controls.h"
#include "sound/voice_mixer.h"

namespace kavix {
namespace {

// Frames waiting in the wave output below which the thread mixes another buffer: three buffers,
// with a fourth playing in the device.
constexpr std::size_t kFramesAhead = 3 * kBufferFrames;

// Takes every waiting batch into the active list. False when the senders have closed and
// nothing waits any more.
bool drain_channel(VoiceChannel& channel, VoiceBatch& batch, std::vector<Voice>& active) {
  for (;;) {
    switch (channel.try_receive(batch)) {
      case ReceiveResult::Batch:
        take_batch(active, std::span<const Voice>(batch.voices.data(), batch.count));
        break;
      case ReceiveResult::Empty:
        return true;
      case ReceiveResult::Closed:
        return false;
    }
  }
}

// Runs once, on the first start request: the channel the thread drains, or none when the
// thread cannot run. The channel is never freed; the detached thread uses it until the process
// ends.
VoiceChannel* start_voice_sender() {
  (void)sound_bank();
  if (!load_audio_driver()) return nullptr;
  auto* channel = new VoiceChannel();
  try {
    std::thread thread([channel] {
      pthread_setname_np(pthread_self(), "kavix-audio");
      audio_thread_main(*channel);
    });
    thread.detach();
  } catch (const std::system_error&) {
    delete channel;
    return nullptr;
  }
  return channel;
}

VoiceChannel* voice_sender() {
  static VoiceChannel* const channel = start_voice_sender();
  return channel;
}

}  // namespace

void start_audio_thread() { (void)voice_sender(); }

void send_voices(std::span<const Voice> batch) {
  if (!sound_on()) return;
  if (VoiceChannel* channel = voice_sender()) (void)channel->try_send(batch);
}

void audio_thread_main(VoiceChannel& channel) {
  const SoundBank& bank = sound_bank();
  const AudioOut out = open_audio_out();
  if (out.device == 0) {
    channel.close_receiver();
    return;
  }
  std::vector<Voice> active;
  active.reserve(2 * kMaxVoices);
  std::array<std::int16_t, kBufferSamples> buffer{};
  VoiceBatch batch;
  for (;;) {
    bool filled = false;
    while (queued_audio_frames(out) < kFramesAhead) {
      if (!drain_channel(channel, batch, active)) {
        channel.close_receiver();
        close_audio_out(out);
        return;
      }
      mix_output_buffer(active, bank, master_volume(), buffer);
      if (!queue_audio_frames(out, buffer)) break;
      filled = true;
    }
    if (!filled) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace kavix
