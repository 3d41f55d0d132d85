// Covers: where the square is cut, decoding with the size limits checked first, the accent
// colour, and reading the bytes from file:// and https:// addresses within their bounds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <span>

#include "cover_images.h"
#include "https_server.h"
#include "nowplaying/cover_accent.h"
#include "nowplaying/cover_fetch.h"
#include "nowplaying/cover_picture.h"
#include "nowplaying/exif_orientation.h"

namespace kavix {
namespace {

using kavix_test::bmp_bytes;
using kavix_test::jpeg_bytes;
using kavix_test::png_bytes;
using kavix_test::Rgba;
using kavix_test::solid_png;
using kavix_test::TempFolder;

std::span<const std::uint8_t> as_bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

Rgba pixel_at(const std::vector<std::uint8_t>& rgba, int x, int y) {
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 256 + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The CRC-32 of PNG chunks (ISO 3309, reflected, polynomial 0xEDB88320).
std::uint32_t png_crc(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG whose header claims w × h, with a valid header checksum (the pixel data is a 1 × 1
// picture's): a decoder that does not check the size first would set out to decode all of it.
std::string png_claiming(std::uint32_t w, std::uint32_t h) {
  std::string png = solid_png(1, 1, {1, 2, 3, 255});
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  put32(16, w);
  put32(20, h);
  put32(29, png_crc(std::string_view(png).substr(12, 17)));  // over the chunk type and its 13 bytes
  return png;
}

TEST(NowPlayingCover, CentreSquare) {
  struct Case {
    std::uint32_t w, h;
    CoverCrop crop;
  };
  const Case cases[] = {
      {300, 200, {384, 256, 64, 0}},
      {200, 300, {256, 384, 0, 64}},
      {256, 256, {256, 256, 0, 0}},
      {1000, 1000, {256, 256, 0, 0}},
      {1, 8000, {256, 2'048'000, 0, 1'023'872}},
  };
  for (const Case& c : cases) {
    const CoverCrop got = cover_crop(c.w, c.h, 256);
    EXPECT_EQ(got.scaled_width, c.crop.scaled_width) << c.w << "x" << c.h;
    EXPECT_EQ(got.scaled_height, c.crop.scaled_height) << c.w << "x" << c.h;
    EXPECT_EQ(got.x, c.crop.x) << c.w << "x" << c.h;
    EXPECT_EQ(got.y, c.crop.y) << c.w << "x" << c.h;
  }
}

TEST(NowPlayingCover, DecodeKeepsTheCentre) {
  // 300 × 200: the square keeps source columns 50..249, the green band, and nothing of the sides.
  const std::string bands = png_bytes(300, 200, [](int x, int) {
    return x < 50 ? Rgba{255, 0, 0, 255} : x < 250 ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 255, 255};
  });
  const auto picture = decode_cover(as_bytes(bands), 256);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->size(), 256u * 256u * 4u);
  for (int y = 0; y < 256; y += 15)
    for (int x = 0; x < 256; x += 15) {
      const Rgba p = pixel_at(*picture, x, y);
      ASSERT_TRUE(p.r == 0 && p.g == 255 && p.b == 0 && p.a == 255) << x << "," << y;
    }

  // 1 × 8000, black above white: scaled whole it would be 256 × 2,048,000 pixels (2 GB); cut
  // first, the square is the two middle source rows, one in each half.
  const std::string thin = png_bytes(1, 8000, [](int, int y) {
    return y < 4000 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
  });
  const auto tall = decode_cover(as_bytes(thin), 256);
  ASSERT_TRUE(tall);
  EXPECT_EQ(pixel_at(*tall, 100, 127).r, 0);
  EXPECT_EQ(pixel_at(*tall, 100, 128).r, 255);

  // A small picture is scaled up to fill the square.
  const auto small = decode_cover(as_bytes(solid_png(3, 2, {10, 20, 30, 255})), 256);
  ASSERT_TRUE(small);
  EXPECT_EQ(pixel_at(*small, 255, 255).b, 30);
}

TEST(NowPlayingCover, SizeCheckedBeforeDecoding) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"100000 x 100000", png_claiming(100'000, 100'000)},
      {"wider than 8192", png_claiming(8193, 1)},
      {"5000 x 5000 is over the pixel limit", png_claiming(5000, 5000)},
      {"empty picture", png_claiming(0, 10)},
      {"not an image", "GIF89a or something else entirely"},
      {"no bytes", ""},
      {"truncated", solid_png(64, 64, {1, 2, 3, 4}).substr(0, 40)},
  };
  for (const Case& c : cases) EXPECT_FALSE(decode_cover(as_bytes(c.bytes), 256)) << c.name;
}

// A picture of four coloured quarters, as stored: red top left, green top right, blue bottom left,
// white bottom right.
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kWhite{255, 255, 255, 255};
Rgba quarter(int x, int y, int w, int h) {
  if (y < h / 2) return x < w / 2 ? kRed : kGreen;
  return x < w / 2 ? kBlue : kWhite;
}

bool near(Rgba a, Rgba b) {
  const auto close = [](int p, int q) { return std::abs(p - q) <= 24; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && a.a == 255;
}

// The colours 40 pixels in from each corner of a 256 × 256 picture: top left, top right,
// bottom left, bottom right.
std::array<Rgba, 4> corners(const std::vector<std::uint8_t>& picture) {
  return {pixel_at(picture, 40, 40), pixel_at(picture, 215, 40), pixel_at(picture, 40, 215), pixel_at(picture, 215, 215)};
}

TEST(NowPlayingCover, EveryFormatDecodes) {
  const auto paint = [](int x, int y) { return quarter(x, y, 300, 200); };
  const std::pair<const char*, std::string> images[] = {
      {"PNG", png_bytes(300, 200, paint)},
      {"JPEG", jpeg_bytes(300, 200, paint)},
      {"BMP", bmp_bytes(300, 200, paint)},
  };
  for (const auto& [format, bytes] : images) {
    const auto picture = decode_cover(as_bytes(bytes), 256);
    ASSERT_TRUE(picture) << format;
    const std::array<Rgba, 4> got = corners(*picture);
    const std::array<Rgba, 4> want = {kRed, kGreen, kBlue, kWhite};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(got[i], want[i])) << format << " corner " << i;
  }
  EXPECT_FALSE(decode_cover(as_bytes(jpeg_bytes(300, 200, paint).substr(0, 300)), 256));  // cut short
  EXPECT_FALSE(decode_cover(as_bytes(bmp_bytes(9000, 1, paint).substr(0, 54)), 256));     // over the side limit
}

// A JPEG's Exif orientation turns the picture upright before its centre square is cut: a 300 × 200
// photo taken with the camera on its side (orientation 6) shows as a 200 × 300 portrait. The
// corners as each orientation shows the four quarters, from the Exif definitions.
TEST(NowPlayingCover, ExifOrientationIsApplied) {
  struct Case {
    int orientation;
    bool big_endian;
    std::array<Rgba, 4> corners;  // top left, top right, bottom left, bottom right
  };
  const Case cases[] = {
      {1, false, {kRed, kGreen, kBlue, kWhite}},
      {2, false, {kGreen, kRed, kWhite, kBlue}},   // mirrored left-right
      {3, false, {kWhite, kBlue, kGreen, kRed}},   // turned 180°
      {4, false, {kBlue, kWhite, kRed, kGreen}},   // mirrored top-bottom
      {5, false, {kRed, kBlue, kGreen, kWhite}},   // transposed
      {6, false, {kBlue, kRed, kWhite, kGreen}},   // turned 90° clockwise
      {7, false, {kWhite, kGreen, kBlue, kRed}},   // transversed
      {8, false, {kGreen, kWhite, kRed, kBlue}},   // turned 90° anticlockwise
      {6, true, {kBlue, kRed, kWhite, kGreen}},    // a big-endian block
      {0, false, {kRed, kGreen, kBlue, kWhite}},   // no such orientation: as stored
      {9, false, {kRed, kGreen, kBlue, kWhite}},
  };
  for (const Case& c : cases) {
    const std::string jpeg = jpeg_bytes(300, 200, [](int x, int y) { return quarter(x, y, 300, 200); },
                                        kavix_test::exif_block(c.orientation, c.big_endian));
    const auto picture = decode_cover(as_bytes(jpeg), 256);
    ASSERT_TRUE(picture) << c.orientation;
    const std::array<Rgba, 4> got = corners(*picture);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(got[i], c.corners[i])) << "orientation " << c.orientation << " corner " << i;
  }

}

TEST(NowPlayingCover, ExifBlocks) {
  const std::string six = kavix_test::exif_block(6).substr(6);  // from the byte-order mark
  struct Case {
    const char* name;
    std::string tiff;
    int orientation;
  };
  const Case cases[] = {
      {"little-endian", six, 6},
      {"big-endian", kavix_test::exif_block(3, true).substr(6), 3},
      {"empty", "", 1},
      {"cut in the entry", six.substr(0, 16), 1},
      {"no byte-order mark", "XX" + six.substr(2), 1},
      {"not 42", six.substr(0, 2) + std::string("\x2b\x00", 2) + six.substr(4), 1},
      {"IFD past the end", six.substr(0, 4) + std::string("\xff\xff\xff\x7f", 4) + six.substr(8), 1},
      {"entries past the end", six.substr(0, 8) + std::string("\xff\xff\x00\x01", 4) + six.substr(12), 1},
      {"orientation as a LONG", six.substr(0, 12) + std::string("\x04\x00", 2) + six.substr(14), 1},
      {"orientation 9", kavix_test::exif_block(9).substr(6), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(exif_orientation(as_bytes(c.tiff)), c.orientation) << c.name;
}

TEST(NowPlayingCover, Accent) {
  struct Case {
    const char* name;
    Rgba fill;
    float r, g, b;
  };
  const Case cases[] = {
      {"grey 0.5 goes to 0.85", {128, 128, 128, 255}, 0.85f, 0.85f, 0.85f},
      {"dark grey 0.2: the gain stops at 3", {51, 51, 51, 255}, 0.6f, 0.6f, 0.6f},
      {"black stays black", {0, 0, 0, 255}, 0, 0, 0},
      {"pure red", {255, 0, 0, 0}, 0.85f, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> rgba(256 * 256 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = c.fill.r, rgba[i + 1] = c.fill.g, rgba[i + 2] = c.fill.b;
    const std::array<float, 3> a = accent_from_art(rgba);
    EXPECT_NEAR(a[0], c.r, 1e-5) << c.name;
    EXPECT_NEAR(a[1], c.g, 1e-5) << c.name;
    EXPECT_NEAR(a[2], c.b, 1e-5) << c.name;
  }
  // Only every seventh pixel counts: a red picture with blue at every other position stays red.
  std::vector<std::uint8_t> rgba(256 * 256 * 4);
  for (std::size_t px = 0; px < 256 * 256; ++px) rgba[px * 4 + (px % 7 == 0 ? 0 : 2)] = 255;
  EXPECT_EQ(accent_from_art(rgba)[2], 0.0f);
}

TEST(NowPlayingCover, FileAddresses) {
  TempFolder dir;
  const std::string png = solid_png(8, 8, {0, 0, 200, 255});
  dir.write("my cover.png", png);
  const std::string folder = dir.path().string();

  EXPECT_EQ(read_cover_bytes("file://" + folder + "/my%20cover.png"), png);
  EXPECT_EQ(read_cover_bytes("file://localhost" + folder + "/my%20cover.png"), png);
  EXPECT_TRUE(fetch_album_art("file://" + folder + "/my%20cover.png", 256));

  // A pipe would block an ordinary open until a writer comes; a device never ends.
  const std::string fifo = folder + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(read_cover_bytes("file://" + fifo));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(read_cover_bytes("file:///dev/zero"));

  const std::filesystem::path big = dir.write("big.png", "");
  std::filesystem::resize_file(big, kMaxCoverFileBytes + 1);
  EXPECT_FALSE(read_cover_bytes("file://" + big.string()));

  const std::vector<std::string> bad_addresses = {"file://other.host" + folder + "/my%20cover.png", "file://" + folder + "/my%2",
                                 "file://" + folder + "/my%00cover.png", "http://127.0.0.1/cover.png",
                                 "data:image/png;base64,AAAA", "file://" + folder + "/missing.png", ""};
  for (const std::string& bad : bad_addresses)
    EXPECT_FALSE(read_cover_bytes(bad)) << bad;
}

TEST(NowPlayingCover, HttpsAddresses) {
  const std::string png = solid_png(16, 16, {255, 0, 0, 255});
  kavix_test::LoopbackHttps server;
  server.http().Get("/cover.png", [&](const httplib::Request&, httplib::Response& r) { r.set_content(png, "image/png"); });
  server.http().Get("/endless", [](const httplib::Request&, httplib::Response& r) {
    r.set_chunked_content_provider("image/png", [](std::size_t offset, httplib::DataSink& sink) {
      if (offset > (64u << 20)) return false;  // the server gives up by itself, long after the client
      const std::string chunk(1 << 16, 'x');
      return sink.write(chunk.data(), chunk.size());
    });
  });
  server.start();

  const auto picture = fetch_album_art(server.base() + "/cover.png", 256);
  ASSERT_TRUE(picture);
  EXPECT_EQ(pixel_at(*picture, 128, 128).r, 255);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(read_cover_bytes(server.base() + "/endless", 30'000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "the size bound ends it, not the time-out";
  EXPECT_FALSE(read_cover_bytes(server.base() + "/missing.png"));
  EXPECT_FALSE(read_cover_bytes(kavix_test::closed_loopback_base() + "/cover.png"));
}

}  // namespace
}  // namespace kavix
