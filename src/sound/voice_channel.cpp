// The voice channel as a fixed ring of slots with per-slot sequence numbers.
//
// Each sender takes a ticket t from `send_at_` with a compare-and-swap, but only when the slot
// t mod 64 says it is free for ticket t (its sequence equals t); otherwise the ring is full and
// the batch is dropped. After copying, the sender sets the sequence to t + 1, which hands the
// slot to the receiver. The receiver, after copying out, sets it to t + 64, freeing it for the
// sender of the next lap. Nobody ever waits on anybody.
#include "sound/voice_channel.h"

#include <algorithm>

namespace kavix {

VoiceChannel::VoiceChannel() {
  for (std::size_t i = 0; i < kSlots; ++i) slots_[i].sequence.store(i, std::memory_order_relaxed);
}

bool VoiceChannel::try_send(std::span<const Voice> batch) {
  if (receiver_closed_.load(std::memory_order_acquire)) return false;
  if (batch.empty()) return true;
  if (batch.size() > kMaxVoices) batch = batch.last(kMaxVoices);

  std::size_t ticket = send_at_.load(std::memory_order_relaxed);
  Slot* slot = nullptr;
  for (;;) {
    slot = &slots_[ticket % kSlots];
    const std::size_t seq = slot->sequence.load(std::memory_order_acquire);
    const auto lap = static_cast<std::ptrdiff_t>(seq - ticket);
    if (lap == 0) {
      if (send_at_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_relaxed)) break;
    } else if (lap < 0) {
      return false;  // full: the receiver has not freed this slot since the last lap
    } else {
      ticket = send_at_.load(std::memory_order_relaxed);
    }
  }
  std::copy(batch.begin(), batch.end(), slot->batch.voices.begin());
  slot->batch.count = static_cast<std::uint32_t>(batch.size());
  slot->sequence.store(ticket + 1, std::memory_order_release);
  return true;
}

ReceiveResult VoiceChannel::try_receive(VoiceBatch& out) {
  // Read the flag first: a batch sent before the close is then seen below.
  const bool closed = senders_closed_.load(std::memory_order_acquire);
  Slot& slot = slots_[receive_at_ % kSlots];
  if (slot.sequence.load(std::memory_order_acquire) != receive_at_ + 1) {
    return closed ? ReceiveResult::Closed : ReceiveResult::Empty;
  }
  out.count = slot.batch.count;
  std::copy_n(slot.batch.voices.begin(), out.count, out.voices.begin());
  slot.sequence.store(receive_at_ + kSlots, std::memory_order_release);
  ++receive_at_;
  return ReceiveResult::Batch;
}

void VoiceChannel::close_senders() { senders_closed_.store(true, std::memory_order_release); }

void VoiceChannel::close_receiver() { receiver_closed_.store(true, std::memory_order_release); }

bool VoiceChannel::receiver_closed() const {
  return receiver_closed_.load(std::memory_order_acquire);
}

}  // namespace kavix
