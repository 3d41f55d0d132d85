#pragma once
// The sensitivity finder's state and records: the phase of a series of sixteen short test runs,
// the pair of cm/360 values the next and the current run are played at, and the finished runs
// with their motion analysis. The application state holds one FinderState; phase None means no
// finder is running.
//
// Main thread only. The plan of the series is finder_plan.h, recording a finished run
// finder_record.h, the proposal finder_recommend.h; starting each run is the application's.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "store/motion_stats.h"

namespace kavix {

// The kind of test run i is i mod 4.
enum class FinderDrillKind : std::uint8_t { WideFlicks = 0, VerticalFlicks = 1, Tracking = 2, MicroAdjusts = 3 };
inline constexpr std::size_t kFinderDrillKinds = 4;

enum class FinderPhase : std::uint8_t { Intro = 0, Running = 1, Results = 2, None = 3 };

// Horizontal and vertical cm/360.
struct CmPair {
  float h = 0;  // cm of mouse travel for a full turn left or right
  float v = 0;  // the same for a full turn up or down
};

struct FinderRun {
  MotionStats motion;                // the run's motion analysis
  CmPair test;                       // the pair the run was played at
  std::int64_t score = 0;            // the run's score, >= 0 as the engine keeps it
  float offset = 0;                  // log offset of the run's test value from the centre: -0.3, 0, +0.3
  float quality = 0;                 // hit share, or on-target share for Tracking, 0..1
  FinderDrillKind kind = FinderDrillKind::WideFlicks;
};

struct FinderState {
  FinderPhase phase = FinderPhase::None;
  std::uint64_t run_index = 0;       // the test run under way, 0..15
  std::vector<FinderRun> runs;       // finished test runs in order, at most 16
  CmPair next_test;                  // the pair of the next test run
  CmPair current_test;               // the pair of the run being played; set when the run starts
  CmPair own_cm;                     // the player's own pair when the finder started (8..150, 8..200)
  float centre = 0;                  // ln of the horizontal cm/360 the offsets are applied around
  float clock = 0;                   // s on the current finder screen; the screens advance it
};

// "Wide flicks", "Vertical flicks", "Tracking", "Micro adjusts".
std::string_view finder_drill_label(FinderDrillKind kind);

}  // namespace kavix
