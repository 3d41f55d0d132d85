// The benchmark report: its first line over the latest frames and one line per profiled label.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/profiler.h"

using namespace kavix;

namespace {

// Frame i gets i + 1 ms and a shape count of i % 50, so any run of 50 or more frames has a largest
// shape count of 49, and the average of n frames is (n + 1) / 2 ms.
std::vector<BenchSample> ramp(int n) {
  std::vector<BenchSample> s;
  for (int i = 0; i < n; ++i) s.push_back({static_cast<double>(i + 1), static_cast<std::uint64_t>(i % 50)});
  return s;
}

// When the text has no newline, find returns npos and substr keeps the whole string, so a one-line
// report compares as is.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

TEST(BenchReport, FirstLineCoversTheLatest240Frames) {
  struct Case { int frames; std::string want; };
  const Case cases[] = {
      {1, "frames 1 avg 1.000 ms p99 1.000 ms max shapes 0"},
      {100, "frames 100 avg 50.500 ms p99 100.000 ms max shapes 49"},
      // The last 240 of 1000 frames are 761..1000 ms; p99 is the sorted value at index 237.
      {1000, "frames 240 avg 880.500 ms p99 998.000 ms max shapes 49"},
  };
  // With 100 frames the average is (1 + 100) / 2 = 50.5 ms and the largest shape count 99 % 50 =
  // 49.
  for (const Case& c : cases) EXPECT_EQ(first_line(format_bench_report(ramp(c.frames), {})), c.want);
  // Label stats alone produce nothing: without frame samples the whole report is empty.
  EXPECT_EQ(format_bench_report({}, {{"text", {5, 1.0}}}), "");
}

TEST(BenchReport, LabelLinesArePerFrameOfTheWholeRunInByteOrder) {
  KitStats stats;
  stats["text"] = {25, 0.5};
  stats["area_fill"] = {8, 0.012};
  stats["room_fill"] = {123456789, 12345.6789};
  // Each label divides its whole-run totals by the 4 frames: text 25 / 4 = 6.25 shapes and 0.5 / 4
  // = 0.125 ms, room_fill 12345.6789 / 4 = 3086.419725, printed as 3086.420.
  const std::string report = format_bench_report(ramp(4), stats);
  EXPECT_EQ(report,
            "frames 4 avg 2.500 ms p99 4.000 ms max shapes 3\n"
            "  area_fill            2 shapes   0.003 ms\n"
            "  room_fill      30864197.25 shapes 3086.420 ms\n"
            "  text              6.25 shapes   0.125 ms\n");
}

TEST(BenchReport, StatsAddUpPerLabel) {
  // The stats live per thread and persist across tests, so they are cleared before counting.
  kit_stats_tls().clear();
  kit_stats_add("wall_slab", 3, 0.25);
  kit_stats_add("wall_slab", 4, 0.5);
  kit_stats_add("card_preview", 0, 0);
  ASSERT_EQ(kit_stats_tls().size(), 2u);
  // Entries come back sorted by label, and a call with zero shapes and zero ms still creates its
  // entry.
  EXPECT_EQ(kit_stats_tls().begin()->first, "card_preview");
  EXPECT_EQ(kit_stats_tls().at("wall_slab").commands, 7u);
  // 0.25 + 0.5 is exact in binary, so an exact comparison holds.
  EXPECT_EQ(kit_stats_tls().at("wall_slab").ms, 0.75);
}

TEST(BenchReport, WritesOnlyWithSamplesAndAnExistingFolder) {
  // The process id keeps the folder apart from other test processes running at once.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kavix_bench_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  bench_samples().clear();
  kit_stats_tls().clear();

  write_bench_report(dir / "none.txt");  // no samples: no file
  EXPECT_FALSE(std::filesystem::exists(dir / "none.txt"));

  bench_record_frame(2.0, 10);
  bench_record_frame(4.0, 30);
  write_bench_report(dir / "missing" / "report.txt");  // folder missing: no file, no error
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

  {
    std::ofstream old(dir / "report.txt");
    old << "an older, longer report that must be replaced whole\n";
  }
  write_bench_report(dir / "report.txt");
  std::ifstream in(dir / "report.txt");
  std::stringstream text;
  text << in.rdbuf();
  // Samples 2 and 4 ms give an average of 3 and a largest shape count of 30; no label lines follow
  // because the stats were cleared, and none of the older text is left behind.
  EXPECT_EQ(text.str(), "frames 2 avg 3.000 ms p99 4.000 ms max shapes 30\n");
  std::filesystem::remove_all(dir);
  bench_samples().clear();
}
