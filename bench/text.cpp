// Text costs: laying out and drawing already-cached glyphs (a frame's text), rasterising the
// printable ASCII set in all four fonts at 40 px (a cold start or an atlas clear), and fitting a
// line with "..." (every frame, for texts that may come from a host) of a sentence's length and
// of 60,000 characters (an error or lyric line a host sent before the UI cut it).
// Targets: 2,000 cached glyphs in at most 0.3 ms; the ASCII set in at most 30 ms; a fit in
// time that grows with the text's length no faster than n log n (60,000 characters: at most
// 2 ms, a sentence: at most 0.02 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kit/text.h"
#include "kit/text_wrap.h"
#include "main/fonts.h"

using namespace kavix;

namespace {

constexpr int kLines = 40;
constexpr int kLineChars = 50;  // 40 × 50 = 2,000 glyphs

std::vector<std::string> sample_lines() {
  const std::string pool =
      "TheQuickBrownFoxJumpsOverTheLazyDog0123456789SphereTwitch1,284pts";  // no blanks: every character is a glyph
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) {
    std::string line;
    for (int c = 0; c < kLineChars; ++c) line += pool[static_cast<std::size_t>(i * 7 + c) % pool.size()];
    lines.push_back(line);
  }
  return lines;
}

void BM_DrawCachedGlyphs(benchmark::State& state) {
  FontStore fonts = load_fonts();
  font_store_begin_frame(fonts, 1.0f);
  DrawList dl;
  dl.measurer = &fonts;
  const std::vector<std::string> lines = sample_lines();
  const auto draw_all = [&] {
    for (int i = 0; i < kLines; ++i) {
      const auto font = static_cast<std::uint32_t>(i % 4);
      draw_text(dl, font, 15.0f, -0.01f, 20.0f, 30.0f + 18.0f * static_cast<float>(i), lines[static_cast<std::size_t>(i)],
                kTextPrimary);
    }
  };
  draw_all();  // rasterise once
  for (auto _ : state) {
    dl.cmds.clear();
    draw_all();
    benchmark::DoNotOptimize(dl.cmds.data());
  }
  state.counters["glyphs"] = static_cast<double>(dl.cmds.size());
}
BENCHMARK(BM_DrawCachedGlyphs)->Unit(benchmark::kMillisecond);

// The same text as the game draws it: a fresh draw list every frame, so its storage grows again
// each time.
void BM_DrawCachedGlyphsFreshList(benchmark::State& state) {
  FontStore fonts = load_fonts();
  font_store_begin_frame(fonts, 1.0f);
  const std::vector<std::string> lines = sample_lines();
  const auto draw_all = [&](DrawList& dl) {
    for (int i = 0; i < kLines; ++i) {
      const auto font = static_cast<std::uint32_t>(i % 4);
      draw_text(dl, font, 15.0f, -0.01f, 20.0f, 30.0f + 18.0f * static_cast<float>(i), lines[static_cast<std::size_t>(i)],
                kTextPrimary);
    }
  };
  {
    DrawList warm;
    warm.measurer = &fonts;
    draw_all(warm);  // rasterise once
  }
  std::size_t glyphs = 0;
  for (auto _ : state) {
    DrawList dl;
    dl.measurer = &fonts;
    draw_all(dl);
    glyphs = dl.cmds.size();
    benchmark::DoNotOptimize(dl.cmds.data());
  }
  state.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK(BM_DrawCachedGlyphsFreshList)->Unit(benchmark::kMillisecond);

void BM_RasteriseAsciiFourFonts(benchmark::State& state) {
  FontStore fonts = load_fonts();
  for (auto _ : state) {
    state.PauseTiming();
    fonts.cache.clear();
    fonts.pen_x = fonts.pen_y = fonts.row_height = 0;
    state.ResumeTiming();
    for (std::uint32_t font = 0; font < 4; ++font) {
      fonts.style.font = font;
      for (char32_t c = 0x20; c < 0x7F; ++c) benchmark::DoNotOptimize(font_store_glyph(fonts, c, 40.0f));
    }
  }
  state.counters["glyphs"] = static_cast<double>(fonts.cache.size());
}
BENCHMARK(BM_RasteriseAsciiFourFonts)->Unit(benchmark::kMillisecond);

// Fits text of n characters into the sidebar's 176 px, as a lyric line or an error sentence is.
void BM_FitTextEllipsis(benchmark::State& state) {
  FontStore fonts = load_fonts();
  font_store_begin_frame(fonts, 1.0f);
  DrawList dl;
  dl.measurer = &fonts;
  const std::string words = "Couldn't reach Kavix, so here is a long sentence from a host. ";
  std::string text;
  while (text.size() < static_cast<std::size_t>(state.range(0))) text += words;
  text.resize(static_cast<std::size_t>(state.range(0)));
  std::string fitted = fit_text_ellipsis(dl, 0, 13.5f, -0.005f, text, 176.0f);  // rasterise once
  for (auto _ : state) {
    fitted = fit_text_ellipsis(dl, 0, 13.5f, -0.005f, text, 176.0f);
    benchmark::DoNotOptimize(fitted.data());
  }
  state.SetComplexityN(state.range(0));
  state.counters["shown"] = static_cast<double>(fitted.size());
}
BENCHMARK(BM_FitTextEllipsis)->RangeMultiplier(4)->Range(200, 60'000)->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
