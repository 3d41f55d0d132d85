/*
 * Sorts the data folder's top-level entries, at most kMaxEntries of them, by name into the survey.
 * The settings file gives the run count and whether it is usable. Set-aside settings files match
 * kavix.unreadable*.cfg. drills.cfg is compared byte for byte with the built-in library. Anything
 * else counts as other, except temporary files and the lock. A missing folder gives an empty
 * survey, and an iteration error ends the look with what was found so far.
 */
#include "setup/data_folder_survey.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "drill/builtin_drills.h"
#include "drill/drills_file.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/instance_lock.h"
#include "store/settings_survey.h"

namespace kavix {
namespace {

// A folder with more entries than this is not looked at further: the sentence only needs to
// know that something is there.
constexpr int kMaxEntries = 10'000;

bool starts_with(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }
bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool drills_edited(const std::filesystem::path& file) {
  const ReadResult r = read_file_whole(file, kDrillsFileMaxBytes);
  // A drills.cfg that cannot be read whole (missing, too large, failing) counts as edited too, so
  // only a readable file equal to the built-in text is passed over.
  return r.status != ReadStatus::Ok || r.bytes != builtin_drills_text();
}

}  // namespace

DataFolderSurvey survey_data_folder() {
  DataFolderSurvey out;
  const auto folder = data_folder();
  if (!folder) return out;
  std::error_code ec;
  int seen = 0;
  for (std::filesystem::directory_iterator it(*folder, ec), end; !ec && it != end && seen < kMaxEntries;
       it.increment(ec), ++seen) {
    const std::string name = it->path().filename().string();
    if (name == "kavix.cfg") {
      const SettingsSurvey s = survey_settings_file(it->path());
      out.runs = s.runs;
      (s.usable ? out.files.settings : out.files.unreadable_settings) = true;
    } else if (starts_with(name, "kavix.unreadable") && ends_with(name, ".cfg")) {
      out.files.unreadable_settings = true;
    } else if (name == "drills.cfg") {
      out.files.edited_drills = out.files.edited_drills || drills_edited(it->path());
    } else if (!is_temp_name(name) && name != kInstanceLockName) {  // the lock holds no data of the player's
      out.files.other = true;
    }
  }
  return out;
}

}  // namespace kavix
