// The drill page: the scene of the run over the whole window, the crosshair and its feedback, the
// HUD, then by phase the countdown, nothing more, or the results view or replay viewer.
//
// Frame by frame:
//   every phase   drop score popups 0.7 s old; focal length from the field of view and the window's
//                 aspect; the scene; the crosshair layers (not once finished); the HUD (fading out
//                 once finished)
//   Countdown     the countdown ring, number and hints over the live scene; returns None
//   Running       returns None
//   Finished      the replay viewer when the run's replay view is open, else the results view
#include "results/drill_page.h"

#include <cmath>

#include "base/angles.h"
#include "drill/view/drill_scene.h"
#include "drill/view/run_hud.h"
#include "results/replay_viewer.h"
#include "results/results_view.h"

namespace kavix {

PageAction drill_page(Drill& d, DrawList& dl, AnimStore& anims, const FrameInput& in, float w, float h,
                      const Settings& settings, float dt) {
  std::erase_if(d.marks, [&d](const ShotMark& m) { return d.world_time - m.time >= 0.7f; });

  const float cx = w / 2.0f, cy = h / 2.0f;
  const float fov = screen_fov(settings, w / std::fmax(h, 1.0f));
  const float focal = cx / std::tan(fov * kPi / 360.0f);
  render_drill_scene(d, dl, ViewScreen{.focal = focal, .cx = cx, .cy = cy, .left = 0, .top = 0, .right = w, .bottom = h},
                     settings);
  draw_crosshair_layers(d, dl, anims, w, h, settings, dt);
  draw_run_hud(d, dl, anims, w, h, settings, dt);

  switch (d.phase) {
    case RunPhase::Countdown: draw_countdown(d, dl, w, h); return PageAction::None;
    case RunPhase::Running: return PageAction::None;
    case RunPhase::Finished: break;
  }
  if (d.replay_view) return draw_replay_viewer(d, dl, anims, in, w, h, settings, dt);
  return draw_results_view(d, dl, anims, in, w, h, settings, dt);
}

}  // namespace kavix
