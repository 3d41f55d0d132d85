#include "menu/pages/text_cache.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "kit/text.h"
#include "kit/text_wrap.h"

namespace kavix {
namespace {

constexpr std::size_t kMaxEntries = 1024;

// The text with the numbers that shape its layout, as one key.
std::string layout_key(std::uint32_t font, float size, float tracking, float width, std::uint32_t lines,
                       std::string_view text) {
  std::string key(sizeof(float) * 3 + sizeof(std::uint32_t) * 2, '\0');
  char* p = key.data();
  std::memcpy(p, &font, sizeof font);
  std::memcpy(p + 4, &size, sizeof size);
  std::memcpy(p + 8, &tracking, sizeof tracking);
  std::memcpy(p + 12, &width, sizeof width);
  std::memcpy(p + 16, &lines, sizeof lines);
  key.append(text);
  return key;
}

struct BlockLayout {
  float wrap_width = 0;  // the width to wrap at
  bool clamped = false;  // the text needs more lines than the limit, or a word is too wide for a line
};

}  // namespace

std::string fit_text_cached(const DrawList& dl, std::uint32_t font, float size, float tracking, std::string_view text,
                            float max_width) {
  static std::unordered_map<std::string, std::string> cache;
  std::string key = layout_key(font, size, tracking, max_width, 0, text);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  if (cache.size() >= kMaxEntries) cache.clear();
  std::string fitted = fit_text_ellipsis(dl, font, size, tracking, text, max_width);
  cache.emplace(std::move(key), fitted);
  return fitted;
}

float draw_text_block_cached(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                             float max_width, float line_height, std::string_view text, const Color& color,
                             std::uint32_t max_lines) {
  static std::unordered_map<std::string, BlockLayout> cache;
  std::string key = layout_key(font, size, tracking, max_width, max_lines, text);
  auto it = cache.find(key);
  if (it == cache.end()) {
    if (cache.size() >= kMaxEntries) cache.clear();
    // The kit's block: clamped beyond the limit or with a word too wide for a line; else the
    // narrowest width (of a 12-step bisection down to 40 % of the maximum) that keeps the greedy
    // line count.
    BlockLayout b;
    const std::vector<std::string> greedy = wrap_text(dl, font, size, tracking, max_width, text);
    const std::size_t n = greedy.size();
    b.clamped = n > max_lines || std::any_of(greedy.begin(), greedy.end(), [&](const std::string& line) {
                  return measure_text(dl, font, size, tracking, line) > max_width;
                });
    float hi = max_width;
    if (!b.clamped && n >= 2) {
      float lo = 0.4f * max_width;
      for (int i = 0; i < 12; ++i) {
        const float mid = (lo + hi) / 2.0f;
        if (wrap_text(dl, font, size, tracking, mid, text).size() > n) lo = mid;
        else hi = mid;
      }
      hi += 0.5f;
    }
    b.wrap_width = hi;
    it = cache.emplace(std::move(key), b).first;
  }
  if (it->second.clamped)
    return draw_text_clamped(dl, font, size, tracking, x, y, max_width, line_height, text, color, max_lines);
  return draw_text_wrapped(dl, font, size, tracking, x, y, it->second.wrap_width, line_height, text, color);
}

}  // namespace kavix
