#include "nowplaying/lrc_parser.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/numbers.h"
#include "base/text_values.h"
#include "nowplaying/track_text.h"

namespace kavix {
namespace {

std::optional<double> parse_finite(std::string_view text) {
  const std::optional<double> v = parse_f64(trim_text(text));
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// The words of a line with every "<time>" word-timing tag taken out; any other '<' stays.
std::string drop_word_timings(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('<', pos);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('>', open + 1);
    out.append(text.substr(pos, open - pos));
    if (close != std::string_view::npos && parse_lrc_time(text.substr(open + 1, close - open - 1))) {
      pos = close + 1;
    } else {
      out.push_back('<');
      pos = open + 1;
    }
  }
  if (pos < text.size()) out.append(text.substr(pos));
  return out;
}

}  // namespace

std::vector<std::string_view> split_lyric_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', start);
    std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return lines;
}

std::optional<double> parse_lrc_time(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string seconds_text(text.substr(colon + 1));
  std::replace(seconds_text.begin(), seconds_text.end(), ':', '.');
  const std::optional<double> minutes = parse_finite(text.substr(0, colon));
  const std::optional<double> seconds = parse_finite(seconds_text);
  if (!minutes || !seconds || *minutes < 0 || *seconds < 0 || *seconds >= 60) return std::nullopt;
  const double t = *minutes * 60 + *seconds;
  if (!std::isfinite(t)) return std::nullopt;
  return t;
}

std::vector<LyricLine> parse_lrc(std::string_view text) {
  constexpr std::string_view kOffset = "offset:";
  std::vector<LyricLine> lines;
  double offset = 0;
  std::vector<double> times;
  for (std::string_view raw : split_lyric_lines(text)) {
    std::string_view rest = trim_text(raw);
    times.clear();
    while (!rest.empty() && rest.front() == '[') {
      const std::size_t close = rest.find(']', 1);
      if (close == std::string_view::npos) break;
      const std::string_view tag = rest.substr(1, close - 1);
      rest.remove_prefix(close + 1);
      if (tag.starts_with(kOffset)) {
        offset = parse_finite(tag.substr(kOffset.size())).value_or(0) / 1000;
      } else if (const std::optional<double> t = parse_lrc_time(tag)) {
        times.push_back(*t);
      }
    }
    if (times.empty()) continue;
    const std::string words = collapse_white_space(drop_word_timings(rest));
    for (double t : times) lines.push_back({words, t});
  }
  for (LyricLine& line : lines) line.time = std::fmax(line.time - offset, 0.0);
  std::erase_if(lines, [](const LyricLine& line) { return !std::isfinite(line.time); });  // shifted past the range
  std::stable_sort(lines.begin(), lines.end(), [](const LyricLine& a, const LyricLine& b) { return a.time < b.time; });
  return lines;
}

}  // namespace kavix
