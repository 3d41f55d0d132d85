#pragma once
// Test fixture: small cover images made at test time (PNG bytes from RGBA pixels), and a
// temporary folder to put them in as files.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace kavix_test {

struct Rgba {
  std::uint8_t r, g, b, a;
};

// PNG bytes of a w × h picture whose pixel (x, y) is paint(x, y).
inline std::string png_bytes(int w, int h, const std::function<Rgba(int, int)>& paint) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba c = paint(x, y);
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  int len = 0;
  unsigned char* png = stbi_write_png_to_mem(pixels.data(), w * 4, w, h, 4, &len);
  std::string out(reinterpret_cast<const char*>(png), static_cast<std::size_t>(len));
  STBIW_FREE(png);
  return out;
}

inline std::string solid_png(int w, int h, Rgba c) {
  return png_bytes(w, h, [c](int, int) { return c; });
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
