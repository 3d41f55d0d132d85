#include "store/csv_export.h"

#include "base/number_text.h"
#include "platform/files.h"
#include "store/settings.h"

namespace kavix {

std::string csv_field(std::string_view text) {
  if (text.find_first_of("\",") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string format_runs_csv(std::span<const RunRecord> runs) {
  std::string out = "when_unix,drill,skill,score,accuracy,hits,misses,rating\n";
  out.reserve(out.size() + runs.size() * 64);
  for (const RunRecord& r : runs) {
    append_int(out, r.when_unix);
    out.push_back(',');
    out += csv_field(r.drill);
    out.push_back(',');
    out += csv_field(r.skill);
    out.push_back(',');
    append_int(out, r.score);
    out.push_back(',');
    append_fixed<4>(out, r.accuracy);
    out.push_back(',');
    append_int(out, r.hits);
    out.push_back(',');
    append_int(out, r.misses);
    out.push_back(',');
    if (r.rating >= 0.0f) append_fixed<2>(out, r.rating);
    out.push_back('\n');
  }
  return out;
}

std::optional<std::filesystem::path> export_runs_csv(std::span<const RunRecord> runs) {
  const auto cfg = settings_path();
  if (!cfg) return std::nullopt;
  const std::filesystem::path folder = cfg->parent_path();
  if (!ensure_private_folder(folder)) return std::nullopt;
  const std::filesystem::path path = folder / "kavix-runs.csv";
  if (!write_file_atomic(path, format_runs_csv(runs))) return std::nullopt;
  return path;
}

}  // namespace kavix
