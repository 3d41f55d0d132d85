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
#include <array>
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

// The soft limit, tanh(y) x 30,000 truncated toward zero, y = sum x volume x 0.9. The library's
// tanh is the slow part of a buffer, and only its truncation reaches the output: so for |y| < 8 a
// double-precision tanh (a grid of 1/64 and three terms of the series from the nearest grid
// point) answers whenever its value lies more than 1/64 from a whole number, which the float tanh
// (within a few units in the last place) and its product cannot cross. Every float below 8 has
// been checked to come out as the library's; near whole numbers (one value in 200) and from 8 up
// the library answers.
constexpr float kFastTanhBelow = 8.0f;
constexpr double kTanhGrid = 64.0;  // grid points per unit of y
constexpr double kWholeMargin = 1.0 / 64.0;

// tanh at a grid point a and the coefficients of its series there: tanh(a + d) = t + d1 d +
// d2 d^2 + d3 d^3 + ..., with u = 1 - t^2: d1 = u, d2 = -t u, d3 = u (3 t^2 - 1) / 3.
struct TanhPoint {
  double t = 0, d1 = 0, d2 = 0, d3 = 0;
};
using TanhGrid = std::array<TanhPoint, 513>;

const TanhGrid& tanh_grid() {
  static const TanhGrid grid = [] {
    TanhGrid g{};
    for (std::size_t i = 0; i < g.size(); ++i) {
      const double t = std::tanh(static_cast<double>(i) / kTanhGrid);
      const double u = 1.0 - t * t;
      g[i] = {t, u, -t * u, u * (3.0 * t * t - 1.0) / 3.0};
    }
    return g;
  }();
  return grid;
}

[[gnu::always_inline]] inline std::int16_t limit_sample(float sum, float volume, const TanhGrid& grid) {
  const float y = sum * volume * 0.9f;
  if (std::fabs(y) < kFastTanhBelow) {
    const double a = std::fabs(static_cast<double>(y));
    const auto i = static_cast<std::size_t>(a * kTanhGrid + 0.5);
    const double d = a - static_cast<double>(i) / kTanhGrid;  // |d| <= 1/128
    const TanhPoint& p = grid[i];
    const double v = (p.t + d * (p.d1 + d * (p.d2 + d * p.d3))) * 30000.0;  // 0 <= v < 30,000
    const auto whole = static_cast<std::int32_t>(v);
    const double frac = v - static_cast<double>(whole);
    if (frac < 1.0 - kWholeMargin && (frac > kWholeMargin || whole == 0))
      return static_cast<std::int16_t>(y < 0.0f ? -whole : whole);
  }
  return saturate_cast<std::int16_t>(std::tanh(y) * 30000.0f);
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

// One voice as its frames are added: its clip, its positions (track[k] at frame first + k of the
// sums), and its gain and the two sides' shares.
struct VoiceFrames {
  const float* clip = nullptr;
  const float* track = nullptr;
  std::size_t first = 0;
  float gain = 0;
  float lf = 0;  // left share: 1 - max(pan, 0)
  float rf = 0;  // right share: 1 + min(pan, 0)
};

VoiceFrames voice_frames(const Voice& v, const Clip& clip, const float* track, std::size_t first) {
  return {clip.data(), track, first, v.gain, 1.0f - std::fmax(v.pan, 0.0f), 1.0f + std::fmin(v.pan, 0.0f)};
}

// The voice's samples of frames f .. f + 3, all of which can sound. With `Forward` every position
// is at or above 0, so each whole part is the position's own truncation and is taken straight
// from it.
template <bool Forward>
[[gnu::always_inline]] inline Lanes four_samples(const VoiceFrames& v, std::size_t f) {
  const float* c = v.clip;
  const float* track = v.track + (f - v.first);
  const Lanes pos = load_lanes(track);
  const Lanes zero{};
  const LaneIndex whole = __builtin_convertvector(Forward ? pos : (pos > zero ? pos : zero), LaneIndex);
  const Lanes frac = pos - __builtin_convertvector(whole, Lanes);
  std::ptrdiff_t at[kGroup];
  if constexpr (Forward) {
    for (std::size_t j = 0; j < kGroup; ++j) at[j] = static_cast<std::ptrdiff_t>(track[j]);
  } else {
    const auto offsets = std::bit_cast<LaneOffset>(whole);
    for (std::size_t j = 0; j < kGroup; ++j) at[j] = offsets[j];
  }
  // Each frame's two neighbouring samples in one load, two frames to a register, then sorted
  // into here and next.
  const Lanes p01 = __builtin_shufflevector(load_pair(c + at[0]), load_pair(c + at[1]), 0, 1, 2, 3);
  const Lanes p23 = __builtin_shufflevector(load_pair(c + at[2]), load_pair(c + at[3]), 0, 1, 2, 3);
  const Lanes here = __builtin_shuffle(p01, p23, LaneIndex{0, 2, 4, 6});
  const Lanes next = __builtin_shuffle(p01, p23, LaneIndex{1, 3, 5, 7});
  return ((next - here) * frac + here) * v.gain;
}

// The voice's sample of frame f, which can sound.
[[gnu::always_inline]] inline float one_sample(const VoiceFrames& v, std::size_t f) {
  const float* c = v.clip;
  const float pos = v.track[f - v.first];
  const auto i = pos > 0.0f ? static_cast<std::int32_t>(pos) : 0;
  return ((c[i + 1] - c[i]) * (pos - static_cast<float>(i)) + c[i]) * v.gain;
}

// Adds frames from .. to of `count` voices into the sums (the voices' tracks start at frame 0 of
// the sums), every voice of every frame in their order, as adding the voices one after another
// does. Without `Stereo` the voices are centred and only the left sums are kept. One voice at a
// time, or all four of a group over the frames they all sound, with each block of sums loaded
// and stored once for all of them.
template <bool Stereo, bool Forward, std::size_t Count>
void add_voices(const VoiceFrames* v, std::size_t from, std::size_t to, float* left, float* right) {
  std::size_t f = from;
  for (; f + kGroup <= to; f += kGroup) {
    Lanes l = load_lanes(left + f);
    Lanes r{};
    if constexpr (Stereo) r = load_lanes(right + f);
    for (std::size_t j = 0; j < Count; ++j) {
      const Lanes s = four_samples<Forward>(v[j], f);
      if constexpr (Stereo) {
        l += s * v[j].lf;
        r += s * v[j].rf;
      } else {
        l += s;
      }
    }
    store_lanes(left + f, l);
    if constexpr (Stereo) store_lanes(right + f, r);
  }
  for (; f < to; ++f) {
    for (std::size_t j = 0; j < Count; ++j) {
      const float s = one_sample(v[j], f);
      if constexpr (Stereo) {
        left[f] += s * v[j].lf;
        right[f] += s * v[j].rf;
      } else {
        left[f] += s;
      }
    }
  }
}

// A track is monotonic (one rate added again and again): when both its ends are at or above 0,
// so is every position.
bool is_forward(const float* track, std::size_t count) {
  return count == 0 || (track[0] >= 0.0f && track[count - 1] >= 0.0f);
}

// Adds frames from .. to of one voice.
template <bool Stereo>
void add_voice(const VoiceFrames& v, bool forward, std::size_t from, std::size_t to, float* left, float* right) {
  if (from >= to) return;
  if (forward) add_voices<Stereo, true, 1>(&v, from, to, left, right);
  else add_voices<Stereo, false, 1>(&v, from, to, left, right);
}

// Adds the sounding frames of a group's voices: voice j sounds frames start[j] .. start[j] +
// sounding[j] of the sums. Frames where all four sound, forward, are added four voices at once;
// the frames before and after them voice by voice. Either way each frame receives its voices in
// their order.
template <bool Stereo>
void add_group(const VoiceFrames (&v)[kGroup], std::size_t count, const std::size_t* start, const std::size_t* sounding,
               float* left, float* right) {
  bool forward[kGroup];
  std::size_t from = 0, to = kBufferFrames;
  for (std::size_t j = 0; j < count; ++j) {
    forward[j] = is_forward(v[j].track, sounding[j]);
    from = std::max(from, start[j]);
    to = std::min(to, start[j] + sounding[j]);
  }
  const bool together = count == kGroup && std::all_of(forward, forward + kGroup, [](bool b) { return b; }) &&
                        to >= from + 2 * kGroup;
  if (!together) from = to = 0;
  for (std::size_t j = 0; j < count; ++j) {
    add_voice<Stereo>(v[j], forward[j], start[j], std::min(from, start[j] + sounding[j]), left, right);
    add_voice<Stereo>(v[j], forward[j], std::max(to, start[j]), start[j] + sounding[j], left, right);
  }
  if (together) add_voices<Stereo, true, kGroup>(v, from, to, left, right);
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
  VoiceFrames each[kGroup];
  std::size_t sounding[kGroup];
  for (std::size_t j = 0; j < voices.size(); ++j) {
    Voice& v = voices[j];
    const Clip& clip = clip_for(bank, v.sound, v.variant);
    sounding[j] = count_sounding(track[j], frames - start[j], sounding_limit(clip.size()));
    // The track's first position is the frame the delay ends.
    each[j] = voice_frames(v, clip, track[j], start[j]);
    v.pos = track[j][sounding[j]];  // where it stopped, or its position after the block
  }
  if (right) add_group<true>(each, voices.size(), start, sounding, left, right);
  else add_group<false>(each, voices.size(), start, sounding, left, nullptr);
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
    const TanhGrid& grid = tanh_grid();
    for (std::size_t f = 0; f < frames; ++f) {
      o[2 * f] = limit_sample(left[f], volume, grid);
      o[2 * f + 1] = centred ? o[2 * f] : limit_sample(right[f], volume, grid);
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
