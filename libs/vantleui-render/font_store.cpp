#include "vantleui-render/font_store.h"

// Sections: font files (FreeType) | rasterising and synthetic bold | packing | the store | text

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "base/utf8.h"

namespace kavix {

// Each face owns its own FreeType library, so faces are independent of each other and of
// the store that holds them (a library is not shared across threads, and these are few).
struct FontFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<unsigned char> bytes;  // FreeType reads the file from here for the face's life
  FontFace() = default;
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  ~FontFace() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

namespace {

// Pixel sizes beyond this are never rasterised: every glyph would exceed the atlas anyway, and
// the outline arithmetic stays far from overflow.
constexpr float kMaxRasterPx = 100000.0f;

std::uint32_t float_bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// ---------------------------------------------------------------- [SECTION] font files

enum class Loaded { None, NoOutline, Outline };

// Loads ch's glyph (the missing-glyph shape when the font lacks ch) in font units, unhinted.
Loaded load_glyph(const FontFace& f, char32_t ch) {
  const FT_UInt index = FT_Get_Char_Index(f.face, static_cast<FT_ULong>(ch));
  if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_SCALE) != 0) return Loaded::None;
  return f.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE ? Loaded::Outline : Loaded::NoOutline;
}

float scaled_advance(const FontFace& f, float px) {
  return static_cast<float>(f.face->glyph->advance.x) * px / static_cast<float>(f.face->units_per_EM);
}

// ---------------------------------------------------------------- [SECTION] rasterising and synthetic bold

struct Raster {
  GlyphBox box;
  std::vector<std::uint8_t> pixels;  // box.w × box.h coverage, rows top to bottom; may be empty
};

// Scales the loaded outline (font units) to 26.6 pixels at px and finds its bitmap box. The
// scaling is done here rather than by FreeType's size request so that fractional sizes stay
// exact (TrueType fonts may otherwise round the size to whole pixels).
GlyphBox scale_loaded_outline(const FontFace& f, float px) {
  FT_Outline& outline = f.face->glyph->outline;
  const double to_26_6 = static_cast<double>(px) * 64.0 / static_cast<double>(f.face->units_per_EM);
  for (int i = 0; i < outline.n_points; ++i) {
    outline.points[i].x = static_cast<FT_Pos>(std::llround(static_cast<double>(outline.points[i].x) * to_26_6));
    outline.points[i].y = static_cast<FT_Pos>(std::llround(static_cast<double>(outline.points[i].y) * to_26_6));
  }
  GlyphBox box;
  box.advance = scaled_advance(f, px);
  if (outline.n_points == 0) return box;
  FT_BBox bb{};
  if (FT_Outline_Get_BBox(&outline, &bb) != 0) return box;
  const auto xmin = static_cast<std::int64_t>(std::floor(static_cast<double>(bb.xMin) / 64.0));
  const auto xmax = static_cast<std::int64_t>(std::ceil(static_cast<double>(bb.xMax) / 64.0));
  const auto ymin = static_cast<std::int64_t>(std::floor(static_cast<double>(bb.yMin) / 64.0));
  const auto ymax = static_cast<std::int64_t>(std::ceil(static_cast<double>(bb.yMax) / 64.0));
  box.xmin = static_cast<std::int32_t>(xmin);
  box.ymin = static_cast<std::int32_t>(ymin);
  box.w = static_cast<std::uint32_t>(xmax - xmin);
  box.h = static_cast<std::uint32_t>(ymax - ymin);
  return box;
}

// Renders the loaded, scaled outline into box.w × box.h bytes.
std::vector<std::uint8_t> render_loaded_outline(const FontFace& f, const GlyphBox& box) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(box.w) * box.h, 0);
  FT_Outline& outline = f.face->glyph->outline;
  FT_Outline_Translate(&outline, -static_cast<FT_Pos>(box.xmin) * 64, -static_cast<FT_Pos>(box.ymin) * 64);
  FT_Bitmap bitmap{};
  bitmap.rows = box.h;
  bitmap.width = box.w;
  bitmap.pitch = static_cast<int>(box.w);  // positive pitch: the first row is the top one
  bitmap.buffer = pixels.data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  if (FT_Outline_Get_Bitmap(f.library, &outline, &bitmap) != 0) std::fill(pixels.begin(), pixels.end(), 0);
  return pixels;
}

bool fits_atlas(std::uint64_t w, std::uint64_t h) { return w <= kAtlasSize - 1 && h <= kAtlasSize; }

// Rasterises ch at px with the entry's synthetic bold. A glyph too large for the atlas keeps its
// box and advance but gets no pixels.
Raster rasterise(const FontEntry& font, char32_t ch, float px) {
  Raster r;
  const FontFace& f = *font.face;
  if (!(px > 0.0f) || !(px <= kMaxRasterPx)) return r;
  switch (load_glyph(f, ch)) {
    case Loaded::None: return r;
    case Loaded::NoOutline: r.box.advance = scaled_advance(f, px); return r;
    case Loaded::Outline: break;
  }
  r.box = scale_loaded_outline(f, px);
  if (r.box.w == 0 || r.box.h == 0) return r;

  const float e = px * font.embolden;
  const bool bold = e > 0.05f;
  const auto pad = bold ? static_cast<std::uint32_t>(std::ceil(e)) : 0u;
  if (!fits_atlas(std::uint64_t{r.box.w} + 2 * pad, std::uint64_t{r.box.h} + 2 * pad)) {
    r.box.w = r.box.w + 2 * pad;
    r.box.h = r.box.h + 2 * pad;
    return r;  // measured, never packed
  }
  std::vector<std::uint8_t> plain = render_loaded_outline(f, r.box);
  if (!bold) {
    r.pixels = std::move(plain);
    return r;
  }
  const std::uint32_t w = r.box.w + 2 * pad;
  const std::uint32_t h = r.box.h + 2 * pad;
  std::vector<std::uint8_t> padded(static_cast<std::size_t>(w) * h, 0);
  for (std::uint32_t row = 0; row < r.box.h; ++row) {
    std::memcpy(&padded[static_cast<std::size_t>(row + pad) * w + pad], &plain[static_cast<std::size_t>(row) * r.box.w],
                r.box.w);
  }
  const float frac = e - static_cast<float>(pad - 1);
  padded = dilate_glyph(padded, w, h, pad, frac, DilateAxis::Horizontal);
  r.pixels = dilate_glyph(padded, w, h, pad, frac, DilateAxis::Vertical);
  r.box.xmin -= static_cast<std::int32_t>(pad);
  r.box.ymin -= static_cast<std::int32_t>(pad);
  r.box.w = w;
  r.box.h = h;
  r.box.advance += 0.6f * static_cast<float>(pad);
  return r;
}

// ---------------------------------------------------------------- [SECTION] packing

// The first kept rectangle that a glyph at (x, y) of w × h would touch, counting the one-pixel
// gap that follows every glyph to the right and below.
const AtlasRect* kept_overlap(const FontStore& s, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
  for (const AtlasRect& k : s.kept) {
    if (x < k.x + k.w + 1 && k.x < x + w + 1 && y < k.y + k.h + 1 && k.y < y + h + 1) return &k;
  }
  return nullptr;
}

// Moves the pen to where a w × h glyph fits (shelf rule, stepping round kept glyphs); false when
// the atlas is full.
bool find_place(FontStore& s, std::uint32_t w, std::uint32_t h) {
  for (;;) {
    if (s.pen_x + w > kAtlasSize - 1) {
      s.pen_x = 0;
      s.pen_y += s.row_height + 1;
      s.row_height = 0;
    }
    if (s.pen_y + h > kAtlasSize) return false;
    const AtlasRect* hit = kept_overlap(s, s.pen_x, s.pen_y, w, h);
    if (hit == nullptr) return true;
    s.pen_x = hit->x + hit->w + 1;
    s.row_height = std::max(s.row_height, h);
  }
}

// Clears the atlas and the cache at once. Glyphs asked for in the open frame stay where they are
// (earlier quads of this frame point at them) and are remembered in `kept`.
void clear_atlas(FontStore& s) {
  std::vector<std::uint8_t> fresh(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  s.kept.clear();
  for (auto it = s.cache.begin(); it != s.cache.end();) {
    const GlyphSlot& slot = it->second.slot;
    if (s.frame == 0 || it->second.frame != s.frame) {
      it = s.cache.erase(it);
      continue;
    }
    if (slot.w > 0 && slot.h > 0) {
      s.kept.push_back(AtlasRect{slot.x, slot.y, slot.w, slot.h});
      for (std::uint32_t row = slot.y; row < slot.y + slot.h; ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * kAtlasSize + slot.x;
        std::memcpy(&fresh[at], &s.atlas[at], slot.w);
      }
    }
    ++it;
  }
  s.atlas.swap(fresh);
  s.pen_x = 0;
  s.pen_y = 0;
  s.row_height = 0;
  s.dirty = true;
  s.dirty_rows[0] = 0;
  s.dirty_rows[1] = s.rows_used;
}

// Packs the raster into the atlas and sets the slot's position; false when even a cleared atlas
// has no room (the open frame's own glyphs fill it).
bool pack(FontStore& s, const Raster& r, GlyphSlot& slot) {
  const std::uint32_t w = r.box.w;
  const std::uint32_t h = r.box.h;
  if (s.atlas.size() != static_cast<std::size_t>(kAtlasSize) * kAtlasSize) {
    s.atlas.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  }
  if (!find_place(s, w, h)) {
    clear_atlas(s);
    if (!find_place(s, w, h)) return false;
  }
  for (std::uint32_t row = 0; row < h; ++row) {
    std::memcpy(&s.atlas[static_cast<std::size_t>(s.pen_y + row) * kAtlasSize + s.pen_x],
                &r.pixels[static_cast<std::size_t>(row) * w], w);
  }
  slot.x = s.pen_x;
  slot.y = s.pen_y;
  slot.w = w;
  slot.h = h;
  s.pen_x += w + 1;
  s.row_height = std::max(s.row_height, h);
  s.dirty = true;
  const std::uint32_t bottom = slot.y + h;
  if (s.dirty_rows[0] >= s.dirty_rows[1]) {
    s.dirty_rows[0] = slot.y;
    s.dirty_rows[1] = bottom;
  } else {
    s.dirty_rows[0] = std::min(s.dirty_rows[0], slot.y);
    s.dirty_rows[1] = std::max(s.dirty_rows[1], bottom);
  }
  s.rows_used = std::max(s.rows_used, bottom);
  return true;
}

// ---------------------------------------------------------------- [SECTION] the store

std::uint32_t current_font(const FontStore& s) {
  const auto last = static_cast<std::uint32_t>(s.fonts.size() - 1);
  const std::uint32_t want = s.style.font;
  return std::min(want, last);
}

float current_tracking(const FontStore& s) { return s.style.tracking; }

FontEntry make_entry(std::shared_ptr<FontFace> face, float embolden) {
  FontEntry e;
  e.line_metrics = font_line_metrics(*face);
  e.units_per_em = font_units_per_em(*face);
  e.face = std::move(face);
  e.embolden = embolden;
  return e;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] font files (public)

std::shared_ptr<FontFace> parse_font(std::span<const unsigned char> bytes) {
  auto f = std::make_shared<FontFace>();
  if (bytes.empty() || FT_Init_FreeType(&f->library) != 0) return nullptr;
  f->bytes.assign(bytes.begin(), bytes.end());
  if (FT_New_Memory_Face(f->library, f->bytes.data(), static_cast<FT_Long>(f->bytes.size()), 0, &f->face) != 0) {
    f->face = nullptr;
    return nullptr;
  }
  if (!FT_IS_SCALABLE(f->face) || f->face->units_per_EM == 0) return nullptr;
  return f;
}

float font_units_per_em(const FontFace& face) { return static_cast<float>(face.face->units_per_EM); }

std::optional<LineMetrics> font_line_metrics(const FontFace& face) {
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face.face, FT_SFNT_HHEA));
  if (hhea == nullptr) return std::nullopt;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face.face, FT_SFNT_OS2));
  constexpr unsigned kUseTypoMetrics = 1u << 7;
  const bool hhea_blank = hhea->Ascender == 0 && hhea->Descender == 0;
  if (os2 != nullptr && os2->version != 0xFFFF && ((os2->fsSelection & kUseTypoMetrics) != 0 || hhea_blank)) {
    return LineMetrics{static_cast<float>(os2->sTypoAscender), static_cast<float>(os2->sTypoDescender),
                       static_cast<float>(os2->sTypoLineGap)};
  }
  return LineMetrics{static_cast<float>(hhea->Ascender), static_cast<float>(hhea->Descender),
                     static_cast<float>(hhea->Line_Gap)};
}

GlyphBox font_glyph_box(const FontFace& face, char32_t ch, float px) {
  if (!(px > 0.0f) || !(px <= kMaxRasterPx)) return GlyphBox{};
  switch (load_glyph(face, ch)) {
    case Loaded::None: return GlyphBox{};
    case Loaded::NoOutline: return GlyphBox{0, 0, 0, 0, scaled_advance(face, px)};
    case Loaded::Outline: break;
  }
  return scale_loaded_outline(face, px);
}

std::size_t GlyphKeyHash::operator()(const GlyphKey& k) const noexcept {
  std::uint64_t h = (std::uint64_t{k.font} << 32) ^ k.ch;
  h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
  h ^= (std::uint64_t{k.size} << 32) ^ k.scale;
  h = (h ^ (h >> 31)) * 0x94D049BB133111EBull;
  return static_cast<std::size_t>(h ^ (h >> 32));
}

std::optional<FontStore> font_store_new(std::span<const unsigned char> bytes) {
  std::shared_ptr<FontFace> face = parse_font(bytes);
  if (!face) return std::nullopt;
  std::optional<FontStore> store(std::in_place);
  store->fonts.push_back(make_entry(std::move(face), 0.0f));
  store->atlas.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  return store;
}

bool font_store_add_font(FontStore& store, std::span<const unsigned char> bytes, float embolden) {
  std::shared_ptr<FontFace> face = parse_font(bytes);
  if (!face) return false;
  store.fonts.push_back(make_entry(std::move(face), embolden));
  return true;
}

void font_store_begin_frame(FontStore& store, float scale) {
  if (std::isfinite(scale) && scale > 0.0f) store.scale = scale;
  ++store.frame;
}

// ---------------------------------------------------------------- [SECTION] glyphs and text

GlyphSlot font_store_glyph(FontStore& s, char32_t ch, float size) {
  if (s.fonts.empty()) return GlyphSlot{};
  const std::uint32_t font = current_font(s);
  const GlyphKey key{font, ch, float_bits(size), float_bits(s.scale)};
  if (auto it = s.cache.find(key); it != s.cache.end()) {
    it->second.frame = s.frame;
    return it->second.slot;
  }
  const Raster r = rasterise(s.fonts[font], ch, size * s.scale);
  GlyphSlot slot;
  slot.bearing_x = static_cast<float>(r.box.xmin);
  slot.bearing_y = static_cast<float>(r.box.ymin);
  slot.advance = r.box.advance;
  if (!r.pixels.empty() && !pack(s, r, slot)) return slot;  // no room this frame: not cached
  s.cache.emplace(key, CachedGlyph{slot, s.frame});
  return slot;
}

float font_store_measure(FontStore& s, std::string_view text, float size) {
  float width = 0;
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    width += font_store_glyph(s, next_utf8_char(text, pos), size).advance / s.scale;
    ++count;
  }
  if (count > 1) width += size * current_tracking(s) * static_cast<float>(count - 1);
  return width;
}

float font_store_line_height(FontStore& s, float size) {
  if (s.fonts.empty()) return 1.2f * size;
  const FontEntry& f = s.fonts[current_font(s)];
  if (!f.line_metrics) return 1.2f * size;
  const LineMetrics& m = *f.line_metrics;
  return (m.ascent - m.descent + m.line_gap) * size / f.units_per_em;
}

std::vector<GlyphQuad> font_store_layout(FontStore& s, std::string_view text, float size, float x, float y,
                                         const Color& color) {
  std::vector<GlyphQuad> quads;
  font_store_layout_into(s, text, size, x, y, color, quads);
  return quads;
}

void font_store_layout_into(FontStore& s, std::string_view text, float size, float x, float y, const Color& color,
                            std::vector<GlyphQuad>& quads) {
  quads.clear();
  if (s.fonts.empty()) return;
  const FontEntry& f = s.fonts[current_font(s)];
  const float ascent = f.line_metrics ? f.line_metrics->ascent * size / f.units_per_em : size;
  const float baseline = std::round((y + ascent) * s.scale);
  const float step = current_tracking(s) * size * s.scale;
  constexpr float kInvAtlas = 1.0f / static_cast<float>(kAtlasSize);
  float pen = x * s.scale;
  quads.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const GlyphSlot g = font_store_glyph(s, next_utf8_char(text, pos), size);
    if (g.w > 0 && g.h > 0) {
      GlyphQuad q;
      q.rect = Rect{std::round(pen + g.bearing_x) / s.scale, (baseline - g.bearing_y - static_cast<float>(g.h)) / s.scale,
                    static_cast<float>(g.w) / s.scale, static_cast<float>(g.h) / s.scale};
      q.color = color;
      q.uv[0] = static_cast<float>(g.x) * kInvAtlas;
      q.uv[1] = static_cast<float>(g.y) * kInvAtlas;
      q.uv[2] = static_cast<float>(g.x + g.w) * kInvAtlas;
      q.uv[3] = static_cast<float>(g.y + g.h) * kInvAtlas;
      quads.push_back(q);
    }
    pen += g.advance + step;
  }
}

float FontStore::measure(std::string_view text, float size) { return font_store_measure(*this, text, size); }
float FontStore::line_height(float size) { return font_store_line_height(*this, size); }
void FontStore::layout_into(std::string_view text, float size, float x, float y, const Color& color,
                            std::vector<GlyphQuad>& out) {
  font_store_layout_into(*this, text, size, x, y, color, out);
}

std::vector<std::uint8_t> dilate_glyph(std::span<const std::uint8_t> bitmap, std::uint32_t w, std::uint32_t h,
                                       std::uint32_t radius, float edge_weight, DilateAxis axis) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h, 0);
  if (bitmap.size() < out.size()) return out;
  const float weight = std::min(std::max(edge_weight, 0.0f), 1.0f);
  const auto r = static_cast<std::int64_t>(radius);
  const bool horizontal = axis == DilateAxis::Horizontal;
  const std::int64_t extent = horizontal ? w : h;
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::int64_t at = horizontal ? x : y;
      float best = 0;
      for (std::int64_t d = -r; d <= r; ++d) {
        const std::int64_t p = at + d;
        if (p < 0 || p >= extent) continue;
        const std::size_t idx = horizontal ? static_cast<std::size_t>(y) * w + static_cast<std::size_t>(p)
                                           : static_cast<std::size_t>(p) * w + x;
        float v = bitmap[idx];
        if (d == -r || d == r) v *= weight;
        best = std::max(best, v);
      }
      out[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(std::min(std::max(best, 0.0f), 255.0f));
    }
  }
  return out;
}

}  // namespace kavix
