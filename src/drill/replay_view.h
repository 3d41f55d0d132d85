#pragma once
// What "Watch it back" plays: the run's shots as landing markers, when each target was first
// seen, and the part of the view the plot frames; plus the playback state the viewer owns.
//
// Built from the run's recording when the player opens the replay; pure, main thread. The
// viewer itself (drawing, playback) is not here.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "drill/run_recording.h"

namespace kavix {

// Where a flick settled before its click.
struct ShotMarker {
  std::uint8_t present = 0;  // 1 when the shot has a marker
  float yaw = 0;             // where the aim settled
  float pitch = 0;
  float time = 0;            // run clock of the settle frame
  float offset = 0;          // degrees along the flick: positive past the target centre, negative short
};

struct ReplayView {
  std::vector<ShotMarker> markers;                      // one per click record, in record order
  std::unordered_map<std::uint32_t, float> first_seen;  // target serial -> run clock first recorded
  float centre[2] = {0, 0};                             // yaw, pitch at the middle of the plot
  float span[2] = {0, 0};                               // angular width and height to fit
  std::size_t speed = 1;                                // index into 0.25, 0.5, 1.0
  float time = 0;                                       // playback position, run seconds
  bool playing = true;
  bool dragging = false;                                // the scrubber holds the mouse
};

ReplayView build_replay_view(const std::vector<ReplayFrame>& frames, const std::vector<ReplayTarget>& targets,
                             const std::vector<ClickRecord>& clicks);

// The aim's angular speed at frame i (clamped to the last), degrees per second, measured back to
// the newest earlier frame at least 0.016 s older (frame 0 when none). frames must not be empty.
float replay_aim_speed(const std::vector<ReplayFrame>& frames, std::size_t i);

}  // namespace kavix
