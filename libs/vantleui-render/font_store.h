#pragma once
// The font store: the program's fonts, the glyph cache and the 2048 × 2048 glyph atlas.
//
// Glyphs are rasterised on demand (FreeType, unhinted, at exact fractional pixel sizes) at the
// text size times the UI scale, cached by (font, character, size, scale) and packed into the
// one-byte-per-pixel atlas on shelves. A font entry may carry a synthetic bold, which widens each
// glyph by a fractional number of pixels with a two-pass maximum filter (`dilate_glyph`). The
// store is the program's one TextMeasure: it measures and lays out text in the font and tracking
// of its `style`, and carries the metrics of its fonts.
//
// Atlas lifetime, frame by frame:
//   frame start   `font_store_begin_frame` sets the raster scale and opens a new frame
//   during        new glyphs are packed on shelves; `dirty` is set
//   atlas full    everything is cleared at once, except the glyphs already handed out this
//                 frame: they keep their places, so quads laid out earlier in the frame stay
//                 right; the packer steps round them until the next clear. Before the first
//                 `font_store_begin_frame` no frame is open and a clear keeps nothing.
//   render        the renderer uploads the atlas when `dirty` and clears the flag
//
// The store does not upload anything, kern, shape, or fall back to another font for a character
// its font lacks (the font's missing-glyph shape is drawn). A glyph too large for the atlas is
// measured but never drawn. Main thread only.
//
// Sections: font files | records | the store | glyphs and text
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vantleui-render/text_measure.h"
#include "vantleui-render/text_style.h"

namespace kavix {

inline constexpr std::uint32_t kAtlasSize = 2048;  // the glyph atlas is kAtlasSize² bytes

// ---------------------------------------------------------------- [SECTION] font files

struct FontFace;  // one parsed font file (FreeType face and the bytes it reads), opaque

// The font's vertical line metrics in font units (descent negative, as the font stores it).
struct LineMetrics {
  float ascent = 0;
  float descent = 0;
  float line_gap = 0;
};

// A glyph's bitmap box at a pixel size, before any synthetic bold.
struct GlyphBox {
  std::int32_t xmin = 0;  // left edge of the bitmap from the pen, pixels
  std::int32_t ymin = 0;  // bottom row of the bitmap above the baseline, pixels (signed)
  std::uint32_t w = 0;    // bitmap width, pixels
  std::uint32_t h = 0;    // bitmap height, pixels
  float advance = 0;      // horizontal advance, pixels (fractional)
};

// Parses a font file (collection index 0); null when the bytes are not a font. The bytes are
// copied, so the caller's buffer may go.
std::shared_ptr<FontFace> parse_font(std::span<const unsigned char> bytes);
float font_units_per_em(const FontFace& face);
// The horizontal line metrics, absent when the font has none.
std::optional<LineMetrics> font_line_metrics(const FontFace& face);
// The bitmap box of the character's glyph (the missing-glyph shape when the font lacks it).
GlyphBox font_glyph_box(const FontFace& face, char32_t ch, float px);

// ---------------------------------------------------------------- [SECTION] records

struct FontEntry {
  std::shared_ptr<FontFace> face;            // parsed font, shared by entries of the same file
  float embolden = 0;                        // synthetic bold, fraction of the pixel size; 0 none
  std::optional<LineMetrics> line_metrics;   // font units; absent: the font has none
  float units_per_em = 1000;                 // font units per em
};

struct GlyphKey {
  std::uint32_t font = 0;   // font index after clamping
  char32_t ch = 0;          // Unicode scalar
  std::uint32_t size = 0;   // text size, the f32's bits
  std::uint32_t scale = 0;  // raster scale, the f32's bits
  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& k) const noexcept;
};

struct GlyphSlot {
  std::uint32_t x = 0, y = 0;  // top-left of the glyph in the atlas, pixels; (0, 0) when empty
  std::uint32_t w = 0, h = 0;  // size in the atlas, pixels; 0 for blank or unplaceable glyphs
  float bearing_x = 0;         // bitmap's left edge from the pen, raster pixels
  float bearing_y = 0;         // bitmap's bottom row above the baseline, raster pixels
  float advance = 0;           // horizontal advance, raster pixels
};

struct CachedGlyph {
  GlyphSlot slot;
  std::uint64_t frame = 0;  // the last frame (FontStore::frame) that asked for this glyph
};

// A rectangle of the atlas, pixels.
struct AtlasRect {
  std::uint32_t x = 0, y = 0, w = 0, h = 0;
};

// ---------------------------------------------------------------- [SECTION] the store

class FontStore final : public TextMeasure {
 public:
  FontStore() = default;
  FontStore(const FontStore&) = delete;
  FontStore& operator=(const FontStore&) = delete;
  FontStore(FontStore&&) = default;
  FontStore& operator=(FontStore&&) = default;
  ~FontStore() override = default;

  std::vector<FontEntry> fonts;              // index 0..3 once loaded
  std::vector<std::uint8_t> atlas;           // kAtlasSize² coverage bytes, row-major, pitch 2048
  std::unordered_map<GlyphKey, CachedGlyph, GlyphKeyHash> cache;  // glyphs since the last clear
  float scale = 1;                           // raster scale (the UI scale), set every frame
  std::uint32_t pen_x = 0, pen_y = 0;        // where the next glyph goes in the atlas, pixels
  std::uint32_t row_height = 0;              // tallest glyph on the current shelf, pixels
  bool dirty = true;                         // atlas changed since the renderer's last upload
  std::uint32_t dirty_rows[2] = {0, 0};      // the band of rows changed since then, [top, bottom)
  std::uint32_t rows_used = 0;               // rows below this were never written
  std::uint64_t frame = 0;                   // the current frame, stepped by begin_frame; 0 none
  std::vector<AtlasRect> kept;               // glyphs kept by the last clear; packer avoids them

  // TextMeasure, in the font and tracking of `style`.
  float measure(std::string_view text, float size) override;
  float line_height(float size) override;
  void layout_into(std::string_view text, float size, float x, float y, const Color& color,
                   std::vector<GlyphQuad>& out) override;
};

// A store holding the font as font 0 (no bold), empty cache, zero atlas, scale 1, style
// {font 0, tracking 0}; none when the bytes are not a font ("failed to parse font").
std::optional<FontStore> font_store_new(std::span<const unsigned char> bytes);
// Appends a font; false (and nothing appended) when the bytes are not a font.
bool font_store_add_font(FontStore& store, std::span<const unsigned char> bytes, float embolden);
// Starts a frame: sets the raster scale (ignored unless finite and above 0) and opens a new
// frame for the atlas-clear rule above. Call once per frame before any text.
void font_store_begin_frame(FontStore& store, float scale);

// ---------------------------------------------------------------- [SECTION] glyphs and text

// The slot of ch at size in the current font and scale; rasterised and packed on a cache miss.
GlyphSlot font_store_glyph(FontStore& store, char32_t ch, float size);
float font_store_measure(FontStore& store, std::string_view text, float size);
float font_store_line_height(FontStore& store, float size);
std::vector<GlyphQuad> font_store_layout(FontStore& store, std::string_view text, float size,
                                         float x, float y, const Color& color);
// font_store_layout written over out's contents, keeping its storage.
void font_store_layout_into(FontStore& store, std::string_view text, float size, float x, float y,
                            const Color& color, std::vector<GlyphQuad>& out);

enum class DilateAxis { Horizontal, Vertical };

// One-axis maximum filter with a fractional radius: each output pixel is the largest input pixel
// within `radius` along the axis, the two samples at ±radius weighted by clamp(edge_weight, 0, 1).
std::vector<std::uint8_t> dilate_glyph(std::span<const std::uint8_t> bitmap, std::uint32_t w,
                                       std::uint32_t h, std::uint32_t radius, float edge_weight,
                                       DilateAxis axis);

}  // namespace kavix
