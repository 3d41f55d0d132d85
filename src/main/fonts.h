#pragma once
// The program's four fonts, from the font files embedded in the executable:
//
//   0 "Geist"            Geist regular
//   1 "Geist semi"       the same file with synthetic bold 0.018 (1 px at 40 px, edge 0.72)
//   2 "Geist Mono"       Geist Mono regular
//   3 "Geist Mono Bold"  Geist Mono bold
//
// Loading also measures the fonts' metrics into the store, so the store carries everything the
// kit needs to draw text to the thread it is handed to. A font that does not parse is fatal at
// start-up. Any thread.
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "vantleui-render/font_store.h"

namespace kavix {

struct FontFile {
  std::string_view label;                  // the font's name in the fatal message
  std::span<const unsigned char> bytes;    // the font file
  float embolden = 0;                      // synthetic bold, fraction of the pixel size
};

// The four embedded fonts in font-index order.
std::array<FontFile, 4> embedded_font_files();

// The store with the fonts in order, or the label of the first font that did not parse.
std::variant<FontStore, std::string_view> try_load_fonts(std::span<const FontFile> files);

// The store with the four embedded fonts. A font that does not parse ends the program with
// "<label>: failed to parse font" on the standard error stream and exit code 1.
FontStore load_fonts();

}  // namespace kavix
