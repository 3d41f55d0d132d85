#pragma once
// The orientation a camera or a tagger wrote into a JPEG's Exif block: which way up the stored
// pixels are meant to be shown. The eight values, as the Exif standard numbers them (the stored
// image's first row and first column, as shown):
//
//   1  as stored              5  mirrored across the main diagonal (transposed)
//   2  mirrored left-right    6  turned 90° clockwise
//   3  turned 180°            7  mirrored across the other diagonal (transversed)
//   4  mirrored top-bottom    8  turned 90° anticlockwise
//
// Only IFD0's Orientation tag (0x0112, a SHORT) is read; everything else in the block is
// skipped. Pure; any thread.
#include <cstdint>
#include <span>

namespace kavix {

// The orientation in an Exif block (an APP1 payload after its "Exif\0\0" header, starting at the
// TIFF byte-order mark): 1..8; 1 when the block is malformed, holds no orientation or another value.
std::uint8_t exif_orientation(std::span<const std::uint8_t> tiff);

}  // namespace kavix
