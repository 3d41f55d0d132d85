#include "nowplaying/lrc_parser.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/numbers.h"
#include "base/text_filters.h"
#include "base/text_values.h"
#include "nowplaying/track_text.h"

namespace kavix {
namespace {

std::optional<double> parse_finite(std::string_view text) {
  const std::optional<double> v = parse_f64(trim_text(text));
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// The next line of text from pos on (a carriage return before its line feed removed), moving pos
// past it; none once the text is used up.
std::optional<std::string_view> next_line(std::string_view text, std::size_t& pos) {
  if (pos > text.size()) return std::nullopt;
  const std::size_t lf = text.find('\n', pos);
  const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
  std::string_view line = text.substr(pos, end - pos);
  if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
  pos = end + 1;
  return line;
}

// The words of a line with every "<time>" word-timing tag taken out; any other '<' stays. One
// pass: the '>' that closes a run of '<' is looked for once.
std::string drop_word_timings(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  std::size_t close = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('<', pos);
    if (open == std::string_view::npos) break;
    if (close != std::string_view::npos && close <= open) close = text.find('>', open + 1);
    out.append(text.substr(pos, open - pos));
    if (close == std::string_view::npos) {
      pos = open;  // no '>' follows: the rest is words
      break;
    }
    const std::size_t length = close - open - 1;
    if (length <= kMaxWordTimingBytes && parse_lrc_time(text.substr(open + 1, length))) {
      pos = close + 1;
    } else {
      out.push_back('<');
      pos = open + 1;
    }
  }
  if (pos < text.size()) out.append(text.substr(pos));
  return out;
}

// A line's words as shown: white space collapsed, cut to a sentence.
std::string sentence_of(std::string_view words) {
  std::string cut = take_chars(words, kMaxSentenceChars);
  if (cut.size() == words.size()) return cut;
  return collapse_white_space(cut);  // the cut may end in a space
}

}  // namespace

std::vector<std::string> plain_lyric_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t budget = kMaxLyricsTextBytes;
  std::size_t pos = 0;
  while (lines.size() < kMaxLyricLines) {
    const std::optional<std::string_view> line = next_line(text, pos);
    if (!line) break;
    std::string kept = take_chars(*line, kMaxSentenceChars);
    if (kept.size() > budget) break;
    budget -= kept.size();
    lines.push_back(std::move(kept));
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
  std::size_t budget = kMaxLyricsTextBytes;  // bytes of words that may still be kept
  double offset = 0;
  std::vector<double> times;
  std::size_t pos = 0;
  while (const std::optional<std::string_view> raw = next_line(text, pos)) {
    std::string_view rest = trim_text(*raw);
    times.clear();
    while (!rest.empty() && rest.front() == '[') {
      const std::size_t close = rest.find(']', 1);
      if (close == std::string_view::npos) break;
      const std::string_view tag = rest.substr(1, close - 1);
      rest.remove_prefix(close + 1);
      if (tag.starts_with(kOffset)) {
        offset = parse_finite(tag.substr(kOffset.size())).value_or(0) / 1000;
      } else if (const std::optional<double> t = parse_lrc_time(tag); t && times.size() < kMaxLyricTimesPerLine) {
        times.push_back(*t);
      }
    }
    if (times.empty() || lines.size() >= kMaxLyricLines) continue;
    const std::string words = sentence_of(collapse_white_space(drop_word_timings(rest)));
    for (double t : times) {
      if (lines.size() >= kMaxLyricLines || words.size() > budget) break;
      budget -= words.size();
      lines.push_back({words, t});
    }
  }
  for (LyricLine& line : lines) line.time = std::fmax(line.time - offset, 0.0);
  std::erase_if(lines, [](const LyricLine& line) { return !std::isfinite(line.time); });  // shifted past the range
  std::stable_sort(lines.begin(), lines.end(), [](const LyricLine& a, const LyricLine& b) { return a.time < b.time; });
  return lines;
}

}  // namespace kavix
