#pragma once
// The drawing profiler and the benchmark report of a screenshot run.
//
// While the environment variable KAVIX_BENCH is set, the frame tick records one sample per
// rendered frame (the time its update and drawing took, and its draw-command count), and the
// kit times its costly drawing under fixed labels, adding up draw commands and milliseconds per
// label. At the end of a screenshot run `write_bench_report` writes:
//
//   frames 240 avg 1.234 ms p99 2.345 ms max shapes 812
//     card_preview        12 shapes   0.120 ms
//     text              93.5 shapes   0.456 ms
//
// (the first line over the last 240 samples; the label lines per frame of the whole run).
//
// Without KAVIX_BENCH a profiled call costs one flag test. The profiler does not sample
// anything by itself, keep history across runs, or lock: its state is per thread and only the
// main thread uses it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vantleui-render/draw_list.h"

namespace kavix {

struct KitStat {
  std::uint64_t commands = 0;  // draw commands added under the label, whole run
  double ms = 0;               // milliseconds spent under the label, whole run
};

using KitStats = std::map<std::string, KitStat, std::less<>>;  // by label, ascending byte order

struct BenchSample {
  double ms = 0;               // the frame's update and drawing time, milliseconds
  std::uint64_t commands = 0;  // draw commands of the frame
};

// Whether KAVIX_BENCH is set (any value); read once per process.
bool bench_enabled();

KitStats& kit_stats_tls();
void kit_stats_add(std::string_view label, std::uint64_t commands, double ms);

// The benchmark samples of this thread, in frame order.
std::vector<BenchSample>& bench_samples();
void bench_record_frame(double ms, std::uint64_t commands);

// The report text for these samples and statistics; empty when there are no samples.
std::string format_bench_report(const std::vector<BenchSample>& samples, const KitStats& stats);
// Writes this thread's report to path, replacing any file there. Nothing is written without
// samples or when the path's folder does not exist; write errors are ignored.
void write_bench_report(const std::filesystem::path& path);

// Runs work; with the benchmark on, adds the draw commands it appended and the time it took to
// the label's totals.
template <class Work>
void profiled(std::string_view label, DrawList& dl, Work&& work) {
  static const bool on = bench_enabled();
  if (!on) {
    work();
    return;
  }
  const std::size_t c0 = dl.cmds.size();
  const auto t0 = std::chrono::steady_clock::now();
  work();
  const auto t1 = std::chrono::steady_clock::now();
  const std::size_t c1 = dl.cmds.size();
  const double ms = t1 > t0 ? std::chrono::duration<double>(t1 - t0).count() * 1000.0 : 0.0;
  kit_stats_add(label, c1 >= c0 ? c1 - c0 : 0, ms);
}

template <class Work>
void profiled_card_preview(DrawList& dl, Work&& work) {
  profiled("card_preview", dl, std::forward<Work>(work));
}
template <class Work>
void profiled_wall_slab(DrawList& dl, Work&& work) {
  profiled("wall_slab", dl, std::forward<Work>(work));
}
template <class Work>
void profiled_room_fill(DrawList& dl, Work&& work) {
  profiled("room_fill", dl, std::forward<Work>(work));
}

}  // namespace kavix
