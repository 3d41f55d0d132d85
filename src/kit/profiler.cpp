/*
 * Keeps benchmark state per thread and turns it into a text report. kit_stats_add adds to the
 * totals of one label, and bench_record_frame appends one sample per frame. write_bench_report
 * formats both through format_bench_report and writes the text in one atomic write. Both stores
 * are thread_local, so a report holds only what the calling thread recorded.
 */
#include "kit/profiler.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <system_error>

#include "base/numbers.h"
#include "platform/files.h"

namespace kavix {
namespace {

constexpr std::size_t kReportFrames = 240;  // the first line covers this many latest frames

std::string fixed3(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  // A value whose fixed form does not fit the 64-byte buffer prints as "NaN".
  return r.ec == std::errc{} ? std::string(buf, r.ptr) : std::string("NaN");
}

// Pads text with spaces up to the given width. Longer text is never cut.
std::string pad_left(std::string s, std::size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

std::string pad_right(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

}  // namespace

bool bench_enabled() {
  // A function-local static, so the environment is read on the first call only.
  static const bool on = std::getenv("KAVIX_BENCH") != nullptr;
  return on;
}

KitStats& kit_stats_tls() {
  thread_local KitStats stats;
  return stats;
}

void kit_stats_add(std::string_view label, std::uint64_t commands, double ms) {
  KitStats& stats = kit_stats_tls();
  auto it = stats.find(label);
  // The transparent comparator lets find take the string_view directly. A string is built only
  // when the label is new.
  if (it == stats.end()) it = stats.emplace(std::string(label), KitStat{}).first;
  it->second.commands += commands;
  it->second.ms += ms;
}

std::vector<BenchSample>& bench_samples() {
  thread_local std::vector<BenchSample> samples;
  return samples;
}

void bench_record_frame(double ms, std::uint64_t commands) { bench_samples().push_back(BenchSample{ms, commands}); }

std::string format_bench_report(const std::vector<BenchSample>& samples, const KitStats& stats) {
  const std::size_t n = samples.size();
  if (n == 0) return {};
  // With 100 samples all 100 count; with 1000, only the last 240.
  const std::size_t k = std::min(kReportFrames, n);
  std::vector<double> times;
  times.reserve(k);
  std::uint64_t max_shapes = 0;
  double sum = 0;
  for (std::size_t i = n - k; i < n; ++i) {
    times.push_back(samples[i].ms);
    sum += samples[i].ms;
    max_shapes = std::max(max_shapes, samples[i].commands);
  }
  std::sort(times.begin(), times.end());
  const double avg = sum / static_cast<double>(k);
  // Uses index min(k − 1, 99k/100) of the sorted times. k = 240 gives index 237 (the fourth
  // largest), k = 50 gives 49 (the largest) and k = 1 gives 0.
  const double p99 = times[std::min(k - 1, k * 99 / 100)];
  std::string out = "frames " + std::to_string(k) + " avg " + fixed3(avg) + " ms p99 " + fixed3(p99) +
                    " ms max shapes " + std::to_string(max_shapes) + "\n";
  // Label lines divide by every frame of the run, n, while the first line covers only the latest
  // k.
  const auto frames = static_cast<double>(n);
  for (const auto& [label, stat] : stats) {
    out += "  " + pad_right(label, 14) + " " + pad_left(format_f64(static_cast<double>(stat.commands) / frames), 7) +
           " shapes " + pad_left(fixed3(stat.ms / frames), 7) + " ms\n";
  }
  return out;
}

void write_bench_report(const std::filesystem::path& path) {
  const std::string text = format_bench_report(bench_samples(), kit_stats_tls());
  if (text.empty()) return;
  std::error_code ec;
  const std::filesystem::path folder = path.parent_path();
  // An empty parent means the current folder and passes. The error_code overload reports a failure
  // without throwing, and a failure counts as "not a directory".
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) return;
  (void)write_file_atomic(path, text);
}

}  // namespace kavix
