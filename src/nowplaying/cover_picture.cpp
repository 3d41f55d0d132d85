// [SECTION] Area-weighted resampling of the centre square
// [SECTION] Orientation
// [SECTION] decode_cover
#include "nowplaying/cover_picture.h"

#include <algorithm>
#include <cmath>

namespace kavix {
namespace {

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

// The square of `side` pixels whose top-left corner lies at (x, y) in the image scaled to
// scaled_width × scaled_height, resampled from the stored pixels.
std::vector<std::uint8_t> resample_square(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                                          std::uint64_t scaled_width, std::uint64_t scaled_height, std::uint64_t x,
                                          std::uint64_t y, std::uint32_t side) {
  const AxisTaps cols = axis_taps(width, scaled_width, x, side);
  const AxisTaps rows = axis_taps(height, scaled_height, y, side);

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

// ---------------------------------------------------------------- [SECTION] Orientation

// How the stored pixels map to the upright picture, for each Exif orientation: upright pixel
// (x, y) shows stored pixel (sx, sy) with a = transposed ? y : x and b = transposed ? x : y,
// sx = flip_x ? width - 1 - a : a, sy = flip_y ? height - 1 - b : b.
struct Orientation {
  bool transposed;
  bool flip_x;
  bool flip_y;
};
constexpr Orientation kOrientations[9] = {
    {false, false, false},                                                            // (no value 0)
    {false, false, false}, {false, true, false}, {false, true, true}, {false, false, true},  // 1..4
    {true, false, false},  {true, false, true},  {true, true, true},  {true, true, false},   // 5..8
};

// The upright picture's centre square, cut from the stored image where it lies there and turned.
std::vector<std::uint8_t> upright_square(const CoverImage& image, std::uint32_t side) {
  const Orientation o = kOrientations[image.orientation <= 8 ? image.orientation : 1];
  const std::uint32_t upright_w = o.transposed ? image.height : image.width;
  const std::uint32_t upright_h = o.transposed ? image.width : image.height;
  const CoverCrop crop = cover_crop(upright_w, upright_h, side);
  // The stored x axis is the upright a axis, the stored y axis the b axis; a flipped axis counts
  // its offset from the other end.
  const std::uint64_t scaled_a = o.transposed ? crop.scaled_height : crop.scaled_width;
  const std::uint64_t scaled_b = o.transposed ? crop.scaled_width : crop.scaled_height;
  const std::uint64_t at_a = o.transposed ? crop.y : crop.x;
  const std::uint64_t at_b = o.transposed ? crop.x : crop.y;
  std::vector<std::uint8_t> stored =
      resample_square(image.rgba.data(), image.width, image.height, scaled_a, scaled_b,
                      o.flip_x ? scaled_a - side - at_a : at_a, o.flip_y ? scaled_b - side - at_b : at_b, side);
  if (!o.transposed && !o.flip_x && !o.flip_y) return stored;

  std::vector<std::uint8_t> out(stored.size());
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) {
      const std::uint32_t a = o.transposed ? y : x;
      const std::uint32_t b = o.transposed ? x : y;
      const std::uint32_t sx = o.flip_x ? side - 1 - a : a;
      const std::uint32_t sy = o.flip_y ? side - 1 - b : b;
      std::copy_n(&stored[(static_cast<std::size_t>(sy) * side + sx) * 4], 4,
                  &out[(static_cast<std::size_t>(y) * side + x) * 4]);
    }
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
  if (bytes.empty() || side == 0 || side > 256) return std::nullopt;
  const std::optional<CoverImage> image = decode_cover_image(bytes);
  if (!image) return std::nullopt;
  return upright_square(*image, side);
}

}  // namespace kavix
