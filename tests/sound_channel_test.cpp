#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "sound/voice_channel.h"

using namespace kavix;

namespace {

// A batch of `n` voices whose variants count up from `first`.
std::vector<Voice> batch_from(std::uint64_t first, std::size_t n = 1) {
  std::vector<Voice> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i].variant = first + i;
  return b;
}

}  // namespace

TEST(SoundChannel, FullChannelDropsInsteadOfGrowing) {
  // The device has stalled: nobody drains. Sends succeed until the 64 slots are taken, then
  // drop at once; a drained slot takes a send again. Batches come out in order.
  auto ch = std::make_unique<VoiceChannel>();
  for (std::uint64_t i = 0; i < VoiceChannel::kSlots; ++i) ASSERT_TRUE(ch->try_send(batch_from(i)));
  EXPECT_FALSE(ch->try_send(batch_from(999)));
  EXPECT_FALSE(ch->try_send(batch_from(999)));

  VoiceBatch out;
  ASSERT_EQ(ch->try_receive(out), ReceiveResult::Batch);
  EXPECT_EQ(out.voices[0].variant, 0u);
  EXPECT_TRUE(ch->try_send(batch_from(64)));
  EXPECT_FALSE(ch->try_send(batch_from(999)));
  for (std::uint64_t i = 1; i <= 64; ++i) {
    ASSERT_EQ(ch->try_receive(out), ReceiveResult::Batch);
    EXPECT_EQ(out.voices[0].variant, i);
  }
  EXPECT_EQ(ch->try_receive(out), ReceiveResult::Empty);
}

TEST(SoundChannel, LongBatchKeepsItsLast48) {
  auto ch = std::make_unique<VoiceChannel>();
  ASSERT_TRUE(ch->try_send(batch_from(0, 60)));
  ASSERT_TRUE(ch->try_send({}));  // an empty batch queues nothing
  VoiceBatch out;
  ASSERT_EQ(ch->try_receive(out), ReceiveResult::Batch);
  ASSERT_EQ(out.count, 48u);
  EXPECT_EQ(out.voices[0].variant, 12u);
  EXPECT_EQ(out.voices[47].variant, 59u);
  EXPECT_EQ(ch->try_receive(out), ReceiveResult::Empty);
}

TEST(SoundChannel, ClosingEitherEnd) {
  auto ch = std::make_unique<VoiceChannel>();
  ASSERT_TRUE(ch->try_send(batch_from(7)));
  ch->close_senders();
  VoiceBatch out;
  EXPECT_EQ(ch->try_receive(out), ReceiveResult::Batch);  // what was sent still arrives
  EXPECT_EQ(ch->try_receive(out), ReceiveResult::Closed);

  auto gone = std::make_unique<VoiceChannel>();
  gone->close_receiver();  // the audio thread has ended: sends fail at once
  EXPECT_FALSE(gone->try_send(batch_from(1)));
}

TEST(SoundChannel, ManySendersOneReceiver) {
  // Four threads send 2,000 batches each while the receiver drains; every batch arrives whole,
  // each sender's batches in their order, and sent = received + dropped.
  auto ch = std::make_unique<VoiceChannel>();
  constexpr int kSenders = 4;
  constexpr std::uint64_t kEach = 2000;
  std::atomic<int> dropped{0};
  std::atomic<int> running{kSenders};
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s) {
    senders.emplace_back([&, s] {
      for (std::uint64_t i = 0; i < kEach; ++i) {
        const std::size_t n = 1 + i % 3;
        std::vector<Voice> b(n);
        for (auto& v : b) v.variant = (static_cast<std::uint64_t>(s) << 32) | i;
        if (!ch->try_send(b)) dropped.fetch_add(1);
      }
      running.fetch_sub(1);
    });
  }
  std::uint64_t next[kSenders] = {};
  int received = 0;
  VoiceBatch out;
  for (;;) {
    const bool done = running.load() == 0;
    const ReceiveResult r = ch->try_receive(out);
    if (r == ReceiveResult::Batch) {
      ++received;
      const auto s = static_cast<int>(out.voices[0].variant >> 32);
      const std::uint64_t i = out.voices[0].variant & 0xffffffffu;
      ASSERT_EQ(out.count, 1 + i % 3);
      for (std::uint32_t k = 0; k < out.count; ++k) ASSERT_EQ(out.voices[k].variant, out.voices[0].variant);
      ASSERT_GE(i, next[s]);
      next[s] = i + 1;
    } else if (done) {
      break;
    }
  }
  for (auto& t : senders) t.join();
  EXPECT_EQ(received + dropped.load(), static_cast<int>(kSenders * kEach));
  EXPECT_GT(received, 0);
}
