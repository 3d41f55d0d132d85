/*
 * Writes the run history to CSV and reports the outcome in a toast. On success it also opens the
 * saved file in the file manager. The failure text names the data folder when one is known.
 */
#include "menu/runs_export.h"

#include <filesystem>
#include <optional>
#include <string>

#include "base/count_text.h"
#include "menu/navigation.h"
#include "platform/file_manager.h"
#include "platform/folders.h"
#include "store/csv_export.h"

namespace kavix {

std::string export_failed_text() {
  const std::optional<std::filesystem::path> folder = data_folder();
  // Falls back to generic wording when data_folder yields no path.
  return "Couldn't save the CSV. Check that " + (folder ? folder_text(*folder) : std::string("your data folder")) +
         " is writable.";
}

void export_runs_and_show(App& app) {
  const std::optional<std::filesystem::path> written = export_runs_csv(app.settings.runs);
  if (!written) {
    show_toast(app, export_failed_text());
    return;
  }
  start_showing_in_file_manager(*written);
  show_toast(app, "Saved " + count_text(app.settings.runs.size(), "run", "runs") + " to kavix-runs.csv.");
}

}  // namespace kavix
