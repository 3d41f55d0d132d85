/*
 * Reads the settings file once without changing it and reports whether it exists, whether load's
 * bounds would accept it, and how many runs it parses to.
 */
#include "store/settings_survey.h"

#include <algorithm>

#include "base/utf8.h"
#include "platform/files.h"
#include "store/settings_file.h"

namespace kavix {

SettingsSurvey survey_settings_file(const std::filesystem::path& path) {
  const ReadResult r = read_file_whole(path, kMaxSettingsBytes);
  SettingsSurvey s;
  // A read error other than Missing still counts as present, though not usable.
  s.present = r.status != ReadStatus::Missing;
  s.usable = r.status == ReadStatus::Ok && is_valid_utf8(r.bytes) &&
             static_cast<std::size_t>(std::count(r.bytes.begin(), r.bytes.end(), '\n')) <= kMaxSettingsLines;
  if (s.usable) s.runs = parse_settings(r.bytes).runs.size();
  return s;
}

}  // namespace kavix
