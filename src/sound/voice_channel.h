#pragma once
// The voice channel: a bounded queue of voice batches from any number of senders to the audio
// thread.
//
// A send copies the batch into a free slot and never waits: when all 64 slots are taken (the
// output device has stalled and the audio thread no longer drains), or the audio thread has
// ended, the batch is dropped. Memory is fixed when the channel is made and never grows. The one
// receiver takes batches in the order their sends completed.
//
// Thread ownership:
//   try_send          any thread
//   try_receive       the receiving thread only (one at a time)
//   close_senders     the owner of the sending side, once it will send no more
//   close_receiver    the receiving thread, when it ends
//
// A batch longer than 48 voices keeps its last 48: the mixer would drop the others at once.
// This module knows nothing of clips, mixing or devices.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sound/voice.h"
#include "sound/voice_mixer.h"

namespace kavix {

struct VoiceBatch {
  std::array<Voice, kMaxVoices> voices;  // the first `count` are the batch, in order
  std::uint32_t count = 0;               // 0..48
};

enum class ReceiveResult {
  Batch,   // a batch was taken
  Empty,   // nothing waiting; senders may send more
  Closed,  // nothing waiting and the senders have closed: the receiver should end
};

class VoiceChannel {
 public:
  static constexpr std::size_t kSlots = 64;  // batches waiting at most

  VoiceChannel();
  VoiceChannel(const VoiceChannel&) = delete;
  VoiceChannel& operator=(const VoiceChannel&) = delete;

  // Queues a copy of the batch. False when it was dropped: channel full or receiver gone.
  // An empty batch queues nothing and counts as sent.
  bool try_send(std::span<const Voice> batch);

  // Takes the oldest waiting batch into `out`.
  ReceiveResult try_receive(VoiceBatch& out);

  void close_senders();
  void close_receiver();
  bool receiver_closed() const;

 private:
  struct Slot {
    std::atomic<std::size_t> sequence;  // ticket that may use the slot next: t to write, t + 1 to read
    VoiceBatch batch;
  };
  std::array<Slot, kSlots> slots_;
  std::atomic<std::size_t> send_at_{0};     // next ticket for senders
  std::size_t receive_at_ = 0;              // receiver only
  std::atomic<bool> senders_closed_{false};
  std::atomic<bool> receiver_closed_{false};
};

}  // namespace kavix
