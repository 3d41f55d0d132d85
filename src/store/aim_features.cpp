/*
 * Turns an AimFeatures record into its ';'-joined text and back, and tests whether a record holds
 * any measured value; each loop walks kAimFeatureMembers, so the text's order is the members'
 * order.
 */
#include "store/aim_features.h"

#include <cmath>

#include "base/number_text.h"
#include "base/text_values.h"

namespace kavix {

// Ties the buffer bound to the writer: eleven values of at most kMaxFixedChars each, plus the ten
// separators between them.
static_assert(kMaxAimFeatureChars == kAimFeatureCount * kMaxFixedChars + kAimFeatureCount - 1);

char* write_aim_features(char* p, const AimFeatures& f) {
  for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
    if (i > 0) *p++ = ';';
    const float v = f.*kAimFeatureMembers[i];
    // A NaN or infinite value writes nothing, so its slot stays empty between its separators, as
    // in "x;;y".
    if (std::isfinite(v)) p = write_fixed<4>(p, v);
  }
  return p;
}

std::string format_aim_features(const AimFeatures& f) {
  char buf[kMaxAimFeatureChars];
  return std::string(buf, write_aim_features(buf, f));
}

AimFeatures parse_aim_features(std::string_view text) {
  AimFeatures f;
  std::size_t i = 0;
  for_each_part(text, ';', [&](std::string_view part) {
    // Parts past the eleventh are ignored. An unreadable part leaves its member NaN but still
    // advances i, so later values keep their positions.
    if (i >= kAimFeatureCount) return;
    if (const auto v = read_finite_number(part)) f.*kAimFeatureMembers[i] = *v;
    ++i;
  });
  return f;
}

bool has_finite_feature(const AimFeatures& f) {
  for (const auto member : kAimFeatureMembers)
    if (std::isfinite(f.*member)) return true;
  return false;
}

bool has_any_feature(const AimFeatures& f) {
  for (const auto member : kAimFeatureMembers)
    if (!std::isnan(f.*member)) return true;
  return false;
}

}  // namespace kavix
