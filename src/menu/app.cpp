#include "menu/app.h"

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "sound/sound_controls.h"
#include "store/settings_file.h"

namespace kavix {

App app_new() {
  App app;
  app.settings = load_settings();
  // Any demo scene runs on the player's settings without ever saving them.
  if (std::getenv("KAVIX_DEMO") != nullptr) app.settings.demo = true;
  app.saver = std::make_unique<SettingsSaver>();
  const auto unix_seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
  app.seed = static_cast<std::uint64_t>(unix_seconds) ^ 0x9e3779b97f4a7c15ull;
  return app;
}

namespace {

// The process-wide sound values follow the settings; the audio thread and the hit sounds read
// them without a lock.
void apply_sound_settings(const Settings& s) {
  set_sound_on(s.sound);
  set_master_volume(s.volume);
  set_hit_sound_choice(static_cast<std::uint32_t>(s.look.hit_sound));
  set_rising_pitch_on(s.look.rising_pitch);
}

}  // namespace

void app_frame(App& app, DrawList& /*dl*/, const FrameInput& in) {
  apply_sound_settings(app.settings);
  // Until the menu exists, Escape or the leave binding ends the program.
  for (const MenuKey& k : in.menu_keys) {
    if (k.code == MenuKeyCode::Escape ||
        (k.code == MenuKeyCode::Action && k.argument == static_cast<std::uint8_t>(BindAction::Leave)))
      app.quit_requested = true;
  }
}

}  // namespace kavix
