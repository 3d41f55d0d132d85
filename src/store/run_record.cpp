#include "store/run_record.h"

#include <array>
#include <cmath>

#include "base/number_text.h"
#include "base/text_filters.h"
#include "base/text_values.h"

namespace kavix {
namespace {

struct OldName {
  std::string_view stored;
  std::string_view current;
};

constexpr OldName kOldNames[] = {
    {"Grid Pop", "Voduderu"},     {"React pop", "Reflex Snap"},      {"Microshot", "Micro Pop"},
    {"Spidershot", "Hub Flick"},  {"Swap track", "Trio Switch"},     {"Quick swap", "Strafe Switch"},
    {"Flick duel", "Wide Flick"}, {"Close track", "Close Quarters"}, {"Decoy react", "Go / No-Go"},
    {"Head height", "Head Line"}, {"Smooth track", "Smooth Strafe"}, {"Strafe track", "Ground Strafe"},
};

// A name part of the line: commas (the part separator) and line breaks become spaces.
char* write_name_part(char* p, std::string_view name) {
  for (const char c : name) *p++ = c == ',' || c == '\n' || c == '\r' ? ' ' : c;
  return p;
}

}  // namespace

std::string current_drill_name(std::string_view stored) {
  std::string name = read_drill_name(stored);  // as drills.cfg reads the drill's own name
  for (const OldName& n : kOldNames)
    if (n.stored == name) return std::string(n.current);
  return name;
}

void append_run_line(std::string& out, const RunRecord& run) {
  // The whole line is written at a cursor into room made for its longest form, then cut to size:
  // the history has tens of thousands of lines and this is most of a save's work.
  const std::size_t start = out.size();
  out.resize(start + 4 * kMaxIntChars + 2 * kMaxFixedChars + run.drill.size() + run.skill.size() +
             kMaxAimFeatureChars + 8);
  char* p = out.data() + start;
  p = write_int(p, run.score);
  *p++ = ',';
  p = write_fixed<4>(p, run.accuracy);
  *p++ = ',';
  p = write_int(p, run.hits);
  *p++ = ',';
  p = write_int(p, run.misses);
  *p++ = ',';
  p = write_int(p, run.when_unix);
  *p++ = ',';
  p = write_name_part(p, run.drill);
  *p++ = ',';
  // A run without a rating is written -1.000 (a NaN would read back as none all the same).
  p = write_fixed<3>(p, std::isfinite(run.rating) ? run.rating : -1.0f);
  *p++ = ',';
  p = write_name_part(p, run.skill);
  *p++ = ',';
  p = write_aim_features(p, run.features);
  out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string format_run_line(const RunRecord& run) {
  std::string out;
  append_run_line(out, run);
  return out;
}

std::optional<RunRecord> parse_run_line(std::string_view value) {
  std::array<std::string_view, 9> p;
  const std::size_t n = split_trimmed(value, ',', p);
  if (n < 5) return std::nullopt;
  RunRecord r;
  r.score = read_signed_integer(p[0]).value_or(0);
  r.accuracy = read_finite_number(p[1]).value_or(0.0f);
  r.hits = read_integer_u32(p[2]).value_or(0);
  r.misses = read_integer_u32(p[3]).value_or(0);
  r.when_unix = read_integer(p[4]).value_or(0);
  if (n > 5) r.drill = current_drill_name(p[5]);
  if (r.drill.empty()) r.drill = "Voduderu";
  r.rating = n > 6 ? read_finite_number(p[6]).value_or(-1.0f) : -1.0f;
  // As drills.cfg reads a drill's skill: a skill of a million characters costs no page more
  // than one a page shows whole.
  if (n > 7) r.skill = read_drill_name(p[7]);
  if (n > 8) r.features = parse_aim_features(p[8]);
  return r;
}

}  // namespace kavix
