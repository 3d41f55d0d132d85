#include "menu/drills_editor.h"

#include <chrono>

#include "drill/drills_file.h"
#include "menu/navigation.h"

namespace kavix {

void open_drills_file(App& app) {
  if (app.drills_editor) return;
  const std::optional<std::filesystem::path> path = drills_cfg_path();
  if (!path) return;
  app.drills_editor = start_opening_in_editor(*path, std::chrono::steady_clock::now());
  poll_drills_editor(app);  // none installed at all is known at once
}

void poll_drills_editor(App& app) {
  if (!app.drills_editor) return;
  switch (poll_opening_in_editor(*app.drills_editor, std::chrono::steady_clock::now())) {
    case EditorOutcome::Pending: return;
    case EditorOutcome::Opened: show_toast(app, "Save the file and the drills update here."); break;
    case EditorOutcome::NoneOpened:
      show_toast(app, "No text editor opened drills.cfg. Open " + app.drills_editor->file.string() + " by hand.");
      app.toast.age = -kLongNoticeExtraSeconds;  // a path to copy needs longer than a glance
      break;
  }
  app.drills_editor.reset();
}

}  // namespace kavix
