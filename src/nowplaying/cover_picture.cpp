// [SECTION] stb_image, configured for covers
// [SECTION] Area-weighted resampling of the centre square
// [SECTION] decode_cover
#include "nowplaying/cover_picture.h"

#include <algorithm>
#include <climits>
#include <cmath>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_MAX_DIMENSIONS 8192
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace kavix {
namespace {

static_assert(STBI_MAX_DIMENSIONS == kMaxCoverImageSide);

// ---------------------------------------------------------------- [SECTION] Area-weighted resampling of the centre square

// The source pixels one output pixel covers along an axis, with the share of each.
struct AxisTaps {
  std::vector<std::uint32_t> first;  // per output pixel: its first source index
  std::vector<std::uint32_t> count;  // per output pixel: how many weights follow
  std::vector<float> weights;        // all output pixels' weights, in order; each pixel's sum to 1
};

// Output pixel o of `side` covers source coordinates [(offset + o) / scale, (offset + o + 1) / scale)
// with scale = scaled / source, clamped to the source.
AxisTaps axis_taps(std::uint32_t source, std::uint64_t scaled, std::uint64_t offset, std::uint32_t side) {
  AxisTaps taps;
  taps.first.reserve(side);
  taps.count.reserve(side);
  const double per_scaled = static_cast<double>(source) / static_cast<double>(scaled);
  for (std::uint32_t o = 0; o < side; ++o) {
    const double a = std::fmin(static_cast<double>(offset + o) * per_scaled, source);
    const double b = std::fmin(static_cast<double>(offset + o + 1) * per_scaled, source);
    auto i0 = static_cast<std::uint32_t>(std::floor(a));
    auto i1 = static_cast<std::uint32_t>(std::ceil(b));
    if (i0 >= source) i0 = source - 1;
    if (i1 <= i0) i1 = i0 + 1;
    const double span = b - a;
    taps.first.push_back(i0);
    taps.count.push_back(i1 - i0);
    for (std::uint32_t i = i0; i < i1; ++i) {
      const double cover = span > 0 ? (std::fmin(b, i + 1.0) - std::fmax(a, static_cast<double>(i))) / span : 1.0;
      taps.weights.push_back(static_cast<float>(std::fmax(cover, 0.0)));
    }
  }
  return taps;
}

std::vector<std::uint8_t> resample_square(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                                          std::uint32_t side) {
  const CoverCrop crop = cover_crop(width, height, side);
  const AxisTaps cols = axis_taps(width, crop.scaled_width, crop.x, side);
  const AxisTaps rows = axis_taps(height, crop.scaled_height, crop.y, side);

  // Horizontal pass over the source rows the square touches only.
  const std::uint32_t row0 = rows.first.front();
  const std::uint32_t row_end = rows.first.back() + rows.count.back();
  std::vector<float> across(static_cast<std::size_t>(row_end - row0) * side * 4, 0.0f);
  for (std::uint32_t r = row0; r < row_end; ++r) {
    const std::uint8_t* src = pixels + static_cast<std::size_t>(r) * width * 4;
    float* dst = across.data() + static_cast<std::size_t>(r - row0) * side * 4;
    std::size_t w = 0;
    for (std::uint32_t o = 0; o < side; ++o) {
      for (std::uint32_t k = 0; k < cols.count[o]; ++k, ++w) {
        const std::uint8_t* p = src + static_cast<std::size_t>(cols.first[o] + k) * 4;
        for (int c = 0; c < 4; ++c) dst[o * 4 + c] += cols.weights[w] * static_cast<float>(p[c]);
      }
    }
  }

  // Vertical pass into bytes.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(side) * side * 4);
  std::size_t w = 0;
  for (std::uint32_t o = 0; o < side; ++o) {
    float sum[1024] = {};  // one output row, side <= 256
    for (std::uint32_t k = 0; k < rows.count[o]; ++k, ++w) {
      const float* src = across.data() + static_cast<std::size_t>(rows.first[o] + k - row0) * side * 4;
      for (std::uint32_t i = 0; i < side * 4; ++i) sum[i] += rows.weights[w] * src[i];
    }
    std::uint8_t* dst = out.data() + static_cast<std::size_t>(o) * side * 4;
    for (std::uint32_t i = 0; i < side * 4; ++i)
      dst[i] = static_cast<std::uint8_t>(std::lround(std::clamp(sum[i], 0.0f, 255.0f)));
  }
  return out;
}

}  // namespace

CoverCrop cover_crop(std::uint32_t width, std::uint32_t height, std::uint32_t side) {
  const double x = static_cast<double>(side) / static_cast<double>(std::min(width, height));
  const auto scaled = [&](std::uint32_t n) {
    const double s = std::clamp(std::round(static_cast<double>(n) * x), 0.0, 4294967295.0);
    return std::max<std::uint64_t>(static_cast<std::uint64_t>(s), side);
  };
  CoverCrop c;
  c.scaled_width = scaled(width);
  c.scaled_height = scaled(height);
  c.x = (c.scaled_width - side) / 2;
  c.y = (c.scaled_height - side) / 2;
  return c;
}

// ---------------------------------------------------------------- [SECTION] decode_cover

std::optional<std::vector<std::uint8_t>> decode_cover(std::span<const std::uint8_t> bytes, std::uint32_t side) {
  if (bytes.empty() || bytes.size() > INT_MAX || side == 0 || side > 256) return std::nullopt;
  const auto len = static_cast<int>(bytes.size());
  int w = 0;
  int h = 0;
  int channels = 0;
  if (stbi_info_from_memory(bytes.data(), len, &w, &h, &channels) == 0) return std::nullopt;
  if (w <= 0 || h <= 0 || static_cast<std::uint32_t>(w) > kMaxCoverImageSide ||
      static_cast<std::uint32_t>(h) > kMaxCoverImageSide ||
      static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) > kMaxCoverImagePixels)
    return std::nullopt;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), len, &w, &h, &channels, 4);
  if (pixels == nullptr) return std::nullopt;
  // The header was read again by the decode; it must still be within the limits checked above.
  std::optional<std::vector<std::uint8_t>> out;
  if (w > 0 && h > 0 && static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) <= kMaxCoverImagePixels)
    out = resample_square(pixels, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), side);
  stbi_image_free(pixels);
  return out;
}

}  // namespace kavix
