/*
 * Builds a fixed demo track and writes it into the shared now-playing record the way the worker
 * would, then switches now playing on. The cover is drawn procedurally and the timed lyrics are
 * written out by hand. The record is filled under its lock in one block, so a reader sees either
 * the old track or the whole new one. For "loading" the lyrics stay in their default Loading state
 * and no cover is set.
 */
#include "nowplaying/demo_track.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "nowplaying/cover_accent.h"
#include "nowplaying/cover_art.h"
#include "nowplaying/now_playing_shared.h"
#include "nowplaying/now_playing_worker.h"

namespace kavix {
namespace {

// A 256 x 256 cover: a deep blue-violet diagonal gradient with a warm sun disc.
std::vector<std::uint8_t> demo_cover() {
  // Pixels are indexed four bytes each, row by row, so the buffer must hold kCoverArtSide ×
  // kCoverArtSide × 4 bytes.
  std::vector<std::uint8_t> px(kCoverArtBytes);
  const float side = static_cast<float>(kCoverArtSide);
  for (std::size_t y = 0; y < kCoverArtSide; ++y) {
    for (std::size_t x = 0; x < kCoverArtSide; ++x) {
      const float fx = static_cast<float>(x) / side, fy = static_cast<float>(y) / side;
      // t runs from 0 at the top-left to just under 1 at the bottom-right; the centre pixel has fx
      // = fy = 0.5, so t = 0.5 and the colour is (100, 50, 155).
      const float t = 0.5f * (fx + fy);
      float r = 40 + 120 * t, g = 30 + 40 * t, b = 110 + 90 * (1 - t);
      const float d = std::hypot(fx - 0.62f, fy - 0.4f);
      // A disc of radius 0.2 sides centred at (0.62, 0.4); k falls from 1 at its centre to 0 at
      // its edge, and k × 3 capped at 1 fills the inner two thirds (d up to about 0.133) fully
      // with (255, 150, 80).
      if (d < 0.2f) {
        const float k = 1.0f - d / 0.2f;
        r += (255 - r) * std::fmin(1.0f, k * 3);
        g += (150 - g) * std::fmin(1.0f, k * 3);
        b += (80 - b) * std::fmin(1.0f, k * 3);
      }
      std::uint8_t* p = &px[(y * kCoverArtSide + x) * 4];
      // Every blend stays between 0 and 255, so the truncating casts cannot wrap.
      p[0] = static_cast<std::uint8_t>(r);
      p[1] = static_cast<std::uint8_t>(g);
      p[2] = static_cast<std::uint8_t>(b);
      p[3] = 255;
    }
  }
  return px;
}

}  // namespace

bool show_demo_track(std::string_view kind) {
  const bool loading = kind == "loading";
  if (!loading && kind != "playing" && kind != "paused") return false;
  TrackInfo track;
  track.source_app = "demoplayer";
  track.title = loading ? "Paper Satellites" : "Glass Harbour";
  track.artist = loading ? "" : "The Lowlight Union";
  track.album = loading ? "" : "Night Shift Radio";
  track.duration = loading ? 0 : 214;
  // At 63 s the current synced line is the one at 62.0 ("We kept the engine running").
  track.position = 63;
  track.playing = kind != "paused";

  NowPlayingShared& shared = now_playing_shared();
  std::vector<std::uint8_t> cover;
  // Drawn before the lock is taken, so the lock is held only for the assignments.
  if (!loading) cover = demo_cover();
  {
    std::lock_guard<std::mutex> lock(shared.lock);
    shared.key = now_playing_key(track);
    // A default LyricsState has kind Loading, which the "loading" kind keeps.
    shared.lyrics = LyricsState{};
    if (!loading) {
      shared.lyrics.kind = LyricsKind::Synced;
      shared.lyrics.synced = {
          {"Lanterns on the water", 52.0}, {"Every light a little late", 57.5},
          {"", 61.0},                      {"We kept the engine running", 62.0},
          {"Till the morning found the gate", 67.5}, {"Hold the line, hold the harbour", 73.0},
      };
      // The accent must be read from the cover here, before leave_cover_art takes the vector after
      // the lock is released.
      shared.accent = accent_from_art(cover);
      shared.art_loaded = true;
      ++shared.art_generation;
    }
    shared.track = track;
    shared.sampled_at = NowPlayingClock::now();
  }
  if (!loading) leave_cover_art(std::move(cover));
  // Switched on only after the record is complete.
  store_now_playing_switch(true);
  return true;
}

}  // namespace kavix
