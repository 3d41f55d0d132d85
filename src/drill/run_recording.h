#pragma once
// What a run records while it plays, for the results, the replay and the analyses at its end.
// Times are the run clock (seconds since go); angles are view angles in radians (yaw, pitch).
#include <cstdint>

namespace kavix {

// One kill in click and react drills.
struct KillRecord {
  float time = 0;    // run clock at the kill
  float yaw = 0;     // direction from the eye to the target (plain atan2 values)
  float pitch = 0;
  float radius = 0;  // angular radius of the target at the kill
};

// One judged shot that had a target to aim at.
struct ClickRecord {
  float time = 0;              // run clock at the shot
  float view_yaw = 0;          // view at the shot
  float view_pitch = 0;
  float target_yaw = 0;        // the target nearest the crosshair at the shot
  float target_pitch = 0;
  float target_radius = 0;     // angular radius, at least 0.0001
  float previous_yaw = 0;      // where this flick started (the previous click record's view)
  float previous_pitch = 0;
  std::uint8_t hit = 0;        // 1 when the shot killed
};

// One running frame of the aim trace that the motion analysis reads at the end of a run.
struct AimSample {
  float time = 0;               // run clock
  float view_yaw = 0;           // view
  float view_pitch = 0;
  float target_yaw = 0;         // first appeared real target (plain atan2 values); the view with none
  float target_pitch = 0;
  float target_radius = 0;      // its angular radius (not clamped); 0 with none
  std::uint32_t target_serial = 0;  // 0 with none
  std::uint32_t hits = 0;       // the run's counters at this frame
  std::uint32_t misses = 0;
};

// One running frame of the replay.
struct ReplayFrame {
  float time = 0;               // run clock
  float yaw = 0;                // view
  float pitch = 0;
  std::uint32_t first_target = 0;  // index of its first ReplayTarget
  std::uint16_t target_count = 0;  // number of its ReplayTargets
};

// One target as a replay frame saw it.
struct ReplayTarget {
  float yaw = 0;               // unwrapped to within half a turn of the frame's view yaw
  float pitch = 0;
  float radius = 0;            // angular radius, at least 0.0001
  std::uint32_t serial = 0;    // the same for one target in every frame
  std::uint8_t grey = 0;       // a decoy, or not yet armed by its cue
};

}  // namespace kavix
