/*
 * Keeps a decaying per-axis estimate of the cm/360 that would have landed the player's flicks, and
 * turns it into a sensitivity suggestion. update_sens_watch fades the sums, folds in one run's
 * motion stats, and announces advice that sens_advice reports Ready once it has moved enough.
 * apply_sens_advice writes that advice into the settings. Each estimate is a weighted sum of
 * logarithms, so exp(sum / weight) is a weighted geometric mean.
 */
#include "store/sens_watch.h"

#include <array>
#include <cmath>

#include "base/number_text.h"
#include "base/numbers.h"
#include "base/text_values.h"
#include "games/game_table.h"
#include "store/motion_stats.h"
#include "store/settings.h"

namespace kavix {
namespace {

// Each update multiplies every accumulator by 0.9, so a run ten updates back weighs about 0.35 of
// a new one.
constexpr float kDecay = 0.9f;
constexpr float kMaxRunWeight = 6.0f;
constexpr float kErrorBias = 0.07257068f;  // flicks read slightly short on average; centre them
constexpr float kMaxError = 0.25f;
constexpr float kAnnounceTolerance = 0.04f;  // |ln| under this is the same suggestion

// With one NaN argument std::fmax returns the other, so a NaN weight clamps to 0.
float clampf(float v, float lo, float hi) { return std::fmin(std::fmax(v, lo), hi); }

float current_cm(const Settings& s) { return cm_per_360(s.sens, game_row(s.game).degrees_per_count, s.dpi); }

// Adds one axis's estimate: ln(the cm/360 that would have landed the flicks) with its weight.
void fold_axis(float& sum, float& weight, float cm, std::optional<float> error, float error_weight) {
  if (!error || !std::isfinite(*error)) return;
  const float w = clampf(error_weight, 0.0f, kMaxRunWeight);
  // The error is a log-scale offset, so cm 30 with an adjusted error of 0.1 contributes ln 30 +
  // 0.1, about 33.2 cm.
  const float e = clampf(*error + kErrorBias, -kMaxError, kMaxError);
  sum += (std::log(cm) + e) * w;
  weight += w;
}

float round_to(float v, float steps) { return std::round(v * steps) / steps; }

}  // namespace

void update_sens_watch(Settings& settings, const MotionStats& stats) {
  // A run with no error on either axis leaves the watch untouched: no decay and no run count.
  if (!stats.h_error && !stats.v_error) return;
  SensWatch& w = settings.watch;
  for (float* f :
       {&w.h_sum, &w.h_weight, &w.v_sum, &w.v_weight, &w.h_over, &w.h_short, &w.v_over, &w.v_short})
    *f *= kDecay;
  const float c = current_cm(settings);
  fold_axis(w.h_sum, w.h_weight, c, stats.h_error, stats.h_weight);
  w.h_over += static_cast<float>(stats.h_over);
  w.h_short += static_cast<float>(stats.h_short);
  // The vertical axis is compared at the current cm divided by ymul, with ymul floored at 0.1.
  fold_axis(w.v_sum, w.v_weight, c / std::fmax(settings.ymul, 0.1f), stats.v_error, stats.v_weight);
  w.v_over += static_cast<float>(stats.v_over);
  w.v_short += static_cast<float>(stats.v_short);
  w.run_count = w.run_count == UINT32_MAX ? w.run_count : w.run_count + 1;

  const SensAdvice a = sens_advice(settings);
  if (a.kind != SensAdviceKind::Ready) return;
  // announced 0 means nothing shown yet; otherwise a new value within 0.04 in natural log, such as
  // 1.03 after 1.0 (ln about 0.030), stays silent.
  if (w.announced > 0.0f && std::fabs(std::log(a.sens / w.announced)) <= kAnnounceTolerance) return;
  w.announced = a.sens;
  std::string msg = a.overshoot ? "Your flicks keep landing past targets" : "Your flicks keep stopping short";
  msg += ". Kavix thinks ";
  append_sens_text(msg, a.sens);
  msg += " would suit you better. It's in Settings.";
  settings.watch_message = std::move(msg);
}

SensAdvice sens_advice(const Settings& settings) {
  const SensWatch& w = settings.watch;
  SensAdvice a;
  const std::uint32_t n = w.run_count;
  if (n <= 2 || !(w.h_weight >= 6.0f)) {
    a.kind = SensAdviceKind::NotEnough;
    // One run gives 2 needed; three or more runs with too little horizontal weight give 1, and the
    // negated test also rejects a NaN weight.
    a.runs_needed = n < 3 ? 3 - n : 1;
    return a;
  }
  const float dpc = game_row(settings.game).degrees_per_count;
  const float c = current_cm(settings);
  const float g = std::fmax(settings.ymul, 0.1f);
  const float h = clampf(std::exp(w.h_sum / w.h_weight), 6.0f, 220.0f);
  // Without enough vertical weight, the vertical estimate follows the horizontal one divided by
  // ymul.
  const float v = w.v_weight >= 3.0f ? clampf(std::exp(w.v_sum / w.v_weight), 6.0f, 260.0f) : h / g;
  const float r = std::log(h / c);
  const float t = std::log(v / (c / g));
  if (std::fabs(r) < 0.12f && std::fabs(t) < 0.15f) {
    a.kind = SensAdviceKind::Close;
    return a;
  }
  a.kind = SensAdviceKind::Ready;
  // For example, dpi 800, 0.022 degrees per count and h 30 cm give 360 / 207.87, rounded to 1.732.
  a.sens = round_to(360.0f / std::fmax(settings.dpi * dpc * h / 2.54f, 0.000001f), 1000.0f);
  a.ymul = round_to(clampf(h / v, 0.3f, 3.0f), 100.0f);
  a.h_cm = h;
  a.v_cm = v;
  // Overshoot when the landing cm exceeds the current one horizontally, or when horizontal is
  // close and vertical exceeds it.
  a.overshoot = r > 0.0f || (std::fabs(r) < 0.12f && t > 0.0f);
  return a;
}

std::optional<float> apply_sens_advice(Settings& settings) {
  const SensAdvice a = sens_advice(settings);
  if (a.kind != SensAdviceKind::Ready) return std::nullopt;
  settings.sens = a.sens;
  settings.ymul = a.ymul;
  settings.watch.announced = 0.0f;
  settings.watch.declined = 0.0f;
  return a.sens;
}

void append_watch_line(std::string& out, const SensWatch& w) {
  for (float f : {w.h_sum, w.h_weight, w.v_sum, w.v_weight, w.h_over, w.h_short, w.v_over, w.v_short}) {
    out += format_f32(f);
    out.push_back(',');
  }
  append_int(out, w.run_count);
  out.push_back(',');
  out += format_f32(w.announced);
  out.push_back(',');
  out += format_f32(w.declined);
}

std::optional<SensWatch> parse_watch_line(std::string_view value) {
  std::array<float, 11> v{};
  std::size_t n = 0;
  bool all_finite = true;
  for_each_part(value, ',', [&](std::string_view part) {
    const auto f = read_number(part);
    if (!f) return;
    if (n < v.size()) v[n] = *f;
    all_finite = all_finite && std::isfinite(*f);
    ++n;
  });
  // Unreadable parts are skipped uncounted, so exactly eleven readable finite numbers are needed,
  // the count append_watch_line writes.
  if (n != v.size() || !all_finite) return std::nullopt;
  SensWatch w;
  w.h_sum = v[0];
  w.h_weight = v[1];
  w.v_sum = v[2];
  w.v_weight = v[3];
  w.h_over = v[4];
  w.h_short = v[5];
  w.v_over = v[6];
  w.v_short = v[7];
  w.run_count = saturate_cast<std::uint32_t>(v[8]);
  w.announced = v[9];
  w.declined = v[10];
  return w;
}

}  // namespace kavix
