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

// A text's words (runs of anything but Unicode white space) and the widths of the lines they make
// joined by single spaces, each line measured once however many widths are tried: a balanced
// wrap tries a dozen widths over the same words.
class WordLines {
 public:
  WordLines(const DrawList& dl, std::uint32_t font, float size, float tracking, std::string_view text)
      : dl_(dl), font_(font), size_(size), tracking_(tracking) {
    std::size_t pos = 0;
    std::size_t start = 0;
    bool in_word = false;
    while (pos < text.size()) {
      const std::size_t at = pos;
      const bool space = is_unicode_space(next_utf8_char(text, pos));
      if (space && in_word) words_.push_back(text.substr(start, at - start));
      if (!space && !in_word) start = at;
      in_word = !space;
    }
    if (in_word) words_.push_back(text.substr(start));
    widths_.resize(words_.size());
  }

  // The first word of each line of a greedy wrap at max_width: a line takes words while the line
  // they make fits; a word too wide for any line stands alone on its own.
  std::vector<std::size_t> wrap(float max_width) {
    std::vector<std::size_t> starts;
    for (std::size_t first = 0; first < words_.size();) {
      starts.push_back(first);
      std::size_t last = first;
      while (last + 1 < words_.size() && width(first, last + 1) <= max_width) ++last;
      first = last + 1;
    }
    return starts;
  }

  // Whether a line of the wrap that starts at these words is wider than max_width: only a word
  // standing alone on its line can be.
  bool overflows(const std::vector<std::size_t>& starts, float max_width) const {
    for (std::size_t i = 0; i < starts.size(); ++i) {
      const std::size_t last = i + 1 < starts.size() ? starts[i + 1] - 1 : words_.size() - 1;
      if (last == starts[i] && measure_text(dl_, font_, size_, tracking_, words_[last]) > max_width) return true;
    }
    return false;
  }

  // The lines that start at these words.
  std::vector<std::string> lines(const std::vector<std::size_t>& starts) const {
    std::vector<std::string> out;
    out.reserve(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
      out.push_back(joined(starts[i], i + 1 < starts.size() ? starts[i + 1] - 1 : words_.size() - 1));
    }
    return out;
  }

 private:
  std::string joined(std::size_t first, std::size_t last) const {
    std::string line(words_[first]);
    for (std::size_t i = first + 1; i <= last; ++i) line.append(" ").append(words_[i]);
    return line;
  }
  // The width of words first..last (first < last) as one line; widths_[first][k] is that of
  // first..first + 1 + k.
  float width(std::size_t first, std::size_t last) {
    std::vector<float>& known = widths_[first];
    while (known.size() < last - first)
      known.push_back(measure_text(dl_, font_, size_, tracking_, joined(first, first + known.size() + 1)));
    return known[last - first - 1];
  }

  const DrawList& dl_;
  std::uint32_t font_;
  float size_;
  float tracking_;
  std::vector<std::string_view> words_;
  std::vector<std::vector<float>> widths_;
};

// The same line count as the greedy wrap at max_width, at the narrowest width that keeps it.
std::vector<std::string> balanced_lines(WordLines& words, float max_width) {
  std::vector<std::size_t> starts = words.wrap(max_width);
  const std::size_t n = starts.size();
  if (n >= 2) {
    float lo = kBalanceLowest * max_width;
    float hi = max_width;
    for (int i = 0; i < kBalanceSteps; ++i) {
      const float mid = (lo + hi) / 2.0f;
      if (words.wrap(mid).size() > n) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    starts = words.wrap(hi + 0.5f);
  }
  return words.lines(starts);
}

// Keeps at most max_lines lines of a wrap; when some are dropped, the last one kept takes the next
// one's words after it and is cut to max_width with "...".
void clamp_lines(const DrawList& dl, std::uint32_t font, float size, float tracking, float max_width,
                 std::vector<std::string>& lines, std::uint32_t max_lines) {
  if (max_lines >= lines.size()) return;
  if (max_lines > 0) {
    const std::string joined = lines[max_lines - 1] + " " + lines[max_lines];
    lines[max_lines - 1] = fit_text_ellipsis(dl, font, size, tracking, joined, max_width);
  }
  lines.resize(max_lines);
}

}  // namespace

std::vector<std::string> wrap_text(const DrawList& dl, std::uint32_t font, float size, float tracking,
                                   float max_width, std::string_view text) {
  WordLines words(dl, font, size, tracking, text);
  return words.lines(words.wrap(max_width));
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

std::vector<std::string> wrap_text_fitted(const DrawList& dl, std::uint32_t font, float size, float tracking,
                                          float max_width, std::string_view text, std::uint32_t max_lines) {
  std::vector<std::string> lines = wrap_text(dl, font, size, tracking, max_width, text);
  clamp_lines(dl, font, size, tracking, max_width, lines, max_lines);
  for (std::string& line : lines) line = fit_text_ellipsis(dl, font, size, tracking, line, max_width);
  return lines;
}

float draw_text_clamped(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                        float max_width, float line_height, std::string_view text, const Color& color,
                        std::uint32_t max_lines) {
  const std::vector<std::string> lines = wrap_text_fitted(dl, font, size, tracking, max_width, text, max_lines);
  return draw_lines(dl, font, size, tracking, x, y, line_height, lines, color);
}

float draw_text_balanced(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                         float max_width, float line_height, std::string_view text, const Color& color) {
  WordLines words(dl, font, size, tracking, text);
  return draw_lines(dl, font, size, tracking, x, y, line_height, balanced_lines(words, max_width), color);
}

float draw_text_block(DrawList& dl, std::uint32_t font, float size, float tracking, float x, float y,
                      float max_width, float line_height, std::string_view text, const Color& color,
                      std::uint32_t max_lines) {
  WordLines words(dl, font, size, tracking, text);
  if (const std::vector<std::size_t> starts = words.wrap(max_width);
      starts.size() > max_lines || words.overflows(starts, max_width)) {
    return draw_text_clamped(dl, font, size, tracking, x, y, max_width, line_height, text, color, max_lines);
  }
  return draw_lines(dl, font, size, tracking, x, y, line_height, balanced_lines(words, max_width), color);
}

}  // namespace kavix
