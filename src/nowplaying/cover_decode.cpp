// [SECTION] JPEG through libjpeg-turbo
// [SECTION] PNG through libpng
// [SECTION] decode_cover_image
#include "nowplaying/cover_decode.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

#include "nowplaying/exif_orientation.h"
#include "platform/bmp_image.h"

namespace kavix {
namespace {

bool within_limits(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width <= kMaxCoverImageSide && height <= kMaxCoverImageSide &&
         width * height <= kMaxCoverImagePixels;
}

// ---------------------------------------------------------------- [SECTION] JPEG through libjpeg-turbo

// One JPEG decode. It lives on the heap and its address is handed to the library, so what the
// library's error jump (a longjmp back into decode_jpeg) leaves behind is plain memory.
struct JpegDecode {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  CoverImage image;
};

JpegDecode& decode_of(j_common_ptr info) { return *static_cast<JpegDecode*>(info->client_data); }

[[noreturn]] void jump_out(j_common_ptr info) { std::longjmp(decode_of(info).jump, 1); }

void say_nothing(j_common_ptr) {}

// Called by the library as it reads; a progressive image of too many scans is given up.
void count_scans(j_common_ptr info) {
  if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans)
    jump_out(info);
}

std::uint8_t orientation_of(const jpeg_decompress_struct& info) {
  constexpr unsigned char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
  for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next) {
    if (m->marker != JPEG_APP0 + 1 || m->data_length < sizeof kExifHeader) continue;
    if (std::memcmp(m->data, kExifHeader, sizeof kExifHeader) != 0) continue;
    return exif_orientation(std::span(m->data + sizeof kExifHeader, m->data_length - sizeof kExifHeader));
  }
  return 1;
}

// CMYK rows as the library gives them, turned into RGBA in place (4 bytes a pixel either way).
// Adobe's files store the inks inverted, which is how nearly every CMYK JPEG comes.
void cmyk_to_rgba(std::uint8_t* row, std::uint32_t width, bool inverted) {
  for (std::uint32_t x = 0; x < width; ++x, row += 4) {
    const unsigned k = inverted ? row[3] : 255u - row[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned ink = inverted ? row[c] : 255u - row[c];
      row[c] = static_cast<std::uint8_t>((ink * k + 127) / 255);
    }
    row[3] = 255;
  }
}

// The library's work between the error jump's target and the end; nothing in here owns
// anything, so a jump out of it skips no clean-up.
void read_jpeg(JpegDecode& d, std::span<const std::uint8_t> bytes) {
  jpeg_decompress_struct& info = d.info;
  jpeg_create_decompress(&info);  // clears every field but the error manager and client data
  info.progress = &d.progress;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) jump_out(reinterpret_cast<j_common_ptr>(&info));
  if (!within_limits(info.image_width, info.image_height)) jump_out(reinterpret_cast<j_common_ptr>(&info));
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  d.image.orientation = orientation_of(info);
  jpeg_start_decompress(&info);
  if (info.output_components != 4 || !within_limits(info.output_width, info.output_height))
    jump_out(reinterpret_cast<j_common_ptr>(&info));
  d.image.width = info.output_width;
  d.image.height = info.output_height;
  d.image.rgba.resize(std::size_t{info.output_width} * info.output_height * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = d.image.rgba.data() + std::size_t{info.output_scanline} * info.output_width * 4;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) jump_out(reinterpret_cast<j_common_ptr>(&info));
    if (cmyk) cmyk_to_rgba(row, info.output_width, info.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&info);
}

std::optional<CoverImage> decode_jpeg(std::span<const std::uint8_t> bytes) {
  const auto d = std::make_unique<JpegDecode>();
  d->info.err = jpeg_std_error(&d->errors);
  d->errors.error_exit = jump_out;
  d->errors.output_message = say_nothing;  // warnings on damaged data are not printed
  d->progress.progress_monitor = count_scans;
  d->info.client_data = d.get();
  if (setjmp(d->jump) != 0) {
    jpeg_destroy_decompress(&d->info);
    return std::nullopt;
  }
  read_jpeg(*d, bytes);
  jpeg_destroy_decompress(&d->info);
  return std::move(d->image);
}

// ---------------------------------------------------------------- [SECTION] PNG through libpng

std::optional<CoverImage> decode_png(std::span<const std::uint8_t> bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) return std::nullopt;
  if (!within_limits(png.width, png.height)) {
    png_image_free(&png);
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGBA;
  CoverImage image;
  image.width = png.width;
  image.height = png.height;
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] decode_cover_image

std::optional<CoverImage> decode_cover_image(std::span<const std::uint8_t> bytes) {
  constexpr std::uint8_t kJpeg[3] = {0xFF, 0xD8, 0xFF};
  constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto starts_with = [&](std::span<const std::uint8_t> magic) {
    return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
  };
  if (starts_with(kJpeg)) return decode_jpeg(bytes);
  if (starts_with(kPng)) return decode_png(bytes);
  if (auto bmp = decode_bmp(bytes, kMaxCoverImageSide, kMaxCoverImagePixels))
    return CoverImage{std::move(bmp->rgba), bmp->width, bmp->height, 1};
  return std::nullopt;
}

}  // namespace kavix
