// The voice mixer.
//
// How the frame-by-frame rule is computed, for speed and to the same bits:
//   1. Voices are taken four at a time. Their positions over the block are worked out first,
//      side by side: each is a chain of additions (pos, pos + rate, ...) from the frame its
//      delay ends, and four chains advance together instead of one after another.
//   2. Each voice then adds its samples into the block's sums, four frames per step, from that
//      frame up to the first position at or past its clip's last sample, where its position
//      stops, as the rule says. Voices are added in list order, so every frame's sums receive
//      the same additions in the same order as adding voice by voice within each frame.
//   3. When every voice is centred, both channels' sums are equal: the right side is a copy.
#include "sound/voice_mixer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/numbers.h"

namespace kavix {
namespace {

constexpr std::size_t kGroup = 4;                     // voices whose positions advance together
constexpr std::size_t kTrackLen = kBufferFrames + 4;  // a block and one more, in steps of four

using Lanes = float __attribute__((vector_size(16)));               // four frames, or four voices
using LaneIndex = std::int32_t __attribute__((vector_size(16)));    // whole parts; shuffle masks
using LaneOffset = std::uint32_t __attribute__((vector_size(16)));  // clip indices, never negative
using Pair = float __attribute__((vector_size(8)));                 // two neighbouring samples

// The position a voice must stay below to produce a sample: the whole part of the position
// (a negative one counts as 0) + 1 must be below the clip's length. Clips shorter than two
// samples never sound.
float sounding_limit(std::size_t len) {
  return len >= 2 ? static_cast<float>(len - 1) : -std::numeric_limits<float>::infinity();
}

bool is_playable(const Voice& v) {
  return static_cast<std::size_t>(v.sound) < kSoundSetCount && std::isfinite(v.pos) &&
         std::isfinite(v.rate) && std::isfinite(v.gain) && std::isfinite(v.pan);
}

std::int16_t limit_sample(float sum, float volume) {
  return saturate_cast<std::int16_t>(std::tanh(sum * volume * 0.9f) * 30000.0f);
}

Lanes load_lanes(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void store_lanes(float* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

// Two neighbouring samples.
Pair load_pair(const float* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// How many of a voice's positions track[0], track[1], ... (`count` at most) lie below `limit`
// before the first one that does not: the frames it sounds. A track is monotonic (one rate
// added again and again): one that starts at or past the limit never sounds; otherwise the
// positions below the limit come first and are found by halving (a falling track has only
// such positions).
std::size_t count_sounding(const float* track, std::size_t count, float limit) {
  if (count == 0 || !(track[0] < limit)) return 0;
  const float* end =
      std::partition_point(track, track + count, [limit](float p) { return p < limit; });
  return static_cast<std::size_t>(end - track);
}

// Adds `count` frames of one voice into the sums, at the positions track[0..count), all of
// which can sound. Without `Stereo` the voice is centred and only the left sums are kept.
template <bool Stereo>
void add_voice(const Voice& v, const Clip& clip, const float* track, std::size_t count,
               float* left, float* right) {
  const float* c = clip.data();
  const float lf = 1.0f - std::fmax(v.pan, 0.0f);
  const float rf = 1.0f + std::fmin(v.pan, 0.0f);
  const float gain = v.gain;
  std::size_t f = 0;
  for (; f + kGroup <= count; f += kGroup) {
    const Lanes pos = load_lanes(track + f);
    const Lanes zero{};
    const LaneIndex whole = __builtin_convertvector(pos > zero ? pos : zero, LaneIndex);
    const Lanes frac = pos - __builtin_convertvector(whole, Lanes);
    const auto at = std::bit_cast<LaneOffset>(whole);
    // Each frame's two neighbouring samples in one load, then sorted into here and next.
    const Lanes p01 =
        __builtin_shufflevector(load_pair(c + at[0]), load_pair(c + at[1]), 0, 2, 1, 3);
    const Lanes p23 =
        __builtin_shufflevector(load_pair(c + at[2]), load_pair(c + at[3]), 0, 2, 1, 3);
    const Lanes here = __builtin_shuffle(p01, p23, LaneIndex{0, 1, 4, 5});
    const Lanes next = __builtin_shuffle(p01, p23, LaneIndex{2, 3, 6, 7});
    const Lanes s = ((next - here) * frac + here) * gain;
    if constexpr (Stereo) {
      store_lanes(left + f, load_lanes(left + f) + s * lf);
      store_lanes(right + f, load_lanes(right + f) + s * rf);
    } else {
      store_lanes(left + f, load_lanes(left + f) + s);
    }
  }
  for (; f < count; ++f) {
    const float pos = track[f];
    const auto i = pos > 0.0f ? static_cast<std::int32_t>(pos) : 0;
    const float s = ((c[i + 1] - c[i]) * (pos - static_cast<float>(i)) + c[i]) * gain;
    if constexpr (Stereo) {
      left[f] += s * lf;
      right[f] += s * rf;
    } else {
      left[f] += s;
    }
  }
}

// Mixes up to four voices' next `frames` frames into the sums and advances them. Per frame and
// voice: a voice in its delay counts it down and adds nothing; a voice that can sound adds its
// interpolated sample and moves on by its rate; any other adds nothing and stays.
void mix_group(std::span<Voice> voices, const SoundBank& bank, float* left, float* right,
               std::size_t frames) {
  assert(voices.size() <= kGroup && frames <= kBufferFrames && "one block of one group");
  alignas(16) float track[kGroup][kTrackLen];
  std::size_t start[kGroup];
  float pos[kGroup];
  float rate[kGroup];
  for (std::size_t j = 0; j < kGroup; ++j) {
    start[j] = frames;
    pos[j] = 0.0f;
    rate[j] = 0.0f;
    if (j >= voices.size()) continue;
    Voice& v = voices[j];
    const auto wait = v.delay > 0 ? std::min(static_cast<std::size_t>(v.delay), frames) : 0;
    v.delay -= static_cast<std::int32_t>(wait);
    start[j] = wait;
    pos[j] = v.pos;
    rate[j] = v.rate;
  }
  // track[j][k] is voice j's position k frames after its delay ended, for every frame of the
  // block and one past it. Four steps of the four chains at a time, turned into rows.
  const std::size_t steps = frames - *std::min_element(start, start + kGroup) + 1;
  const Lanes r = {rate[0], rate[1], rate[2], rate[3]};
  Lanes p = {pos[0], pos[1], pos[2], pos[3]};
  for (std::size_t k = 0; k < steps; k += kGroup) {
    const Lanes a = p;
    const Lanes b = a + r;
    const Lanes c = b + r;
    const Lanes d = c + r;
    p = d + r;
    const Lanes ab_lo = __builtin_shuffle(a, b, LaneIndex{0, 4, 1, 5});
    const Lanes ab_hi = __builtin_shuffle(a, b, LaneIndex{2, 6, 3, 7});
    const Lanes cd_lo = __builtin_shuffle(c, d, LaneIndex{0, 4, 1, 5});
    const Lanes cd_hi = __builtin_shuffle(c, d, LaneIndex{2, 6, 3, 7});
    store_lanes(track[0] + k, __builtin_shuffle(ab_lo, cd_lo, LaneIndex{0, 1, 4, 5}));
    store_lanes(track[1] + k, __builtin_shuffle(ab_lo, cd_lo, LaneIndex{2, 3, 6, 7}));
    store_lanes(track[2] + k, __builtin_shuffle(ab_hi, cd_hi, LaneIndex{0, 1, 4, 5}));
    store_lanes(track[3] + k, __builtin_shuffle(ab_hi, cd_hi, LaneIndex{2, 3, 6, 7}));
  }
  for (std::size_t j = 0; j < voices.size(); ++j) {
    Voice& v = voices[j];
    const Clip& clip = clip_for(bank, v.sound, v.variant);
    const float limit = sounding_limit(clip.size());
    const std::size_t n = count_sounding(track[j], frames - start[j], limit);
    if (right) {
      add_voice<true>(v, clip, track[j], n, left + start[j], right + start[j]);
    } else {
      add_voice<false>(v, clip, track[j], n, left + start[j], nullptr);
    }
    v.pos = track[j][n];  // where it stopped, or its position after the block
  }
}

}  // namespace

void take_batch(std::vector<Voice>& active, std::span<const Voice> batch) {
  for (const Voice& v : batch) {
    if (is_playable(v)) active.push_back(v);
  }
  if (active.size() > kMaxVoices) {
    active.erase(active.begin(), active.end() - static_cast<std::ptrdiff_t>(kMaxVoices));
  }
}

void mix_frames(std::vector<Voice>& active, const SoundBank& bank, float volume,
                std::span<std::int16_t> out) {
  assert(out.size() % 2 == 0 && "output holds whole stereo frames");
  if (active.empty()) {
    std::fill(out.begin(), out.end(), std::int16_t{0});
    return;
  }
  const bool centred =
      std::all_of(active.begin(), active.end(), [](const Voice& v) { return v.pan == 0.0f; });
  float left[kBufferFrames];
  float right[kBufferFrames];
  const std::size_t total = out.size() / 2;
  for (std::size_t first_frame = 0; first_frame < total; first_frame += kBufferFrames) {
    const std::size_t frames = std::min(kBufferFrames, total - first_frame);
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
    for (std::size_t first = 0; first < active.size(); first += kGroup) {
      const std::size_t n = std::min(kGroup, active.size() - first);
      mix_group(std::span<Voice>(active.data() + first, n), bank, left,
                centred ? nullptr : right, frames);
    }
    std::int16_t* o = out.data() + 2 * first_frame;
    for (std::size_t f = 0; f < frames; ++f) {
      o[2 * f] = limit_sample(left[f], volume);
      o[2 * f + 1] = centred ? o[2 * f] : limit_sample(right[f], volume);
    }
  }
}

void remove_finished_voices(std::vector<Voice>& active, const SoundBank& bank) {
  std::erase_if(active, [&bank](const Voice& v) {
    return !(v.pos < sounding_limit(clip_for(bank, v.sound, v.variant).size()));
  });
}

void mix_output_buffer(std::vector<Voice>& active, const SoundBank& bank, float volume,
                       std::span<std::int16_t, kBufferSamples> out) {
  mix_frames(active, bank, volume, out);
  remove_finished_voices(active, bank);
}

}  // namespace kavix
