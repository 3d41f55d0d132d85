#include "menu/runs_export.h"

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "menu/navigation.h"
#include "platform/file_manager.h"
#include "store/csv_export.h"

namespace kavix {

void export_runs_and_show(App& app) {
  const std::optional<std::filesystem::path> written = export_runs_csv(app.settings.runs);
  if (!written) {
    show_toast(app, std::string(kExportFailed));
    return;
  }
  std::thread([file = *written] { show_in_file_manager(file); }).detach();
  show_toast(app, "Saved " + std::to_string(app.settings.runs.size()) + " runs to kavix-runs.csv.");
}

}  // namespace kavix
