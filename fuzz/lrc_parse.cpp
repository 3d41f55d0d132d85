// Lyrics texts as a host may send them: the LRC parser and the plain-lines reader, with the
// bounds every result must keep (lines, words, times) checked on each run.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/text_filters.h"
#include "base/utf8.h"
#include "nowplaying/lrc_parser.h"

namespace {

std::size_t chars_in(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size(); ++n) kavix::next_utf8_char(text, pos);
  return n;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::vector<kavix::LyricLine> lines = kavix::parse_lrc(text);
  check(lines.size() <= kavix::kMaxLyricLines);
  std::size_t words = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    check(std::isfinite(lines[i].time) && lines[i].time >= 0);
    check(i == 0 || lines[i - 1].time <= lines[i].time);
    check(chars_in(lines[i].text) <= kavix::kMaxSentenceChars);
    words += lines[i].text.size();
  }
  check(words <= kavix::kMaxLyricsTextBytes);

  const std::vector<std::string> plain = kavix::plain_lyric_lines(text);
  check(plain.size() <= kavix::kMaxLyricLines);
  std::size_t plain_words = 0;
  for (const std::string& line : plain) {
    check(chars_in(line) <= kavix::kMaxSentenceChars);
    plain_words += line.size();
  }
  check(plain_words <= kavix::kMaxLyricsTextBytes);
  return 0;
}
