#pragma once
// What the results tabs read out of a finished run's recording: each hit flick's path and its
// efficiency, where shots landed against their targets, where the aim sat against a moving
// target, and the distance from the target over time. The replay view itself is replay_view.h's.
//
// Geometry: a direction is a (yaw, pitch) pair used as a plane vector, yaw the x and pitch the y
// component; distances are plain Euclidean lengths of the difference (no pitch correction, no
// yaw wrapping); sizes are measured in target radii. The tracked target of a frame is its first
// snapshot, in stored order, whose grey flag is clear.
//
// Flick terms of a click record: the flick vector is target minus previous view, its amplitude
// the vector's length, u the unit vector along it. Its window is the frames whose time lies after
// the previous click record's time (any record) and not after its own (from the recording's start
// for the first record).
//
// Every function is pure, keeps nothing between calls and is a single pass over the recording;
// the tabs call them every frame they draw. A frame whose snapshot range runs past the stored
// snapshots is read only up to the last snapshot; a target or flick of zero size is left out
// rather than divided by. Main thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "drill/run_recording.h"

namespace kavix {

struct FlickPathPoint {
  float along = 0;   // in flick amplitudes: 0 at the flick's start, 1 at the target centre
  float across = 0;  // to the left of the flick direction, in amplitudes
};

struct FlickPath {
  std::vector<FlickPathPoint> points;  // at most about 71 kept points of the flick window
  float efficiency = 0;                // amplitude / path length, 0..1
  float target_size = 0;               // the target's radius in amplitudes
};

struct OffsetPoint {
  float along = 0;   // target radii along the reference direction
  float across = 0;  // target radii across it
  bool flag = false; // shot_offsets: the shot hit; tracking_offsets: the aim was inside the target
};

struct OffsetScatter {
  std::vector<OffsetPoint> points;  // in input order
  bool enough = false;              // enough points to draw a conclusion
  // shot_offsets: share of the plotted misses that landed past the target centre (0 when no plotted
  // shot missed); tracking_offsets: share of samples behind the target.
  float share = 0;
};

// The tracked target of a frame (first snapshot not grey), within the stored snapshots.
std::optional<ReplayTarget> tracked_target(const ReplayFrame& f, const std::vector<ReplayTarget>& targets);

// The [begin, end) snapshot indexes of a frame, cut to the stored snapshots.
struct SnapshotRange {
  std::size_t begin = 0, end = 0;
};
SnapshotRange frame_snapshots(const ReplayFrame& f, const std::vector<ReplayTarget>& targets);

// The path of every hit flick of at least three target radii whose window holds four frames or
// more, in record order.
std::vector<FlickPath> flick_paths(const std::vector<ReplayFrame>& frames, const std::vector<ClickRecord>& clicks);

// Where each shot of at least 1.5 target radii landed, turned so the flick runs along +x. Enough
// with four plotted shots.
OffsetScatter shot_offsets(const std::vector<ClickRecord>& clicks);

// About 180 samples of where the aim sat against the tracked target, turned so the target's motion
// over the six frames before runs along +x. Enough with ten samples.
OffsetScatter tracking_offsets(const std::vector<ReplayFrame>& frames, const std::vector<ReplayTarget>& targets);

// The mean distance from the tracked target, in radii, of each of n equal stretches of the run
// (n at least 1) that had a tracked target; empty stretches are dropped, so positions are not
// stretch numbers.
std::vector<float> distance_profile(const std::vector<ReplayFrame>& frames, const std::vector<ReplayTarget>& targets,
                                    std::size_t n);

}  // namespace kavix
