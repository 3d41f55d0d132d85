/*
 * Gathers a drill card's numbers by looking up the drill's entry in the run index built from the
 * settings, and reads the scores of the stored runs that entry points to. Also picks the card
 * picture from the drill definition and trims a description to its first sentence. Two overloads
 * map a list of names or drill definitions to one result each, in order.
 */
#include "menu/pages/drill_facts.h"

#include "store/run_index.h"

namespace kavix {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

DrillStats drill_stats(const Settings& settings, std::string_view name) {
  DrillStats s;
  const DrillRuns* d = find_drill_runs(run_index(settings), name);
  if (d == nullptr || d->runs.empty()) return s;
  // The index entry holds positions in settings.runs: best.front() is used for the best score and
  // runs.back() for the newest run.
  s.best = settings.runs[d->best.front()].score;
  s.last = settings.runs[d->runs.back()].score;
  s.best_rating = d->best_rating;
  s.runs = static_cast<std::uint32_t>(d->runs.size());
  return s;
}

std::vector<DrillStats> drill_stats_all(const Settings& settings, std::span<const std::string_view> names) {
  std::vector<DrillStats> out;
  out.reserve(names.size());
  for (const std::string_view name : names) out.push_back(drill_stats(settings, name));
  return out;
}

std::vector<DrillStats> drill_stats_all(const Settings& settings, std::span<const DrillDef> drills) {
  std::vector<DrillStats> out;
  out.reserve(drills.size());
  for (const DrillDef& d : drills) out.push_back(drill_stats(settings, d.name));
  return out;
}

std::uint64_t drill_preview_kind(const DrillDef& def) {
  // A drill's own preview value of 0 to 5 always wins; otherwise strafe, then mode, decides.
  if (def.preview <= 5) return def.preview;
  if (def.strafe > 0.0f) return 5;
  switch (def.mode) {
    case Mode::Click: return def.size < 0.3f ? 3 : 0;
    case Mode::Track: return def.motion.kind == MotionKind::Strafe ? 5 : 1;
    default: return 4;
  }
}

std::string_view first_sentence(std::string_view desc) {
  // With no "." or line break, npos keeps the whole text. For example, "  Flick fast. Then..."
  // gives "Flick fast".
  const std::size_t end = desc.find_first_of(".\n");
  std::string_view s = desc.substr(0, end);
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace kavix
