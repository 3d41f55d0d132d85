// make_icons: draws Kavix's icon, the product mark the sidebar and the intro draw on a dark
// rounded tile, through the game's own renderer, and writes it as PNGs at the icon theme's
// usual sizes.
//
// Usage: make_icons <folder>      writes <folder>/kavix-<size>.png for each size below
//
// The build carries the PNGs committed under assets/icons; run this (the `icons` target) only
// when the mark or the tile changes. Each size is drawn at four times its size and averaged down,
// twice, over black and over white: the two frames differ only where the icon lets the
// background through, which gives each pixel's coverage, so the corners come out transparent.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/colors.h"
#include "kit/shapes.h"
#include "vantleui-render/headless_gl.h"
#include "vantleui-render/renderer.h"

namespace {

using namespace kavix;

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kSupersample = 4;
constexpr int kSurface = 256 * kSupersample;

// The icon in a square of side s (pixels of the surface).
DrawList icon_commands(float s) {
  DrawList dl;
  const float margin = 0.0625f * s;
  const float tile = s - 2 * margin;
  fill_rounded_rect(dl, Rect{margin, margin, tile, tile}, 0.225f * tile, kCardFill);
  draw_logo_mark(dl, s / 2, s / 2, 0.27f * s, 1.0f, 0.0f);
  return dl;
}

// The frame's top-left side × side pixels, RGBA.
std::vector<std::uint8_t> render(Renderer& r, const DrawList& dl, const float clear[4], int side) {
  r.capture_requested = true;
  if (!renderer_render(r, dl.cmds, clear) || !r.capture_pixels) return {};
  std::vector<std::uint8_t> out(static_cast<std::size_t>(side) * side * 4);
  for (int y = 0; y < side; ++y)
    std::copy_n(r.capture_pixels->data() + (static_cast<std::size_t>(y) * r.capture_width) * 4, side * 4,
                out.data() + static_cast<std::size_t>(y) * side * 4);
  return out;
}

// Coverage and colour from the frames over black and white, averaged over k × k blocks.
std::vector<std::uint8_t> unmix_and_reduce(const std::vector<std::uint8_t>& black, const std::vector<std::uint8_t>& white,
                                           int size, int k) {
  const int big = size * k;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double premul[3] = {0, 0, 0}, alpha = 0;
      for (int v = 0; v < k; ++v) {
        for (int u = 0; u < k; ++u) {
          const std::size_t i = (static_cast<std::size_t>(y * k + v) * big + (x * k + u)) * 4;
          double through = 0;  // how much of the background shows: white minus black, per channel
          for (int c = 0; c < 3; ++c) through += (white[i + c] - black[i + c]) / 255.0;
          alpha += std::clamp(1.0 - through / 3, 0.0, 1.0);
          for (int c = 0; c < 3; ++c) premul[c] += black[i + c] / 255.0;
        }
      }
      alpha /= k * k;
      std::uint8_t* px = &out[(static_cast<std::size_t>(y) * size + x) * 4];
      for (int c = 0; c < 3; ++c)
        px[c] = alpha > 0 ? static_cast<std::uint8_t>(std::lround(std::clamp(premul[c] / (k * k) / alpha, 0.0, 1.0) * 255))
                          : 0;
      px[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
    }
  }
  return out;
}

bool write_png(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba, int size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::string why;
  auto ctx = headless_gl_create(kSurface, kSurface, &why);
  if (!ctx) {
    std::fprintf(stderr, "make_icons: %s\n", why.c_str());
    return 1;
  }
  auto renderer = renderer_create(headless_gl_host(*ctx), &why);
  if (!renderer) {
    std::fprintf(stderr, "make_icons: %s\n", why.c_str());
    return 1;
  }
  std::filesystem::create_directories(folder);
  constexpr float kBlackClear[4] = {0, 0, 0, 1};
  constexpr float kWhiteClear[4] = {1, 1, 1, 1};
  int status = 0;
  for (const int size : kSizes) {
    const int big = size * kSupersample;
    const DrawList dl = icon_commands(static_cast<float>(big));
    const auto black = render(*renderer, dl, kBlackClear, big);
    const auto white = render(*renderer, dl, kWhiteClear, big);
    const std::filesystem::path file = folder / ("kavix-" + std::to_string(size) + ".png");
    if (black.empty() || white.empty() || !write_png(file, unmix_and_reduce(black, white, size, kSupersample), size)) {
      std::fprintf(stderr, "make_icons: could not write %s\n", file.c_str());
      status = 1;
    }
  }
  renderer_destroy(*renderer);
  return status;
}
