#include "store/accuracy_text.h"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "base/number_text.h"

namespace kavix {

std::string accuracy_text(float accuracy, int decimals) {
  assert(decimals >= 0 && decimals <= 2 && "accuracy shows at most two decimals of a percent");
  if (std::isnan(accuracy)) return "--";
  const float a = accuracy > 0.0f ? std::fmin(accuracy, 1.0f) : 0.0f;

  // The stored text is "0.dddd" or "1.0000": its digits count hundredths of a percent.
  char buf[kMaxFixedChars];
  const char* const end = write_fixed<4>(buf, a);
  std::uint32_t stored = 0;
  for (const char* p = buf; p != end; ++p)
    if (*p >= '0' && *p <= '9') stored = stored * 10 + static_cast<std::uint32_t>(*p - '0');

  std::uint32_t step = 1;  // hundredths of a percent in one shown unit
  for (int i = decimals; i < 2; ++i) step *= 10;
  const std::uint32_t shown = (stored + step / 2) / step;

  std::uint32_t scale = 1;  // shown units in one percent
  for (int i = 0; i < decimals; ++i) scale *= 10;
  std::string out = std::to_string(shown / scale);
  if (decimals > 0) {
    const std::string frac = std::to_string(shown % scale + scale);  // a leading 1 keeps the zeros
    out += '.';
    out.append(frac, 1, std::string::npos);
  }
  out += '%';
  return out;
}

}  // namespace kavix
