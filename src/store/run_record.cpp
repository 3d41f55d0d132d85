#include "store/run_record.h"

#include <array>
#include <cmath>

#include "store/number_text.h"
#include "store/setting_values.h"

namespace kavix {
namespace {

struct OldName {
  std::string_view stored;
  std::string_view current;
};

constexpr OldName kOldNames[] = {
    {"Grid Pop", "Voduderu"},          {"React pop", "Reflex Snap"},
    {"Microshot", "Micro Pop"},        {"Spidershot", "Hub Flick"},
    {"Swap track", "Trio Switch"},     {"Quick swap", "Strafe Switch"},
    {"Flick duel", "Wide Flick"},      {"Close track", "Close Quarters"},
    {"Decoy react", "Go / No-Go"},     {"Head height", "Head Line"},
    {"Smooth track", "Smooth Strafe"}, {"Strafe track", "Ground Strafe"},
};

// A name part of the line: commas (the part separator) and line breaks become spaces.
void append_name_part(std::string& out, std::string_view name) {
  for (const char c : name) out.push_back(c == ',' || c == '\n' || c == '\r' ? ' ' : c);
}

}  // namespace

std::string_view current_drill_name(std::string_view stored) {
  for (const OldName& n : kOldNames)
    if (n.stored == stored) return n.current;
  return stored;
}

void append_run_line(std::string& out, const RunRecord& run) {
  append_int(out, run.score);
  out.push_back(',');
  append_fixed(out, run.accuracy, 4);
  out.push_back(',');
  append_int(out, run.hits);
  out.push_back(',');
  append_int(out, run.misses);
  out.push_back(',');
  append_int(out, run.when_unix);
  out.push_back(',');
  append_name_part(out, run.drill);
  out.push_back(',');
  // A run without a rating is written -1.000 (a NaN would read back as none all the same).
  append_fixed(out, std::isfinite(run.rating) ? run.rating : -1.0f, 3);
  out.push_back(',');
  append_name_part(out, run.skill);
  out.push_back(',');
  append_aim_features(out, run.features);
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
  r.drill = n > 5 && !p[5].empty() ? current_drill_name(p[5]) : std::string_view("Voduderu");
  r.rating = n > 6 ? read_finite_number(p[6]).value_or(-1.0f) : -1.0f;
  if (n > 7) r.skill = p[7];
  if (n > 8) r.features = parse_aim_features(p[8]);
  return r;
}

}  // namespace kavix
