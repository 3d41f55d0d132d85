// Fitting text with "..." on any text and any widths: the first 18 bytes set the width, the
// tracking and a table of character advances (zero-width ones included), the rest is the text.
// Every run checks what a fit must be; with advances that keep every prefix wider than the one
// before (as real fonts do), it must also be what walking down from the longest prefix finds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "base/white_space.h"
#include "kit/text.h"
#include "kit/text_wrap.h"

namespace {

struct TableMeasure final : kavix::TextMeasure {
  float advances[16] = {};
  float step = 0;  // tracking in pixels, after every character but the last

  float measure(std::string_view text, float) override {
    float w = 0;
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); ++n) w += advances[kavix::next_utf8_char(text, pos) % 16];
    return n > 1 ? w + step * static_cast<float>(n - 1) : w;
  }
  float line_height(float size) override { return size; }
  void layout_into(std::string_view, float, float, float, const kavix::Color&,
                   std::vector<kavix::GlyphQuad>& out) override {
    out.clear();
  }
};

void check(bool ok) {
  if (!ok) std::abort();
}

std::string walk_down(const kavix::DrawList& dl, std::string_view text, float width) {
  if (kavix::measure_text(dl, 0, 16, 0, text) <= width) return std::string(text);
  std::vector<std::size_t> ends;
  for (std::size_t pos = 0; pos < text.size();) {
    kavix::next_utf8_char(text, pos);
    ends.push_back(pos);
  }
  for (std::size_t k = ends.size(); k-- > 0;) {
    const std::string_view prefix = text.substr(0, k == 0 ? 0 : ends[k - 1]);
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < prefix.size();)
      if (!kavix::is_unicode_space(kavix::next_utf8_char(prefix, pos))) end = pos;
    const std::string candidate = std::string(prefix.substr(0, end)) + "...";
    if (kavix::measure_text(dl, 0, 16, 0, candidate) <= width) return candidate;
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 18) return 0;
  TableMeasure measure;
  const float width = static_cast<float>(data[0]) * 2.0f - 10.0f;
  measure.step = static_cast<float>(static_cast<std::int8_t>(data[1])) / 16.0f;
  bool growing = true;  // every character adds to the width
  for (int i = 0; i < 16; ++i) {
    measure.advances[i] = static_cast<float>(data[2 + i] % 24);
    growing = growing && measure.advances[i] + measure.step > 0;
  }
  const std::string_view text(reinterpret_cast<const char*>(data + 18), size - 18);
  kavix::DrawList dl;
  dl.measurer = &measure;

  const std::string fitted = kavix::fit_text_ellipsis(dl, 0, 16, 0, text, width);
  if (measure.measure(text, 16) <= width) {
    check(fitted == text);
  } else if (fitted.empty()) {
    check(measure.measure("...", 16) > width);
  } else {
    check(fitted.size() >= 3 && fitted.ends_with("...") && measure.measure(fitted, 16) <= width);
    const std::string_view kept = std::string_view(fitted).substr(0, fitted.size() - 3);
    check(text.starts_with(kept));
  }
  // The walk measures every prefix, so it is taken on short texts only, where it stays quick.
  if (growing && text.size() <= 160) check(fitted == walk_down(dl, text, width));
  return 0;
}
