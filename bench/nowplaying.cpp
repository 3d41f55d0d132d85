// Now-playing costs: one view snapshot per caller per frame on the main thread, with synced
// lyrics of a long track (3,000 lines; the current one found by binary search); and reading a
// hostile lyrics answer on a lyrics worker (a 1.2 MB line of 150,000 time tags, a 2 MB line of
// '<', 50,000 lines of two time tags each).
// Targets: well under 5 µs a snapshot, so three callers a frame stay negligible; a hostile
// answer read in time proportional to its size, well under 100 ms (the lines it keeps are
// bounded, see the "lines" counter).
#include <benchmark/benchmark.h>

#include <string>

#include "nowplaying/lrc_parser.h"
#include "nowplaying/now_playing_view.h"

using namespace kavix;

namespace {

void BM_NowPlayingViewSynced(benchmark::State& state) {
  NowPlayingShared shared;
  TrackInfo t;
  t.title = "A title of ordinary length";
  t.artist = "Someone and Someone Else";
  t.album = "An album";
  t.source_app = "spotify";
  t.duration = 3000;
  t.position = 1234.5;
  t.playing = true;
  shared.track = t;
  shared.sampled_at = NowPlayingClock::now();
  shared.lyrics.kind = LyricsKind::Synced;
  for (int i = 0; i < 3000; ++i)
    shared.lyrics.synced.push_back({i % 7 == 0 ? "" : "a lyric line of some forty characters ok", i * 1.0});
  for (auto _ : state) {
    auto v = now_playing_view_of(shared, NowPlayingClock::now());
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_NowPlayingViewSynced);

std::string repeated(std::string_view piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

void parse_hostile_lrc(benchmark::State& state, const std::string& lrc) {
  std::size_t lines = 0;
  for (auto _ : state) {
    const std::vector<LyricLine> parsed = parse_lrc(lrc);
    lines = parsed.size();
    benchmark::DoNotOptimize(parsed.data());
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lrc.size()));
}

void BM_ParseLrcTagsOnOneLine(benchmark::State& state) {
  // 150,000 time tags, then the rest of a 1.2 MB line in words.
  const std::string tags = repeated("[0:0]", 150'000);
  parse_hostile_lrc(state, tags + repeated("la ", (1'200'000 - tags.size()) / 3));
}
BENCHMARK(BM_ParseLrcTagsOnOneLine)->Unit(benchmark::kMillisecond);

void BM_ParseLrcOpenAngles(benchmark::State& state) {
  parse_hostile_lrc(state, "[00:01]" + repeated("<", 2'000'000) + "00:01>");
}
BENCHMARK(BM_ParseLrcOpenAngles)->Unit(benchmark::kMillisecond);

void BM_ParseLrcManyLines(benchmark::State& state) {
  parse_hostile_lrc(state, repeated("[00:01.00][00:02.00]a line of lyrics\n", 100'000 / 2));
}
BENCHMARK(BM_ParseLrcManyLines)->Unit(benchmark::kMillisecond);

}  // namespace
