#pragma once
// The sensitivity watch: after every counted run the run's motion analysis is folded into an
// exponentially decaying summary of where the player's flicks land, and once the evidence is
// strong enough and differs enough from the current setting, a one-line message proposes a new
// sensitivity and vertical multiplier.
//
// Main thread only, as part of the settings. The watch is stored as the settings line `watch=`.
// This module does not show the message (the menu frame turns it into a toast) and does not
// analyse motion itself (finder/motion_stats.h holds what the analysis gives).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavix {

struct MotionStats;
struct Settings;

struct SensWatch {
  float h_sum = 0.0f;           // decayed sum of weighted ln(horizontal cm/360) estimates
  float h_weight = 0.0f;        // decayed sum of their weights
  float v_sum = 0.0f;           // the same, vertical
  float v_weight = 0.0f;        // the same, vertical
  float h_over = 0.0f;          // decayed count of horizontal flicks past the target
  float h_short = 0.0f;         // decayed count of horizontal flicks stopping short
  float v_over = 0.0f;          // the same, vertical
  float v_short = 0.0f;         // the same, vertical
  std::uint32_t run_count = 0;  // runs folded in so far (not decayed)
  float announced = 0.0f;       // sensitivity of the last message shown, 0 = none
  float declined = 0.0f;        // sensitivity last turned down with "Not now", 0 = none
  bool operator==(const SensWatch&) const = default;
};

enum class SensAdviceKind : std::uint8_t { NotEnough = 0, Close = 1, Ready = 2 };

struct SensAdvice {
  SensAdviceKind kind = SensAdviceKind::NotEnough;
  std::uint32_t runs_needed = 0;  // NotEnough: runs still needed
  float sens = 0.0f;              // Ready: suggested sensitivity, a multiple of 0.001
  float h_cm = 0.0f;              // Ready: suggested horizontal cm/360
  float v_cm = 0.0f;              // Ready: suggested vertical cm/360
  float ymul = 0.0f;              // Ready: suggested vertical multiplier, a multiple of 0.01, 0.3..3
  bool overshoot = false;         // Ready: the flicks land past their targets
};

// Folds one run's motion statistics in; may set the settings' watch_message.
void update_sens_watch(Settings& settings, const MotionStats& stats);
SensAdvice sens_advice(const Settings& settings);
// With Ready advice: sets sens and ymul to it, zeroes announced and declined, answers the new
// sensitivity. Otherwise changes nothing and answers none.
std::optional<float> apply_sens_advice(Settings& settings);

// The `watch=` value: the eleven numbers joined by commas.
void append_watch_line(std::string& out, const SensWatch& watch);
// Reads a `watch=` value; none unless exactly eleven finite numbers read.
std::optional<SensWatch> parse_watch_line(std::string_view value);

}  // namespace kavix
