#pragma once
// Test fixture: small cover images made at test time from RGBA pixels (PNG through libpng, JPEG
// through libjpeg with an optional Exif orientation, 24-bit BMP written here), and a temporary
// folder to put them in as files.
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavix_test {

struct Rgba {
  std::uint8_t r, g, b, a;
};

using Paint = std::function<Rgba(int, int)>;

inline std::vector<std::uint8_t> paint_pixels(int w, int h, const Paint& paint) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba c = paint(x, y);
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return pixels;
}

// PNG bytes of a w × h picture whose pixel (x, y) is paint(x, y).
inline std::string png_bytes(int w, int h, const Paint& paint) {
  const std::vector<std::uint8_t> pixels = paint_pixels(w, h, paint);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error("libpng could not size the test picture");
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error("libpng could not write the test picture");
  out.resize(size);
  return out;
}

inline std::string solid_png(int w, int h, Rgba c) {
  return png_bytes(w, h, [c](int, int) { return c; });
}

// An Exif block (APP1 payload) holding one Orientation entry in IFD0, in either byte order.
inline std::string exif_block(int orientation, bool big_endian = false) {
  std::string b = std::string("Exif\0\0", 6) + (big_endian ? "MM" : "II");
  const auto u16 = [&](unsigned v) {
    b += big_endian ? static_cast<char>(v >> 8) : static_cast<char>(v & 0xFF);
    b += big_endian ? static_cast<char>(v & 0xFF) : static_cast<char>(v >> 8);
  };
  const auto u32 = [&](unsigned v) {
    u16(big_endian ? v >> 16 : v & 0xFFFF);
    u16(big_endian ? v & 0xFFFF : v >> 16);
  };
  u16(42);
  u32(8);       // IFD0 right after the header
  u16(1);       // one entry
  u16(0x0112);  // Orientation
  u16(3);       // SHORT
  u32(1);
  u16(static_cast<unsigned>(orientation));
  u16(0);
  u32(0);  // no next IFD
  return b;
}

// JPEG bytes (quality 95, no chroma subsampling) of a w × h picture; `app1` is written as an
// APP1 marker when it is not empty (an Exif block, say). Alpha is dropped.
inline std::string jpeg_bytes(int w, int h, const Paint& paint, const std::string& app1 = {}) {
  const std::vector<std::uint8_t> rgba = paint_pixels(w, h, paint);
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
  jpeg_start_compress(&c, TRUE);
  if (!app1.empty())
    jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.data()),
                      static_cast<unsigned>(app1.size()));
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      std::copy_n(p, 3, &row[static_cast<std::size_t>(x) * 3]);
    }
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&c, &line, 1);
  }
  jpeg_finish_compress(&c);
  std::string out(reinterpret_cast<const char*>(mem), size);
  std::free(mem);
  jpeg_destroy_compress(&c);
  return out;
}

// 24-bit BMP bytes (rows bottom to top, padded to 4 bytes) of a w × h picture. Alpha is dropped.
inline std::string bmp_bytes(int w, int h, const Paint& paint) {
  const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
  const std::size_t data = stride * static_cast<std::size_t>(h);
  std::string b;
  const auto u16 = [&](std::uint32_t v) { b += static_cast<char>(v & 0xFF), b += static_cast<char>(v >> 8); };
  const auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  b += "BM";
  u32(static_cast<std::uint32_t>(54 + data));
  u32(0);
  u32(54);
  u32(40);
  u32(static_cast<std::uint32_t>(w));
  u32(static_cast<std::uint32_t>(h));
  u16(1);
  u16(24);
  for (int i = 0; i < 6; ++i) u32(0);
  for (int y = h - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      const Rgba c = paint(x, y);
      row += static_cast<char>(c.b), row += static_cast<char>(c.g), row += static_cast<char>(c.r);
    }
    row.resize(stride, '\0');
    b += row;
  }
  return b;
}

// A folder under /tmp for one test, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/kavix-np-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path p = path_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace kavix_test
