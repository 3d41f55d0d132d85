// What a frame that meets a new glyph pays to send the glyph atlas to the GPU: one 1600 x 900
// frame of text through the real renderer on a headless GL context, where every frame brings one
// glyph the atlas has not seen. Arg 1: only the band of atlas rows that changed is uploaded (as
// the game does); Arg 0: the whole 2048 x 2048 atlas. The counters are the main thread's CPU time
// in the renderer for such a frame (software GL rasterizes on threads of its own), as p50, p99
// and max.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/fonts.h"
#include "vantleui-render/headless_gl.h"
#include "vantleui-render/renderer.h"

namespace {

using namespace kavix;

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_FrameWithANewGlyph(benchmark::State& state) {
  const bool bands = state.range(0) != 0;
  std::string why;
  auto ctx = headless_gl_create(1600, 900, &why);
  if (!ctx) {
    state.SkipWithError(("no headless GL: " + why).c_str());
    return;
  }
  auto r = renderer_create(headless_gl_host(*ctx), &why);
  if (!r) {
    state.SkipWithError(why.c_str());
    return;
  }
  FontStore fonts = load_fonts();
  std::vector<double> cpu;
  int frame = 0;
  for (auto _ : state) {
    font_store_begin_frame(fonts, 1.0f);
    DrawList dl;
    dl.measurer = &fonts;
    for (int line = 0; line < 20; ++line)
      push_glyphs(dl, fonts.layout("The quick brown fox jumps over the lazy dog 0123456789", 18.0f, 20,
                                   20.0f + 40.0f * static_cast<float>(line), Color{1, 1, 1, 1}));
    // One glyph at a size not seen yet: a new raster packed into the atlas.
    const float size = 12.0f + 0.01f * static_cast<float>(frame++ % 4000);
    push_glyphs(dl, fonts.layout("g", size, 20, 860, Color{1, 1, 1, 1}));
    GlyphAtlasRef atlas{fonts.atlas.data(), &fonts.dirty};
    if (bands) atlas = {fonts.atlas.data(), &fonts.dirty, fonts.dirty_rows, fonts.rows_used};
    const double before = thread_cpu_ms();
    renderer_render(*r, dl.cmds, kClearBackground, atlas);
    cpu.push_back(thread_cpu_ms() - before);
  }
  renderer_destroy(*r);
  std::sort(cpu.begin(), cpu.end());
  const auto at = [&](double q) { return cpu[std::min(cpu.size() - 1, static_cast<std::size_t>(q * cpu.size()))]; };
  state.counters["render_cpu_p50_ms"] = at(0.5);
  state.counters["render_cpu_p99_ms"] = at(0.99);
  state.counters["render_cpu_max_ms"] = cpu.back();
}
BENCHMARK(BM_FrameWithANewGlyph)->Arg(1)->Arg(0)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
