#include "menu/pages/drill_facts.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kavix {
namespace {

void add_run(DrillStats& s, const RunRecord& r) {
  s.best = s.best ? std::max(*s.best, r.score) : r.score;
  s.last = r.score;  // runs are walked oldest first, so the newest one stays
  if (r.rating >= 0.0f) s.best_rating = s.best_rating ? std::fmax(*s.best_rating, r.rating) : r.rating;
  ++s.runs;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

DrillStats drill_stats(std::span<const RunRecord> runs, std::string_view name) {
  DrillStats s;
  for (const RunRecord& r : runs)
    if (r.drill == name) add_run(s, r);
  return s;
}

std::vector<DrillStats> drill_stats_all(std::span<const RunRecord> runs, std::span<const std::string_view> names) {
  std::unordered_map<std::string_view, std::size_t> slot;
  slot.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) slot.emplace(names[i], i);
  std::vector<DrillStats> by_slot(names.size());
  for (const RunRecord& r : runs) {
    const auto it = slot.find(r.drill);
    if (it != slot.end()) add_run(by_slot[it->second], r);
  }
  std::vector<DrillStats> out(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) out[i] = by_slot[slot.find(names[i])->second];
  return out;
}

std::vector<DrillStats> drill_stats_all(std::span<const RunRecord> runs, std::span<const DrillDef> drills) {
  std::vector<std::string_view> names;
  names.reserve(drills.size());
  for (const DrillDef& d : drills) names.push_back(d.name);
  return drill_stats_all(runs, names);
}

std::uint64_t drill_preview_kind(const DrillDef& def) {
  if (def.preview <= 5) return def.preview;
  if (def.strafe > 0.0f) return 5;
  switch (def.mode) {
    case Mode::Click: return def.size < 0.3f ? 3 : 0;
    case Mode::Track: return def.motion.kind == MotionKind::Strafe ? 5 : 1;
    default: return 4;
  }
}

std::string_view first_sentence(std::string_view desc) {
  const std::size_t end = desc.find_first_of(".\n");
  std::string_view s = desc.substr(0, end);
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace kavix
