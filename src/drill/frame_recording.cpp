/*
 * Builds one frame's record from the run's view and targets. Each appeared target becomes a
 * ReplayTarget snapshot appended to replay_targets, and the ReplayFrame points at its own
 * snapshots by start index and count. The aim sample takes the first appeared non-decoy target.
 * Nothing happens when the run keeps neither a record nor an aim trace.
 */
#include "drill/frame_recording.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drill/run_geometry.h"

namespace kavix {

void record_frame(Drill& d, const RunParams& p) {
  if (!d.records && !d.aim_trace) return;
  const std::array<float, 3> eye = eye_position(d);
  const bool cued = d.def.cue != Cue::None;
  // This frame's snapshots start at this index; target_count is measured from it.
  const std::size_t first = d.replay_targets.size();
  const Target* aim_target = nullptr;
  AimDirection aim_dir;
  for (const Target& t : d.targets) {
    if (t.appear_at > d.world_time) continue;
    const AimDirection a = direction_to(eye, t, target_radius(p, d.world_time, t));
    if (aim_target == nullptr && !t.decoy) {
      aim_target = &t;
      aim_dir = a;
    }
    // Without a replay, the loop only runs until the aim target is found.
    if (!d.records) {
      if (aim_target != nullptr) break;  // only the aim sample is kept
      continue;
    }
    // Caps a frame at 65,535 snapshots so that target_count fits its 16-bit field; later targets
    // are left out of the replay but can still become the aim target.
    if (d.replay_targets.size() - first == std::numeric_limits<std::uint16_t>::max()) continue;
    // Yaw is stored within half a turn of the view yaw so replays can subtract the two directly;
    // grey marks decoys and, in cued drills, targets not yet armed.
    d.replay_targets.push_back(ReplayTarget{.yaw = d.yaw + wrap_half_turn(a.yaw - d.yaw),
                                            .pitch = a.pitch,
                                            .radius = std::fmax(a.radius, 0.0001f),
                                            .serial = t.serial,
                                            .grey = static_cast<std::uint8_t>(t.decoy || (!t.armed && cued))});
  }
  if (d.records)
    d.replay_frames.push_back(ReplayFrame{.time = d.clock,
                                          .yaw = d.yaw,
                                          .pitch = d.pitch,
                                          .first_target = static_cast<std::uint32_t>(first),
                                          .target_count = static_cast<std::uint16_t>(d.replay_targets.size() - first)});
  if (!d.aim_trace) return;
  // With no real target appeared, the target direction equals the view, so the sample shows zero
  // offset.
  AimSample s{.time = d.clock, .view_yaw = d.yaw, .view_pitch = d.pitch,
              .target_yaw = d.yaw, .target_pitch = d.pitch, .hits = d.hits, .misses = d.misses};
  if (aim_target != nullptr) {
    s.target_yaw = aim_dir.yaw;
    s.target_pitch = aim_dir.pitch;
    s.target_radius = aim_dir.radius;
    s.target_serial = aim_target->serial;
  }
  d.aim_trace->push_back(s);
}

}  // namespace kavix
