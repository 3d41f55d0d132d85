/*
 * Builds the CSV text of the run history and writes it beside the settings file. csv_field guards
 * player-typed text, format_runs_csv lays out one row per record in the header's column order, and
 * export_runs_csv finds the folder and replaces the file.
 */
#include "store/csv_export.h"

#include "base/number_text.h"
#include "platform/files.h"
#include "store/settings.h"

namespace kavix {
namespace {

// A text a spreadsheet would read as a plain number ("-5", "+2.5"): no formula, left as it is.
bool is_plain_number(std::string_view text) {
  // Accepts an optional sign, at least one digit, then optionally '.' with at least one digit.
  // "-5" and "+2.5" pass; "-", "5." and "-5e3" fail.
  std::size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  const std::size_t digits_from = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits_from) return false;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction_from = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == fraction_from) return false;
  }
  return i == text.size();
}

// A text a spreadsheet would take for a formula, or that starts with a tab or carriage return.
bool looks_like_formula(std::string_view text) {
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  // A signed number such as "-5" passes is_plain_number and so gets no quote mark.
  return !text.empty() && kFormulaStarts.find(text[0]) != std::string_view::npos && !is_plain_number(text);
}

}  // namespace

std::string csv_field(std::string_view text) {
  std::string cell;
  // The mark is added before the quoting check, so "=a,b" ends up as the quoted field "'=a,b" in
  // double quotes.
  if (looks_like_formula(text)) cell.push_back('\'');
  cell.append(text);
  if (cell.find_first_of("\",\r\n") == std::string::npos) return cell;
  std::string out = "\"";
  for (const char c : cell) {
    // Doubling each '"' keeps it inside the field: a"b becomes "a""b" within the outer quotes.
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string format_runs_csv(std::span<const RunRecord> runs) {
  std::string out = "when_unix,drill,skill,score,accuracy,hits,misses,rating\n";
  // Reserves about 64 bytes per row; longer rows still append, only with more reallocation.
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
    // A negative rating leaves the last column empty.
    if (r.rating >= 0.0f) append_fixed<2>(out, r.rating);
    out.push_back('\n');
  }
  return out;
}

std::optional<std::filesystem::path> export_runs_csv(std::span<const RunRecord> runs) {
  const auto cfg = settings_path();
  if (!cfg) return std::nullopt;
  const std::filesystem::path folder = cfg->parent_path();
  // When the folder cannot be made, this returns none before anything is written.
  if (!ensure_private_folder(folder)) return std::nullopt;
  const std::filesystem::path path = folder / "kavix-runs.csv";
  if (!write_file_atomic(path, format_runs_csv(runs))) return std::nullopt;
  return path;
}

}  // namespace kavix
