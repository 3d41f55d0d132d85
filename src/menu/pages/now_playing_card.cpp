// The Play page's now-playing card: the track the media session reports, drawn from one
// now_playing_view snapshot per frame. It keeps only the cover generation it shows, the two lyric
// lines (App) and its springs.
//
// A lyric change, frame by frame (np#swap restarts at 0 whenever set_lyric_line takes a new line):
//   σ = 0 .. 1   the old line rises 22 px fading from 70 % to nothing; the new one rises 14 px
//                into place fading in
//   σ ≥ 0.99     the previous synced line shows above (playing, line present)
//   always       the next line below, at least 30 % visible during the swap
// A new cover (generation change) fades in from nothing on np#art. The current line wraps to as
// many lines as its band holds, each cut with "..." where it would run past the band.
#include <algorithm>
#include <cmath>
#include <string>

#include "kit/colors.h"
#include "kit/shapes.h"
#include "kit/text.h"
#include "kit/text_wrap.h"
#include "menu/navigation.h"
#include "menu/pages/text_cache.h"
#include "menu/pages/play_parts.h"
#include "nowplaying/cover_art.h"

namespace kavix {

void draw_now_playing_card(App& app, DrawList& dl, const FrameInput& in, const Rect& rect,
                           const NowPlayingView& view) {
  const float dt = in.dt, T = in.time;
  const TileResponse tile = menu_tile(app, dl, "np", 6, rect, dt, true);
  const Rect R = tile.card.lifted;
  const float x = R.x, y = R.y, w = R.w, h = R.h, v = tile.entrance, eta = tile.card.hover;
  const Color accent{view.accent[0], view.accent[1], view.accent[2], 1.0f};
  const Color A = view.art_loaded ? mix_rgb(accent, kTextPrimary, 0.15f) : kAccent;

  // Glow and border.
  const float g = animate(app.anims, "np#glow", view.playing ? 1.0f : 0.4f, dt, 60.0f, 14.0f);
  push_clip(dl, R, 20);
  const Rect glow{x - 40, y - 60, w + 80, 0.75f * h};
  push_rounded_rect(dl, glow, std::fmin(std::fmin(0.375f * h, (w + 80) / 2), 60.0f),
                    with_alpha(A, std::clamp((0.16f + 0.06f * eta) * g * v, 0.0f, 1.0f)), 70);
  pop_clip(dl);
  stroke_rounded_rect(dl, R, std::fmin(std::fmin(w / 2, 20.0f), h / 2), with_alpha(A, std::fmin(1.0f, (0.18f + 0.3f * eta) * v)));

  // Cover, or an equaliser without one.
  if (view.art_generation != app.np_art_generation) {
    app.np_art_generation = view.art_generation;
    anim_forget_prefix(app.anims, "np#art");
  }
  push_rounded_rect(dl, Rect{x + 26, y + 32, 68, 72}, 14, with_alpha(A, std::fmin(1.0f, 0.35f * v)), 18);
  const Rect art{x + 22, y + 22, 76, 76};
  fill_rounded_rect(dl, art, 14, with_alpha(kWhite, 0.05f * v));
  if (view.art_loaded) {
    const float fade = clamp01(animate_from(app.anims, "np#art", 0.0f, 1.0f, dt, 90.0f, 16.0f));
    constexpr float u = static_cast<float>(kCoverArtSide) / 1024.0f;
    push_image(dl, ImageQuad{art, with_alpha(kWhite, fade * v), {0, 0, u, u}, 14});
  } else {
    for (int i = 0; i < 4; ++i) {
      const float fi = static_cast<float>(i);
      const float target =
          view.playing ? 0.3f + 0.7f * (0.5f + 0.5f * std::sin(1.3f * fi + (5.0f + 1.9f * fi) * T)) : 0.25f;
      const float bh = 30.0f * std::clamp(animate(app.anims, "np#eq" + std::to_string(i), target, dt, 240.0f, 18.0f),
                                          0.15f, 1.0f);
      fill_rounded_rect(dl, Rect{x + 42 + 10 * fi, y + 76 - bh, 6, bh}, std::fmin(3.0f, bh / 2), with_alpha(kAccent, v));
    }
  }
  stroke_rounded_rect(dl, art, 14, with_alpha(kWhite, 0.08f * v));

  // Status, title, artist.
  const float xt = x + 114, wt = w - 136;
  for (int i = 0; i < 3; ++i) {
    const float fi = static_cast<float>(i);
    const float target =
        view.playing ? 0.35f + 0.65f * (0.5f + 0.5f * std::sin(1.7f * fi + (7.0f + 2.3f * fi) * T)) : 0.25f;
    const float bh = 10.0f * std::clamp(animate(app.anims, "np#bar" + std::to_string(i), target, dt, 260.0f, 18.0f),
                                        0.15f, 1.0f);
    fill_rounded_rect(dl, Rect{xt + 4.5f * fi, y + 36 - bh, 2.5f, bh}, 0, with_alpha(A, v));
  }
  draw_text(dl, 0, 13.5f, -0.005f, xt + 18, y + 36, view.playing ? "Now playing" : "Paused",
            with_alpha(view.playing ? A : kTextSecondary, v));
  draw_text(dl, 1, 19, -0.02f, xt, y + 66, fit_text_cached(dl, 1, 19, -0.02f, view.title, wt),
            with_alpha(kTextPrimary, v));
  const std::string& who = view.artist.empty() ? view.source_app : view.artist;
  draw_text(dl, 0, 14, -0.01f, xt, y + 88, fit_text_cached(dl, 0, 14, -0.01f, who, wt), with_alpha(kTextMuted, v));

  // The lyric line and its neighbours.
  set_lyric_line(app, view.line);
  const float sigma = clamp01(animate_from(app.anims, "np#swap", 0.0f, 1.0f, dt, 190.0f, 21.0f));
  const float z0 = y + 120;
  const float a = std::fmax(y + h - 58 - z0, 40.0f);
  const float wl = w - 44;
  // As many lines as the band's clip holds whole, ascenders and descenders included (a block of
  // (n - 1) × 23 px up to a - 8), each within the band's width: a long line ends in "..." as its
  // neighbours do rather than running past the clip.
  const auto band_lines = static_cast<std::uint32_t>(1 + std::floor((a - 8) / 23));
  const std::vector<std::string> lines = wrap_text_fitted(dl, 1, 17, -0.015f, wl, app.now_playing_line, band_lines);
  const float block = 23.0f * (static_cast<float>(std::max<std::size_t>(lines.size(), 1)) - 1);
  const float z = z0 + a / 2 + 6 - block / 2;
  push_clip(dl, Rect{x, z0 - 6, w, a + 12}, 0);
  if (sigma < 1 && !app.now_playing_prev_line.empty())
    draw_text(dl, 1, 17, -0.015f, x + 22, z - 22 * sigma,
              fit_text_cached(dl, 1, 17, -0.015f, app.now_playing_prev_line, wl),
              with_alpha(kTextPrimary, std::clamp(0.7f * (1 - sigma) * v, 0.0f, 1.0f)));
  const bool lit = view.playing && view.has_line;
  for (std::size_t k = 0; k < lines.size(); ++k)
    draw_text(dl, 1, 17, -0.015f, x + 22, z + 23.0f * static_cast<float>(k) + 14 * (1 - sigma), lines[k],
              with_alpha(lit ? kTextPrimary : kTextMuted, std::fmin(1.0f, v * sigma)));
  if (sigma >= 0.99f && lit && a > 90 && !view.prev_line.empty())
    draw_text(dl, 0, 13.5f, -0.01f, x + 22, z - 30, fit_text_cached(dl, 0, 13.5f, -0.01f, view.prev_line, wl),
              with_alpha(kTextSecondary, v));
  if (a > 90 && !view.next_line.empty())
    draw_text(dl, 0, 13.5f, -0.01f, x + 22, z + block + 30, fit_text_cached(dl, 0, 13.5f, -0.01f, view.next_line, wl),
              with_alpha(kTextSecondary, v * std::fmax(sigma, 0.3f)));
  pop_clip(dl);

  // Progress.
  fill_rounded_rect(dl, Rect{x + 22, y + h - 38, w - 44, 4}, 2, with_alpha(kWhite, 0.08f * v));
  if (view.duration > 0) {
    const float p = clamp01(animate(app.anims, "np#prog", view.fraction, dt, 120.0f, 20.0f));
    const float fw = std::fmax((w - 44) * p, 4.0f);
    fill_rounded_rect(dl, Rect{x + 22, y + h - 38, fw, 4}, 2, with_alpha(A, v));
    fill_circle(dl, x + 22 + fw, y + h - 36, 5, with_alpha(kTextPrimary, v));
    draw_text(dl, 0, 13, 0, x + 22, y + h - 14, format_track_time(view.position), with_alpha(kTextSecondary, v));
    draw_text_right(dl, 0, 13, 0, x + w - 22, y + h - 14, format_track_time(view.duration),
                    with_alpha(kTextSecondary, v));
  } else {
    draw_text(dl, 0, 13.5f, -0.005f, x + 22, y + h - 14, view.source_app, with_alpha(kTextSecondary, v));
  }

  if (tile.card.clicked) go_to_page(app, Page::Settings, true);
}

}  // namespace kavix
