// Now-playing costs on the main thread: one view snapshot per caller per frame, with synced
// lyrics of a long track (3,000 lines; the current one found by binary search).
// Target: well under 5 µs a snapshot, so three callers a frame stay negligible.
#include <benchmark/benchmark.h>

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

}  // namespace
