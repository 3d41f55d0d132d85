#include "kit/text_wrap.h"

#include <algorithm>

#include "base/utf8.h"
#include "base/white_space.h"
#include "kit/text.h"

namespace kavix {
namespace {

constexpr int kBalanceSteps = 12;          // bisection steps of the balanced width
constexpr float kBalanceLowest = 0.4f;     // the narrowest width tried, fraction of the maximum
constexpr std::string_view kEllipsis = "...";

// Draws lines one line height apart from baseline y; returns the last baseline (y when none).
float draw_lines(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y, float line_height,
                 const std::vector<std::string>& lines, const Color& color) {
  float baseline = y;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    baseline = y + static_cast<float>(i) * line_height;
    draw_text(dl, font, size, tracking, x, baseline, lines[i], color);
  }
  return baseline;
}

// Byte length of text without its trailing white space.
std::size_t trimmed_end(std::string_view text) {
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    if (!is_unicode_space(next_utf8_char(text, pos))) end = pos;
  }
  return end;
}

}  // namespace

std::vector<std::string> wrap_text(const DrawList& dl, std::uint32_t font, float size, float tracking,
                                   float max_width, std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  std::string candidate;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t word_start = pos;
    std::size_t word_end = pos;
    bool in_word = false;
    while (pos < text.size()) {
      const std::size_t at = pos;
      const bool space = is_unicode_space(next_utf8_char(text, pos));
      if (space && in_word) {
        pos = at;
        break;
      }
      if (!space && !in_word) {
        in_word = true;
        word_start = at;
      }
      word_end = pos;
    }
    if (!in_word) break;
    const std::string_view word = text.substr(word_start, word_end - word_start);
    if (line.empty()) {
      line.assign(word);
      continue;
    }
    candidate.assign(line).append(" ").append(word);
    if (measure_text(dl, font, size, tracking, candidate) > max_width) {
      lines.push_back(std::move(line));
      line.assign(word);
    } else {
      line.swap(candidate);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string fit_text_ellipsis(const DrawList& dl, std::uint32_t font, float size, float tracking,
                              std::string_view text, float max_width) {
  if (measure_text(dl, font, size, tracking, text) <= max_width) return std::string(text);
  std::vector<std::size_t> ends;  // byte offset after each character
  for (std::size_t pos = 0; pos < text.size();) {
    next_utf8_char(text, pos);
    ends.push_back(pos);
  }
  // Candidate k: the first k characters, trailing white space dropped, then "...". Its width
  // grows with k, so the longest one that fits is searched for rather than walked down to:
  // k doubles from 0 until a candidate is too wide, then the gap is halved. Each measure is at
  // most twice the answer's length, so a long text costs one measure of itself, however long.
  std::string candidate;
  const auto fits = [&](std::size_t k) {
    const std::string_view prefix = text.substr(0, k == 0 ? 0 : ends[k - 1]);
    candidate.assign(prefix.substr(0, trimmed_end(prefix))).append(kEllipsis);
    return measure_text(dl, font, size, tracking, candidate) <= max_width;
  };
  if (!fits(0)) return {};
  std::size_t lo = 0;            // the longest candidate known to fit
  std::size_t hi = ends.size();  // the shortest known not to (the whole text is no candidate)
  for (std::size_t step = 1; lo + step < hi; step *= 2) {
    if (!fits(lo + step)) {
      hi = lo + step;
      break;
    }
    lo += step;
  }
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (fits(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  fits(lo);
  return candidate;
}

float draw_text_wrapped(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                        float max_width, float line_height, std::string_view text, const Color& color) {
  const std::vector<std::string> lines = wrap_text(dl, font, size, tracking, max_width, text);
  return draw_lines(dl, font, size, tracking, x, y, line_height, lines, color);
}

float draw_text_clamped(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                        float max_width, float line_height, std::string_view text, const Color& color,
                        std::uint32_t max_lines) {
  std::vector<std::string> lines = wrap_text(dl, font, size, tracking, max_width, text);
  if (max_lines < lines.size()) {
    if (max_lines > 0) {
      const std::string joined = lines[max_lines - 1] + " " + lines[max_lines];
      lines[max_lines - 1] = fit_text_ellipsis(dl, font, size, tracking, joined, max_width);
    }
    lines.resize(max_lines);
  }
  return draw_lines(dl, font, size, tracking, x, y, line_height, lines, color);
}

float draw_text_balanced(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                         float max_width, float line_height, std::string_view text, const Color& color) {
  std::vector<std::string> lines = wrap_text(dl, font, size, tracking, max_width, text);
  const std::size_t n = lines.size();
  if (n >= 2) {
    float lo = kBalanceLowest * max_width;
    float hi = max_width;
    for (int i = 0; i < kBalanceSteps; ++i) {
      const float mid = (lo + hi) / 2.0f;
      if (wrap_text(dl, font, size, tracking, mid, text).size() > n) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    lines = wrap_text(dl, font, size, tracking, hi + 0.5f, text);
  }
  return draw_lines(dl, font, size, tracking, x, y, line_height, lines, color);
}

float draw_text_block(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                      float max_width, float line_height, std::string_view text, const Color& color,
                      std::uint32_t max_lines) {
  if (wrap_text(dl, font, size, tracking, max_width, text).size() > max_lines) {
    return draw_text_clamped(dl, font, size, tracking, x, y, max_width, line_height, text, color, max_lines);
  }
  return draw_text_balanced(dl, font, size, tracking, x, y, max_width, line_height, text, color);
}

}  // namespace kavix
