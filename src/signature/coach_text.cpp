// The coach's two lines after a counted run: a summary that compares the run with the player's
// history and places it on the rank scale, and a line of advice about whatever cost the most
// points under the drill's own scoring rules.
//
// Pure: reads only the RunSummary the end of the run fills. All arithmetic is in 32-bit floats;
// NaN never reaches a comparison that picks a sentence without fmin/fmax first, and whole
// numbers are written through saturating conversions.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/count_text.h"
#include "base/grouped_numbers.h"
#include "base/number_text.h"
#include "base/numbers.h"
#include "drill/drill_def.h"
#include "signature/rank_tier.h"
#include "signature/run_analysis.h"

namespace kavix {

namespace {

// Below this share of difference from the recent mean, in percent, the run is "about the same".
constexpr float kSameBand = 8.0f;
// A level this far from the skill rank is above or below it.
constexpr float kRankBand = 0.5f;

// "{:.0}": the nearest whole number, no grouping; a value that cannot be measured reads 0.
void append_whole(std::string& out, float v) { append_fixed<0>(out, std::isfinite(v) ? v : 0.0f); }

std::string first_sentence(const RunSummary& s) {
  std::string out;
  if (s.earlier_best && *s.earlier_best < s.score) {
    out += "New best on ";
    out += s.drill_name;
    out += ", ";
    out += format_int_grouped(saturating_sub(s.score, *s.earlier_best));
    out += " more than your old one.";
    return out;
  }
  if (s.recent_mean && *s.recent_mean > 0.0f) {
    const float p = (static_cast<float>(s.score) / *s.recent_mean - 1.0f) * 100.0f;
    if (p >= kSameBand) {
      out += "That's ";
      append_whole(out, p);
      out += "% better than your recent runs on ";
    } else if (p <= -kSameBand) {
      out += "That's ";
      append_whole(out, -p);
      out += "% worse than your recent runs on ";
    } else {
      out += "About the same as your recent runs on ";
    }
    out += s.drill_name;
    out += '.';
    return out;
  }
  out += "First run on ";
  out += s.drill_name;
  out += ", so there's nothing to compare it with yet.";
  return out;
}

void append_level_sentence(std::string& out, const RunSummary& s) {
  if (!s.level) return;
  const float level = *s.level;
  out += " It played at ";
  out += kRankTiers[tier_of_level(level)].name;
  out += " level";
  if (!s.skill_rank) {
    out += '.';
    return;
  }
  const float rank = *s.skill_rank;
  if (level >= rank + kRankBand) {
    out += ", above your ";
  } else if (level <= rank - kRankBand) {
    out += ", below your ";
  } else {
    out += ", right around your ";
  }
  out += s.skill;
  out += " rank.";
}

enum class Cost { OffTarget, Early, Escapes, Slowness, Misses };

struct Costs {
  float off_target = 0.0f;
  float early = 0.0f;
  float escapes = 0.0f;
  float slowness = 0.0f;
  float misses = 0.0f;
};

Costs compute_costs(const RunSummary& s, std::uint32_t plain_misses) {
  const bool track = s.mode == static_cast<std::uint8_t>(Mode::Track);
  const float m = std::fabs(static_cast<float>(s.miss));
  const auto hit = static_cast<float>(s.hit);
  Costs c;
  c.misses = std::fmax(static_cast<float>(plain_misses) * m, 0.0f);
  if (!track) {
    const auto bonus = static_cast<float>(s.bonus);
    for (float t : s.per_target_times) c.slowness += std::fmin(std::fmax(t - 0.25f, 0.0f) / 0.75f, 1.0f) * bonus;
  }
  c.escapes = (m + hit) * static_cast<float>(s.escapes);
  c.early = (2.0f * m + hit) * static_cast<float>(s.early_shots);
  if (track) c.off_target = std::fmax(s.time - s.on_target_time, 0.0f) * s.rate;
  return c;
}

// Strict comparisons: a tie goes to the later kind in the order off-target, early, escapes,
// slowness, misses.
Cost choose_cost(const Costs& c) {
  if (c.off_target > std::fmax(std::fmax(c.early, c.escapes), std::fmax(c.slowness, c.misses))) return Cost::OffTarget;
  if (c.early > std::fmax(c.escapes, std::fmax(c.slowness, c.misses))) return Cost::Early;
  if (c.escapes > std::fmax(c.slowness, c.misses)) return Cost::Escapes;
  if (c.slowness > c.misses) return Cost::Slowness;
  return Cost::Misses;
}

std::string_view off_target_tip(const std::optional<float>& speed_ratio) {
  if (speed_ratio && *speed_ratio > 1.06f)
    return "You keep running past it. Ease off and match its speed instead of chasing it.";
  if (speed_ratio && *speed_ratio < 0.94f) return "You keep falling behind it. Lead it a little and watch where it's heading.";
  return "You lose it when it changes direction. Watch for the turn and react to it, don't guess.";
}

std::string_view miss_tip(std::uint32_t overshoots, std::uint32_t undershoots) {
  constexpr std::string_view kEarlyClick =
      "You're clicking before you're on target. Next run, slow down just enough to land 95% of your shots.";
  const auto over = static_cast<float>(overshoots);
  const auto under = static_cast<float>(undershoots);
  if (over + under <= 5.0f) return kEarlyClick;
  if (over > 1.5f * under) return "Most of your misses come from flicking past the target. Let your first move land, then click.";
  if (under > 1.5f * over) return "You keep clicking before your flick has finished. Get onto the target first, then shoot.";
  return kEarlyClick;
}

std::string advice_line(const RunSummary& s) {
  if (s.hits == 0 && s.mode != static_cast<std::uint8_t>(Mode::Track))
    return "No hits this time. Turn the speed down and just land one shot at a time.";
  const std::uint32_t plain_misses = s.misses > s.early_shots ? s.misses - s.early_shots : 0;
  const Costs c = compute_costs(s, plain_misses);
  const float largest =
      std::fmax(std::fmax(std::fmax(c.off_target, c.early), std::fmax(c.escapes, c.slowness)), c.misses);
  if (largest < 1.0f) return "Nothing stood out. Keep the same pace and push the speed a little next run.";

  const std::string cost_phrase =
      "which cost you about " + count_text(format_float_grouped(largest), "point", "points");

  std::string out;
  switch (choose_cost(c)) {
    case Cost::OffTarget: {
      const float share = s.time > 0.0f ? (1.0f - s.on_target_time / s.time) * 100.0f : 0.0f;
      out += "You were off target ";
      append_whole(out, share);
      out += "% of the time, ";
      out += cost_phrase;
      out += ". ";
      out += off_target_tip(s.speed_ratio);
      break;
    }
    case Cost::Early:
      out += "You shot early ";
      out += count_text(s.early_shots, "time", "times");
      out += ", ";
      out += cost_phrase;
      out += ". Wait for the cue, because jumping it costs double.";
      break;
    case Cost::Escapes:
      out += count_text(s.escapes, "target", "targets");
      out += " got away, ";
      out += cost_phrase;
      out += ". Go for the one that's been up longest first.";
      break;
    case Cost::Slowness:
      if (s.mode == static_cast<std::uint8_t>(Mode::React)) {
        out += "Your shots land but they're slow, about ";
        append_whole(out, s.mean_kill_ms);
        out += " ms each, ";
        out += cost_phrase;
        out += ". Keep your crosshair near where targets show up so the flick is shorter.";
      } else {
        out += "You're accurate but slow between targets, about ";
        append_whole(out, s.mean_kill_ms);
        out += " ms each, ";
        out += cost_phrase;
        out += ". Start moving to the next one the moment you click and trust your first flick.";
      }
      break;
    case Cost::Misses:
      out += count_text(plain_misses, "miss", "misses");
      out += ", ";
      out += cost_phrase;
      out += ". ";
      out += miss_tip(s.overshoots, s.undershoots);
      break;
  }
  return out;
}

}  // namespace

CoachText run_coach_text(const RunSummary& summary) {
  CoachText text;
  text.summary = first_sentence(summary);
  append_level_sentence(text.summary, summary);
  text.advice = advice_line(summary);
  return text;
}

}  // namespace kavix
