/*
 * Decodes a PNG from memory in two libpng steps: read the header and check the size, then decode
 * into a buffer sized by PNG_IMAGE_SIZE.
 */
#include "platform/png_image.h"

#include <png.h>

namespace kavix {

std::optional<RgbaImage> decode_png(std::span<const std::uint8_t> bytes, int max_side) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return std::nullopt;
  // Sides of zero or beyond max_side stop before any pixel buffer is allocated, and the header
  // read's resources are freed here.
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(max_side) ||
      image.height > static_cast<png_uint_32>(max_side)) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out{.width = static_cast<int>(image.width), .height = static_cast<int>(image.height), .pixels = {}};
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace kavix
