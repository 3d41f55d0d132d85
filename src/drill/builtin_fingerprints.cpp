#include "drill/builtin_fingerprints.h"

#include "drill/builtin_drills.h"
#include "drill/drills_file.h"

namespace kavix {
namespace {

// Parses the built-in text with the same reader as the drills file, so the read rules, clamps
// and fix-ups apply alike to both sides of the comparison. The warnings (there are none) and the
// definitions themselves are dropped.
std::vector<std::string> init_builtin_fingerprints() {
  return builtin_drill_fingerprints(parse_drills(builtin_drills_text()).drills);
}

}  // namespace

std::vector<std::string> builtin_drill_fingerprints(const std::vector<DrillDef>& defs) {
  std::vector<std::string> out;
  out.reserve(defs.size());
  for (const DrillDef& d : defs) out.push_back(fmt_drill_def(d));
  return out;
}

const std::vector<std::string>& builtin_fingerprints() {
  static const std::vector<std::string> list = init_builtin_fingerprints();  // guarded once
  return list;
}

}  // namespace kavix
