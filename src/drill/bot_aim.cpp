/*
 * Drives the simulated aimer one step at a time. bot_aim finds the target nearest the crosshair
 * and, depending on the drill mode, either tracks it or runs a wait, flick and settle cycle whose
 * state lives in BotAimState between calls. In that cycle, plan_flick draws the landing point, the
 * sideways bulge, the duration and the patience once. follow_flick then moves the view along that
 * path until the planned time is used up, and settle closes in until it fires, after which a new
 * wait is drawn. autoplay_run calls bot_aim and drill_update in fixed 1/240 s steps until the run
 * finishes or the step limit runs out.
 */
#include "drill/bot_aim.h"

#include <cmath>

#include "base/angles.h"
#include "drill/hit_test.h"
#include "drill/run_generator.h"
#include "drill/run_params.h"
#include "drill/run_update.h"

namespace kavix {
namespace {

constexpr float kAutoplayStep = 1.0f / 240.0f;
constexpr float kAutoplayOvertime = 12.0f;  // s beyond the drill's time before autoplay gives up
constexpr float kTremor = 0.00032f;         // rad

// Small wobble of a resting hand: two slow sines and a little noise.
void tremor(BotAimState& s, Drill& d, float dt) {
  const float t0 = s.tremor_time;
  const float t1 = t0 + dt;
  const float u1 = draw_uniform(s.rng);
  const float u2 = draw_uniform(s.rng);
  // Adds the change of a sine between the old and the new clock rather than the sine itself. Over
  // many steps these changes add up to sin(55 t) minus its starting value, so the sine part never
  // drifts further than kTremor; only the small noise term accumulates.
  d.yaw += (std::sin(55.0f * t1) - std::sin(55.0f * t0)) * kTremor + (u1 - 0.5f) * kTremor * 0.3f;
  d.pitch += (std::cos(46.0f * t1) - std::cos(46.0f * t0)) * kTremor + (u2 - 0.5f) * kTremor * 0.3f;
  s.tremor_time = t1;
}

void track(BotAimState& s, Drill& d, const NearestAim& aim, float dt) {
  // Smoothing that does not depend on the step size: at dt = 1/240, k = 1 - e^-0.075 ≈ 0.072, so
  // each step closes about 7% of the gap. Any dt gives the same closing per second.
  const float k = 1.0f - std::exp(-18.0f * dt);
  const float u1 = draw_uniform(s.rng);
  const float u2 = draw_uniform(s.rng);
  d.yaw = d.yaw + k * (aim.yaw - d.yaw) + aim.radius * 0.08f * (u1 - 0.5f);
  d.pitch = d.pitch + k * (aim.pitch - d.pitch) + aim.radius * 0.08f * (u2 - 0.5f);
}

void plan_flick(BotAimState& s, const Drill& d, const NearestAim& aim) {
  const float dy = aim.yaw - d.yaw;
  const float dp = aim.pitch - d.pitch;
  const float dist = std::hypot(dy, dp);
  float u[7];
  for (float& v : u) v = draw_uniform(s.rng);
  // With draws between 0 and 1, u[0] + u[1] spans 0 to 2, so gain spans 0.872 to 1.192. The flick
  // undershoots by up to about 13% or overshoots by up to about 19%.
  const float gain = 1.0f + (u[0] + u[1] - 0.8f) * 0.16f;
  const float scatter_yaw = aim.radius * 0.9f * (u[2] - 0.5f);
  const float scatter_pitch = aim.radius * 0.9f * (u[3] - 0.5f);
  s.arc = (u[4] - 0.3f) * 0.07f * dist;
  // Longer flicks take longer, but less than in proportion: a distance of 0.25 rad gives 0.13 +
  // 0.22 × 0.5 = 0.24 s, plus up to 0.05 s.
  s.flick_time = 0.13f + 0.22f * std::sqrt(dist) + 0.05f * u[5];
  // Patience spans 0.35 to 1.45. It exceeds 1.3 when u[6] is above about 0.86, which gives the
  // early off-target click in roughly one flick in seven.
  s.patience = 0.35f + 1.1f * u[6];
  s.flick_from[0] = d.yaw;
  s.flick_from[1] = d.pitch;
  s.flick_to[0] = d.yaw + gain * dy + scatter_yaw;
  s.flick_to[1] = d.pitch + gain * dp + scatter_pitch;
  s.flick_elapsed = 0.0f;
  s.flicking = true;
}

// Along the planned path: a minimum-jerk profile with a sideways bulge.
void follow_flick(const BotAimState& s, Drill& d, float f) {
  const float dy = s.flick_to[0] - s.flick_from[0];
  const float dp = s.flick_to[1] - s.flick_from[1];
  const float n = std::fmax(std::hypot(dy, dp), 0.0001f);
  // The ease 10f³ − 15f⁴ + 6f⁵ is 0 at f = 0, 0.5 at f = 0.5 and 1 at f = 1, with zero speed and
  // zero acceleration at both ends.
  const float ease = f * f * f * (6.0f * f * f - 15.0f * f + 10.0f);
  const float bulge = std::sin(kPi * f) * s.arc;
  // (−dp, dy)/n is the unit vector at right angles to the flick. The bulge is 0 at both ends and
  // equals arc at mid-flick.
  d.yaw = s.flick_from[0] + ease * dy + bulge * -dp / n;
  d.pitch = s.flick_from[1] + ease * dp + bulge * dy / n;
}

// Settling onto the target; true when it fires.
bool settle(BotAimState& s, Drill& d, const NearestAim& aim, float dt) {
  const float k = 1.0f - std::exp(-14.0f * dt);
  d.yaw += k * (aim.yaw - d.yaw);
  d.pitch += k * (aim.pitch - d.pitch);
  tremor(s, d, dt);
  const float error = std::hypot(d.yaw - aim.yaw, d.pitch - aim.pitch);
  s.settle_time += dt;
  // The impatient click is thrown 1.25 radii away from where this step's settling left the view,
  // so it always fires off the target.
  if (s.patience > 1.3f) {
    // An impatient click, thrown off the target in a random direction.
    const float theta = draw_uniform(s.rng) * (2.0f * kPi);
    d.yaw += std::cos(theta) * aim.radius * 1.25f;
    d.pitch += std::sin(theta) * aim.radius * 1.25f;
    return true;
  }
  // Fires once the error is under patience radii: a radius of 0.01 rad with patience 0.5 needs the
  // error under 0.005 rad. Otherwise it gives up and fires when flick_time + 0.5 s have passed
  // since the flick began.
  return aim.radius * s.patience > error || s.settle_time > s.flick_time + 0.5f;
}

}  // namespace

std::vector<InputSample> bot_aim(BotAimState& s, Drill& d, float dt) {
  // With no run or no target, the state is left untouched, so the reaction wait does not run down
  // meanwhile.
  if (d.phase != RunPhase::Running) return {};
  const std::optional<NearestAim> aim = nearest_target(d);
  if (!aim) return {};
  if (d.def.mode == Mode::Track) {
    track(s, d, *aim, dt);
    return {};
  }
  // The wait counts down only between flicks. The tremor keeps the resting hand moving during it.
  if (!s.flicking && s.wait > 0.0f) {
    s.wait -= dt;
    tremor(s, d, dt);
    return {};
  }
  if (!s.flicking) plan_flick(s, d, *aim);
  s.flick_elapsed += dt;
  const float f = std::fmin(s.flick_elapsed / s.flick_time, 1.0f);
  if (f < 1.0f) {
    follow_flick(s, d, f);
    // The flick's own time also counts toward settle_time, so the give-up rule in settle is
    // measured from the start of the flick.
    s.settle_time += dt;
    return {};
  }
  if (!settle(s, d, *aim, dt)) return {};
  s.flicking = false;
  s.settle_time = 0.0f;
  const float ua = draw_uniform(s.rng);
  const float ub = draw_uniform(s.rng);
  const float uc = draw_uniform(s.rng);
  // The next reaction wait spans 0.15 to 0.35 s, with values near the low end more likely because
  // of the ub × uc product.
  s.wait = 0.15f + 0.08f * ua + 0.12f * ub * uc;
  return {InputSample{.kind = InputKind::Shot, .age = 0.0f, .dx = 0.0, .dy = 0.0}};
}

bool autoplay_run(Drill& d, Settings& settings) {
  BotAimState bot;
  // The limit is counted in 1/240 s steps: a 60 s drill gives (60 + 12) × 240 = 17280 steps.
  const double limit = (static_cast<double>(run_params(d.def).time) + kAutoplayOvertime) * 240.0;
  const MoveKeys none = {0, 0, 0, 0};
  bool handoff_due = false;
  for (double step = 0; d.phase != RunPhase::Finished && step < limit; step += 1.0) {
    const std::vector<InputSample> shots = bot_aim(bot, d, kAutoplayStep);
    // drill_update is called before the OR, so it runs on every step. The OR keeps a hand-off that
    // became due on any earlier step.
    handoff_due = drill_update(d, kAutoplayStep, shots, none, settings) || handoff_due;
  }
  return handoff_due;
}

}  // namespace kavix
