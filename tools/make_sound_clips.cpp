// make_sound_clips: writes the C++ source that carries Kavix's twenty-one sound clips.
//
// Usage: make_sound_clips <out.cpp>
//
// Every clip is computed here from a small recipe of decaying partials, pitch sweeps and
// filtered noise, then shaped so that it starts and ends on the sample 0 and peaks at a
// magnitude of exactly 29,163 (about 0.89 of full scale). The output is one byte array per
// clip (signed 16-bit little-endian mono PCM at 48 kHz) and the table `stored_clip_sets`
// declared in src/sound/stored_clips.h, indexed by sound id with the variants in order.
//
// The build runs this once; the program never synthesises anything at run time. The recipes
// use only double arithmetic and a fixed-seed noise source, so a given toolchain always writes
// the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr double kTau = 6.283185307179586;
constexpr double kPeak = 29163.0;

// ---------------------------------------------------------------------------------------------
// [SECTION] building blocks
// ---------------------------------------------------------------------------------------------

// Deterministic white noise in [-1, 1): xorshift32 with a per-clip seed.
struct Noise {
  std::uint32_t state;
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

// Exponential decay with time constant tau seconds.
double decay(double t, double tau) { return std::exp(-t / tau); }

// A raised-cosine rise from 0 to 1 over `len` seconds: exactly 0 at t = 0.
double rise(double t, double len) {
  if (t >= len) return 1.0;
  const double s = std::sin(0.25 * kTau * t / len);
  return s * s;
}

// One struck partial starting at `start` seconds: frequency f, amplitude a, decay tau.
double partial(double t, double start, double f, double a, double tau) {
  if (t < start) return 0.0;
  const double u = t - start;
  return a * rise(u, 0.0015) * decay(u, tau) * std::sin(kTau * f * u);
}

// A sine whose frequency glides exponentially from f0 to f1 with time constant glide seconds;
// the phase is the closed-form integral of the frequency.
double swept_sine(double t, double f0, double f1, double glide) {
  const double phase = f1 * t + (f0 - f1) * glide * (1.0 - std::exp(-t / glide));
  return std::sin(kTau * phase);
}

// A bell-like note: a fundamental with two softer, faster-dying overtones.
double bell(double t, double start, double f, double a, double tau) {
  return partial(t, start, f, a, tau) + partial(t, start, 2.0 * f, 0.28 * a, 0.55 * tau) +
         partial(t, start, 3.01 * f, 0.09 * a, 0.35 * tau);
}

using Recipe = std::function<double(double t, Noise& noise)>;

// Renders `len` samples of the recipe, fades the last 2 ms to exactly 0, forces the first
// sample to 0 and scales the whole clip so that its largest magnitude is kPeak.
std::vector<std::int16_t> render(int len, std::uint32_t seed, const Recipe& recipe) {
  Noise noise{seed};
  std::vector<double> w(static_cast<std::size_t>(len));
  const int fade = std::min(96, len / 4);
  for (int n = 0; n < len; ++n) {
    double v = recipe(n / kRate, noise);
    const int left = len - 1 - n;
    if (left < fade) {
      const double s = std::sin(0.25 * kTau * left / fade);
      v *= s * s;
    }
    w[static_cast<std::size_t>(n)] = v;
  }
  w.front() = 0.0;
  w.back() = 0.0;
  double top = 0.0;
  for (double v : w) top = std::max(top, std::fabs(v));
  std::vector<std::int16_t> out(w.size());
  for (std::size_t i = 0; i < w.size(); ++i) {
    out[i] = static_cast<std::int16_t>(std::lround(w[i] / top * kPeak));
  }
  return out;
}

// One-pole low-pass state for noise colouring.
struct LowPass {
  double y = 0.0;
  double step(double x, double cutoff_hz) {
    const double k = 1.0 - std::exp(-kTau * cutoff_hz / kRate);
    y += k * (x - y);
    return y;
  }
};

// ---------------------------------------------------------------------------------------------
// [SECTION] the sets, in sound-id order
// ---------------------------------------------------------------------------------------------

// Knock: a short woody strike, a bright mode over a hollow body and a tiny noise click.
std::vector<std::int16_t> knock(int v, int len) {
  static const double kBase[5] = {1180.0, 1240.0, 1130.0, 1290.0, 1210.0};
  const double f = kBase[v];
  return render(len, 0x4b4e0000u + static_cast<std::uint32_t>(v), [f](double t, Noise& nz) {
    return partial(t, 0.0, f, 1.0, 0.010) + partial(t, 0.0, f * 2.76, 0.45, 0.005) +
           partial(t, 0.0, 190.0 + f * 0.02, 0.55, 0.016) +
           0.35 * nz.next() * rise(t, 0.0004) * decay(t, 0.0012);
  });
}

// Tick: a glassy high ping with a fifth above it.
std::vector<std::int16_t> tick(int v, int len) {
  static const double kBase[3] = {3400.0, 3900.0, 3650.0};
  const double f = kBase[v];
  return render(len, 0x54490000u + static_cast<std::uint32_t>(v), [f](double t, Noise& nz) {
    return partial(t, 0.0, f, 1.0, 0.016) + partial(t, 0.0, f * 1.5, 0.35, 0.028) +
           partial(t, 0.0, f * 0.5, 0.2, 0.04) +
           0.3 * nz.next() * rise(t, 0.0003) * decay(t, 0.0008);
  });
}

// Thud: a low body whose pitch drops as it dies, with a soft filtered knock on top.
std::vector<std::int16_t> thud(int v, int len) {
  static const double kBase[3] = {150.0, 132.0, 116.0};
  const double f = kBase[v];
  LowPass lp;
  return render(len, 0x54480000u + static_cast<std::uint32_t>(v),
                [f, lp](double t, Noise& nz) mutable {
                  const double body = rise(t, 0.002) * decay(t, 0.034) *
                                      swept_sine(t, f * 1.6, f * 0.62, 0.025);
                  const double knockish = lp.step(nz.next(), 900.0) * decay(t, 0.006);
                  return body + 1.6 * knockish;
                });
}

// Miss: a dull downward whoosh of low-passed noise over a sagging low tone.
std::vector<std::int16_t> miss(int v, int len) {
  static const double kCut[2] = {2400.0, 2000.0};
  const double cut = kCut[v];
  LowPass lp1, lp2;
  return render(len, 0x4d490000u + static_cast<std::uint32_t>(v),
                [cut, v, lp1, lp2](double t, Noise& nz) mutable {
                  const double c = cut * std::exp(-t / 0.05) + 300.0;
                  const double hiss = lp2.step(lp1.step(nz.next(), c), c);
                  const double env = rise(t, 0.012) * decay(t, 0.04);
                  const double tone = swept_sine(t, 240.0 - 20.0 * v, 140.0, 0.05);
                  return env * (3.0 * hiss + 0.35 * tone);
                });
}

// Decoy: a flat, buzzy low note (odd harmonics) that sags a little.
std::vector<std::int16_t> decoy(int len) {
  return render(len, 0x4445u, [](double t, Noise&) {
    double sum = 0.0;
    for (int k = 1; k <= 9; k += 2) sum += swept_sine(t, 205.0 * k, 185.0 * k, 0.05) / k;
    return rise(t, 0.003) * decay(t, 0.03) * sum;
  });
}

// CountIn: a clean short beep.
std::vector<std::int16_t> count_in(int len) {
  return render(len, 0x4349u, [](double t, Noise&) {
    return rise(t, 0.002) * decay(t, 0.012) *
           (std::sin(kTau * 880.0 * t) + 0.2 * std::sin(kTau * 1760.0 * t));
  });
}

// ReactCue: a bright, held beep that dies slowly, so it cuts through any other sound.
std::vector<std::int16_t> react_cue(int len) {
  return render(len, 0x5243u, [](double t, Noise&) {
    return rise(t, 0.003) * decay(t, 0.09) *
           (std::sin(kTau * 1320.0 * t) + 0.3 * std::sin(kTau * 2640.0 * t) +
            0.08 * std::sin(kTau * 3960.0 * t));
  });
}

// RunEnd: two bell notes a fifth apart, the second a moment later.
std::vector<std::int16_t> run_end(int len) {
  return render(len, 0x5245u, [](double t, Noise&) {
    return bell(t, 0.0, 659.25, 1.0, 0.08) + bell(t, 0.09, 987.77, 0.85, 0.09);
  });
}

// NewBest: a rising four-note major arpeggio of bells.
std::vector<std::int16_t> new_best(int len) {
  return render(len, 0x4e42u, [](double t, Noise&) {
    return bell(t, 0.0, 523.25, 1.0, 0.11) + bell(t, 0.07, 659.25, 0.9, 0.11) +
           bell(t, 0.14, 783.99, 0.85, 0.12) + bell(t, 0.21, 1046.5, 0.9, 0.14);
  });
}

// NewBestTail: a high sparkle that lands on the arpeggio's top.
std::vector<std::int16_t> new_best_tail(int len) {
  return render(len, 0x4e54u, [](double t, Noise&) {
    return bell(t, 0.0, 1318.5, 1.0, 0.05) + bell(t, 0.035, 1568.0, 0.7, 0.045);
  });
}

// UiTick: a 7 ms dry click.
std::vector<std::int16_t> ui_tick(int len) {
  return render(len, 0x5554u, [](double t, Noise& nz) {
    return rise(t, 0.0003) * decay(t, 0.0012) * (std::sin(kTau * 4200.0 * t) + 0.4 * nz.next());
  });
}

// UiClick: a soft rounded click with a little body.
std::vector<std::int16_t> ui_click(int len) {
  return render(len, 0x5543u, [](double t, Noise& nz) {
    return partial(t, 0.0, 2000.0, 1.0, 0.006) + partial(t, 0.0, 1200.0, 0.5, 0.01) +
           0.25 * nz.next() * rise(t, 0.0003) * decay(t, 0.0006);
  });
}

struct SetLengths {
  const char* name;
  std::vector<int> lengths;
};

// Sound ids 0..11 with their clip lengths in samples.
const std::vector<SetLengths> kSets = {
    {"knock", {2893, 2704, 2894, 2679, 2696}},
    {"tick", {5796, 4652, 5250}},
    {"thud", {5525, 6350, 6592}},
    {"miss", {6240, 6513}},
    {"decoy", {4149}},
    {"count_in", {1498}},
    {"react_cue", {14095}},
    {"run_end", {13439}},
    {"new_best", {22762}},
    {"new_best_tail", {8330}},
    {"ui_tick", {342}},
    {"ui_click", {2795}},
};

std::vector<std::int16_t> make_clip(std::size_t set, int v, int len) {
  switch (set) {
    case 0: return knock(v, len);
    case 1: return tick(v, len);
    case 2: return thud(v, len);
    case 3: return miss(v, len);
    case 4: return decoy(len);
    case 5: return count_in(len);
    case 6: return react_cue(len);
    case 7: return run_end(len);
    case 8: return new_best(len);
    case 9: return new_best_tail(len);
    case 10: return ui_tick(len);
    default: return ui_click(len);
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] output
// ---------------------------------------------------------------------------------------------

void write_bytes(std::string& out, const std::vector<std::int16_t>& clip) {
  int column = 0;
  for (std::int16_t s : clip) {
    const auto u = static_cast<std::uint16_t>(s);
    out += std::to_string(u & 0xffu);
    out += ',';
    out += std::to_string(u >> 8);
    out += ',';
    if (++column == 16) {
      out += '\n';
      column = 0;
    }
  }
  out += '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sound_clips <out.cpp>\n");
    return 2;
  }
  std::string out;
  out += "// Generated by tools/make_sound_clips.cpp at build time. Do not edit.\n";
  out += "#include \"sound/stored_clips.h\"\n\nnamespace kavix {\nnamespace {\n\n";
  std::string table;
  for (std::size_t set = 0; set < kSets.size(); ++set) {
    const SetLengths& sizes = kSets[set];
    std::string list = "const StoredClip " + std::string(sizes.name) + "_clips[] = {";
    for (std::size_t v = 0; v < sizes.lengths.size(); ++v) {
      const std::string symbol = std::string(sizes.name) + "_" + std::to_string(v);
      const auto clip = make_clip(set, static_cast<int>(v), sizes.lengths[v]);
      out += "const unsigned char " + symbol + "[] = {\n";
      write_bytes(out, clip);
      out += "};\n\n";
      list += "{" + symbol + ", sizeof " + symbol + "}, ";
    }
    out += list + "};\n\n";
    table += "    {" + std::string(sizes.name) + "_clips, " + std::to_string(sizes.lengths.size()) +
             "},\n";
  }
  out += "}  // namespace\n\nconst StoredClipSet stored_clip_sets[kSoundSetCount] = {\n";
  out += table;
  out += "};\n\n}  // namespace kavix\n";

  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << out;
  file.close();
  if (!file) {
    std::fprintf(stderr, "make_sound_clips: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
