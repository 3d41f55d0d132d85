/*
 * Supplies the four embedded fonts and loads them into one FontStore. Their order, 0 Geist, 1
 * Geist semi, 2 Geist Mono and 3 Geist Mono Bold, matches LabelFont's font numbers. try_load_fonts
 * reports the label of the first file that fails to parse. load_fonts prints that label and exits.
 */
#include "main/fonts.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "embedded/font_geist_mono_bold.h"
#include "embedded/font_geist_mono_regular.h"
#include "embedded/font_geist_regular.h"
#include "kit/font_metrics.h"

namespace kavix {
namespace {

constexpr float kSemiEmbolden = 0.018f;

}  // namespace

std::array<FontFile, 4> embedded_font_files() {
  // Geist and Geist semi share the regular bytes and differ only in their embolden amount.
  const std::span<const unsigned char> regular(font_geist_regular, font_geist_regular_size);
  return {{
      {"Geist", regular, 0.0f},
      {"Geist semi", regular, kSemiEmbolden},
      {"Geist Mono", {font_geist_mono_regular, font_geist_mono_regular_size}, 0.0f},
      {"Geist Mono Bold", {font_geist_mono_bold, font_geist_mono_bold_size}, 0.0f},
  }};
}

std::variant<FontStore, std::string_view> try_load_fonts(std::span<const FontFile> files) {
  // An empty list is reported as a failure, not as a store.
  if (files.empty()) return std::string_view{};
  std::optional<FontStore> store = font_store_new(files[0].bytes);
  if (!store) return files[0].label;
  // font_store_new takes only bytes, so the first font's embolden is set afterwards.
  store->fonts[0].embolden = files[0].embolden;
  for (std::size_t i = 1; i < files.size(); ++i) {
    if (!font_store_add_font(*store, files[i].bytes, files[i].embolden)) return files[i].label;
  }
  // Metrics are computed once every font has loaded, from all files' bytes in list order.
  std::vector<std::span<const unsigned char>> bytes;
  for (const FontFile& f : files) bytes.push_back(f.bytes);
  compute_font_metrics(*store, bytes);
  return std::move(*store);
}

FontStore load_fonts() {
  const std::array<FontFile, 4> files = embedded_font_files();
  auto result = try_load_fonts(files);
  // A failure prints "<label>: failed to parse font" and exits with status 1.
  if (auto* label = std::get_if<std::string_view>(&result)) {
    std::fprintf(stderr, "%.*s: failed to parse font\n", static_cast<int>(label->size()), label->data());
    std::exit(1);
  }
  return std::move(std::get<FontStore>(result));
}

}  // namespace kavix
