// Cover decoding on any bytes a media player or a host hands the worker: JPEG, PNG and BMP
// through the system's decoders, the size checks, the Exif orientation and the resampling. The
// first byte picks the picture's side: the program's 256 when it is 255, else 1..64, so that
// small squares keep most runs quick.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "nowplaying/cover_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint32_t side = data[0] == 255 ? 256u : 1u + data[0] % 64u;
  const auto picture = kavix::decode_cover(std::span(data + 1, size - 1), side);
  if (picture && picture->size() != std::size_t{side} * side * 4) std::abort();
  return 0;
}
