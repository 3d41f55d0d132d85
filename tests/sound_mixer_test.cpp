#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdlib>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include "sound/sound_bank.h"
#include "sound/voice_mixer.h"

using namespace kavix;

namespace {

// A bank whose every set holds the one given clip, so the numbers in a test are its own.
SoundBank bank_of(const Clip& clip) {
  SoundBank bank;
  for (auto& set : bank.sets) set = {clip};
  return bank;
}

Voice voice(float rate, float gain, float pan = 0, std::int32_t delay = 0,
            SoundId sound = SoundId::Knock) {
  return Voice{.variant = 0, .pos = 0, .rate = rate, .gain = gain, .pan = pan, .delay = delay,
               .sound = sound};
}

using Buffer = std::array<std::int16_t, kBufferSamples>;

// Mixes whole buffers until the voices are gone (or `max_buffers`), returning the stream.
std::vector<std::int16_t> play_out(std::vector<Voice> active, const SoundBank& bank, float volume,
                                   std::size_t* buffers_used = nullptr,
                                   std::size_t max_buffers = 200) {
  std::vector<std::int16_t> stream;
  Buffer buf;
  std::size_t n = 0;
  while (!active.empty() && n < max_buffers) {
    mix_output_buffer(active, bank, volume, buf);
    stream.insert(stream.end(), buf.begin(), buf.end());
    ++n;
  }
  if (buffers_used) *buffers_used = n;
  return stream;
}

std::size_t first_sounding_frame(const std::vector<std::int16_t>& s, int channel) {
  for (std::size_t f = 0; 2 * f < s.size(); ++f) {
    if (s[2 * f + channel] != 0) return f;
  }
  return std::numeric_limits<std::size_t>::max();
}

int peak(const std::vector<std::int16_t>& s) {
  int top = 0;
  for (std::int16_t v : s) top = std::max(top, std::abs(static_cast<int>(v)));
  return top;
}

}  // namespace

TEST(SoundMixer, StoredPeakComesOutThroughTheSoftLimit) {
  // One voice at rate 1 and gain 1 on a stored clip peaking at 29,163:
  // tanh(0.88998 x volume x 0.9) x 30,000, truncated.
  struct Case { float volume; int want; };
  for (const Case c : {Case{1.0f, 19937}, Case{0.8f, 16963}, Case{0.0f, 0}}) {
    EXPECT_EQ(peak(play_out({voice(1, 1)}, sound_bank(), c.volume)), c.want) << c.volume;
  }
}

TEST(SoundMixer, InterpolatesGainsAndPans) {
  // Rate 0.5 reads halfway between samples; pan 0.5 keeps the right side whole and halves the
  // left; the voice ends when the next read would need the sample past the end.
  const SoundBank bank = bank_of({0.0f, 0.4f, 0.2f, 0.0f});
  std::vector<Voice> active = {voice(0.5f, 1.0f, 0.5f)};
  Buffer buf;
  mix_output_buffer(active, bank, 1.0f, buf);
  const int right[] = {0, 5342, 10356, 7908, 5342, 2692, 0, 0};  // tanh(x * 0.9) * 30000
  const int left[] = {0, 2692, 5342, 4025, 2692, 1349, 0, 0};
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(buf[2 * f + 1], right[f]) << "frame " << f;
    EXPECT_EQ(buf[2 * f], left[f]) << "frame " << f;
  }
  EXPECT_TRUE(active.empty());
}

TEST(SoundMixer, VoicesOfOneBatchStartOnTheSameFrame) {
  // One voice heard only left, one only right, one in the middle: both sides start sounding on
  // the same frame and carry the same level.
  const SoundBank bank = bank_of({0.0f, 0.5f, 0.5f, 0.5f, 0.0f});
  std::vector<Voice> active;
  take_batch(active, std::vector<Voice>{voice(1, 1, -1), voice(1, 1, 1), voice(1, 1)});
  const auto stream = play_out(active, bank, 1.0f);
  EXPECT_EQ(first_sounding_frame(stream, 0), 1u);
  EXPECT_EQ(first_sounding_frame(stream, 1), 1u);
  for (std::size_t f = 0; 2 * f < stream.size(); ++f) EXPECT_EQ(stream[2 * f], stream[2 * f + 1]);
}

TEST(SoundMixer, DelayedVoiceStartsOnItsFrameAndEndsOnTime) {
  // A delay of 6720 frames is 140 ms: 17.5 buffers. The voice then sounds for 4 frames and is
  // removed at the end of the buffer it finished in, whatever the volume.
  const SoundBank bank = bank_of({0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
  for (const float volume : {1.0f, 0.0f}) {
    std::size_t buffers = 0;
    const auto stream = play_out({voice(1, 1, 0, 6720)}, bank, volume, &buffers);
    EXPECT_EQ(buffers, 18u) << volume;  // frames 6720..6723 lie in buffer 17 (0-based)
    if (volume > 0) {
      EXPECT_EQ(first_sounding_frame(stream, 0), 6720u);
      for (std::size_t f = 6720; f < 6724; ++f) EXPECT_NE(stream[2 * f], 0) << f;
      EXPECT_EQ(stream[2 * 6724], 0);
    } else {
      EXPECT_EQ(peak(stream), 0);
    }
  }
}

TEST(SoundMixer, KeepsTheNewest48Voices) {
  struct Case { std::size_t active; std::size_t batch; std::uint64_t first_kept; };
  const Case cases[] = {
      {0, 60, 12},   // one batch of 60: its last 48
      {10, 45, 7},   // 55 in all: the 7 oldest go
      {0, 48, 0},    // exactly 48: all stay
  };
  for (const Case& c : cases) {
    std::vector<Voice> active;
    std::vector<Voice> batch;
    for (std::uint64_t i = 0; i < c.active + c.batch; ++i) {
      Voice v = voice(1, 1);
      v.variant = i;
      (i < c.active ? active : batch).push_back(v);
    }
    take_batch(active, batch);
    ASSERT_EQ(active.size(), std::min<std::size_t>(48, c.active + c.batch));
    for (std::size_t i = 0; i < active.size(); ++i) EXPECT_EQ(active[i].variant, c.first_kept + i);
  }
}

TEST(SoundMixer, LeavesOutVoicesThatCannotPlay) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Voice bad_set = voice(1, 1);
  bad_set.sound = static_cast<SoundId>(12);
  Voice bad_pos = voice(1, 1);
  bad_pos.pos = nan;
  std::vector<Voice> active;
  take_batch(active, std::vector<Voice>{bad_set, bad_pos, voice(inf, 1), voice(1, nan),
                                        voice(1, 1, nan), voice(2, 1)});
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0].rate, 2.0f);
}

TEST(SoundMixer, ThirtyLoudVoicesInPhaseStayWithinTheLimit) {
  std::vector<Voice> active(30, voice(1, 4, 0, 0, SoundId::NewBest));
  const auto stream = play_out(active, sound_bank(), 1.0f);
  EXPECT_LE(peak(stream), 30000);
  EXPECT_GE(peak(stream), 29000);
}

TEST(SoundMixer, SilenceWithoutVoices) {
  std::vector<Voice> active;
  Buffer buf;
  buf.fill(123);
  mix_output_buffer(active, sound_bank(), 1.0f, buf);
  EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](std::int16_t s) { return s == 0; }));
}

namespace {

// The mixing rule written out literally: frame by frame, voice by voice, then the removal.
void mix_by_the_rule(std::vector<Voice>& active, const SoundBank& bank, float volume,
                     std::span<std::int16_t, kBufferSamples> out) {
  for (std::size_t f = 0; f < kBufferFrames; ++f) {
    float l = 0;
    float r = 0;
    for (Voice& v : active) {
      if (v.delay > 0) {
        --v.delay;
        continue;
      }
      const Clip& clip = clip_for(bank, v.sound, v.variant);
      const std::size_t i = v.pos < 0 ? 0 : static_cast<std::size_t>(v.pos);
      float s = 0;
      if (i + 1 < clip.size()) {
        s = ((clip[i + 1] - clip[i]) * (v.pos - static_cast<float>(i)) + clip[i]) * v.gain;
        v.pos += v.rate;
      }
      l += s * (1 - std::max(v.pan, 0.0f));
      r += s * (1 + std::min(v.pan, 0.0f));
    }
    const auto limit = [volume](float sum) {
      const float x = std::tanh(sum * volume * 0.9f) * 30000.0f;
      return static_cast<std::int16_t>(std::clamp(x, -32768.0f, 32767.0f));
    };
    out[2 * f] = limit(l);
    out[2 * f + 1] = limit(r);
  }
  std::erase_if(active, [&bank](const Voice& v) {
    const std::size_t i = v.pos < 0 ? 0 : static_cast<std::size_t>(v.pos);
    return !(i + 1 < clip_for(bank, v.sound, v.variant).size());
  });
}

}  // namespace

TEST(SoundMixer, MatchesTheFrameByFrameRuleToTheBit) {
  // Random crowds of voices over the real clips: delays across buffer edges, fractional and
  // negative rates and positions, voices that start past their clip's end (some running
  // backwards), centred-only crowds and panned ones, batches arriving between buffers.
  for (std::uint32_t seed = 1; seed <= 24; ++seed) {
    std::mt19937 rng(seed);
    const bool centred = seed % 2 == 0;
    auto uniform = [&rng](float lo, float hi) {
      return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    auto random_voice = [&] {
      Voice v;
      v.sound = static_cast<SoundId>(rng() % kSoundSetCount);
      v.variant = rng() % 7;
      v.pos = rng() % 8 == 0 ? uniform(-3, 30000) : (rng() % 2 ? 0.0f : uniform(-2, 300));
      v.rate = rng() % 10 == 0 ? uniform(-1, 0) : uniform(0.2f, 2.5f);
      v.gain = uniform(0, 2);
      v.pan = centred ? 0.0f : uniform(-1, 1);
      v.delay = rng() % 3 == 0 ? static_cast<std::int32_t>(rng() % 2000) - 100 : 0;
      if (rng() % 12 == 0) {  // just past its end, running backwards: it must stay silent
        v.pos = static_cast<float>(clip_for(sound_bank(), v.sound, v.variant).size()) - 1 +
                uniform(0, 40);
        v.rate = uniform(-1, -0.1f);
      }
      return v;
    };
    std::vector<Voice> fast;
    std::vector<Voice> rule;
    Buffer got;
    Buffer want;
    for (int buffer = 0; buffer < 40; ++buffer) {
      if (buffer % 5 == 0) {
        std::vector<Voice> batch(rng() % 40);
        for (Voice& v : batch) v = random_voice();
        take_batch(fast, batch);
        take_batch(rule, batch);
      }
      const float volume = uniform(0, 1);
      mix_output_buffer(fast, sound_bank(), volume, got);
      mix_by_the_rule(rule, sound_bank(), volume, want);
      ASSERT_EQ(got, want) << "seed " << seed << " buffer " << buffer;
      ASSERT_EQ(fast.size(), rule.size()) << "seed " << seed << " buffer " << buffer;
      for (std::size_t i = 0; i < fast.size(); ++i) {
        ASSERT_EQ(fast[i].pos, rule[i].pos) << "seed " << seed << " voice " << i;
        ASSERT_EQ(fast[i].delay, rule[i].delay) << "seed " << seed << " voice " << i;
      }
    }
  }
}
