/*
 * Writes an AimFeatures as ';'-separated numbers with four decimals, in kAimFeatureMembers order,
 * and parses such text back into the same members by position.
 */
#include "signature/aim_features.h"

#include <charconv>
#include <cmath>

#include "store/number_text.h"
#include "store/setting_values.h"

namespace kavix {

void append_aim_features(std::string& out, const AimFeatures& f) {
  for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
    if (i > 0) out.push_back(';');
    const float v = f.*kAimFeatureMembers[i];
    // A non-finite value leaves an empty field, but its separator stays so later fields keep their
    // positions.
    if (std::isfinite(v)) append_fixed(out, v, 4);
  }
}

std::string format_aim_features(const AimFeatures& f) {
  std::string out;
  append_aim_features(out, f);
  return out;
}

AimFeatures parse_aim_features(std::string_view text) {
  AimFeatures f;
  std::size_t i = 0;
  for_each_part(text, ';', [&](std::string_view part) {
    if (i >= kAimFeatureCount) return;
    // An unreadable part leaves that member at its default but still advances the index; parts
    // past kAimFeatureCount are ignored.
    if (const auto v = read_finite_number(part)) f.*kAimFeatureMembers[i] = *v;
    ++i;
  });
  return f;
}

}  // namespace kavix
