/*
 * Turns a finished run into results and history in two halves. begin_run_end takes the worker's
 * spare input storage, runs start_run_end on the drill, and queues analyse_run on the worker
 * thread with a raw pointer into that storage. complete_run_end later takes the analyses' result
 * and does the history, rank, save and board work. finish_run runs the same path on the calling
 * thread, with the future already fulfilled. Because the worker's task points into RunEnd::input,
 * RunEnd waits for the task before it frees or replaces that input.
 */
#include "results/finish_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>
#include <string>

#include "board/run_posting.h"
#include "drill/run_end.h"
#include "drill/run_params.h"
#include "drill/run_sounds.h"
#include "finder/motion_analysis.h"
#include "results/rank_changes.h"
#include "results/results_stats.h"
#include "signature/run_analysis.h"
#include "store/run_queries.h"
#include "store/sens_watch.h"
#include "store/settings_file.h"

namespace kavix {
namespace {

// The count passed to recent_drill_scores; the coach's summary gets the mean score of that many of
// the drill's newest runs.
constexpr std::size_t kRecentRuns = 5;  // runs of the drill its recent mean score takes

// The seconds count is signed, so a clock set before the epoch gives 0 rather than a huge wrapped
// value.
std::uint64_t unix_now() {
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
  return secs > 0 ? static_cast<std::uint64_t>(secs) : 0;
}

// Builds the coach's input from the drill and, when the motion analysis produced stats, from them.
RunSummary run_summary(const Drill& d, const Settings& settings, const std::optional<MotionStats>& stats) {
  RunSummary s;
  s.earlier_best = d.earlier_best;
  if (stats) {
    // Only the axes that have a speed ratio are averaged, so one axis alone gives that axis's
    // ratio.
    std::vector<float> ratios;
    if (stats->h_speed_ratio) ratios.push_back(*stats->h_speed_ratio);
    if (stats->v_speed_ratio) ratios.push_back(*stats->v_speed_ratio);
    s.speed_ratio = mean_of(ratios);
    // Both axes are summed: 2 horizontal and 1 vertical overshoot give 3.
    s.overshoots = stats->h_over + stats->v_over;
    s.undershoots = stats->h_short + stats->v_short;
  }
  s.level = d.level;
  s.recent_mean = mean_of(recent_drill_scores(settings, d.def.name, kRecentRuns));
  s.skill_rank = skill_rank(settings, d.def.skill);
  s.drill_name = d.def.name;
  s.skill = d.def.skill;
  // React drills are judged per target by reaction time; every other mode by the gaps between
  // kills.
  s.per_target_times = d.def.mode == Mode::React ? d.reaction_times : d.kill_gaps;
  s.mean_kill_ms = kill_time_summary(kill_times(d)).mean;  // the figure the results' tiles show
  s.score = d.score;
  s.hit = d.def.hit;
  s.bonus = d.def.bonus;
  s.miss = d.def.miss;
  s.hits = d.hits;
  s.misses = d.misses;
  s.escapes = d.escapes;
  s.early_shots = d.early_shots;
  s.time = d.def.time;
  s.on_target_time = d.on_target_time;
  s.rate = d.def.rate;
  s.mode = static_cast<std::uint8_t>(d.def.mode);
  return s;
}

// Summed in 64 bits so two large counts cannot wrap, then capped at UINT32_MAX before narrowing.
std::uint32_t misses_and_escapes(const Drill& d) {
  const std::uint64_t n = std::uint64_t{d.misses} + d.escapes;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, UINT32_MAX));
}

// Runs on the worker. The motion analysis needs the trace; the aim features are always computed.
RunAnalyses analyse_run(const RunAnalysisInput& in) {
  RunAnalyses out;
  if (in.trace) out.motion = analyse_motion(in.def, *in.trace, in.kills, in.accuracy);
  out.features = compute_aim_features(in.samples, in.shots, in.reactions, in.tracking);
  return out;
}

// Steps 1, 2 and 4, and the analyses' input copied into `in`, whose storage is reused. The trace
// leaves the drill; the rest stays for the results and the replay.
void start_run_end(Drill& d, const Settings& settings, RunEnd& end, RunAnalysisInput& in) {
  end.accuracy = run_accuracy(d);
  const RunParams p = run_params(d.def);
  const bool tracking = d.def.mode == Mode::Track;

  // Stays true until complete_run_end has added the record.
  d.joining_history = true;
  d.earlier_best = best_drill_score(settings, d.def.name);
  // A first run, with no earlier best, counts as a new best; the chime below only plays its
  // new-best sound when an earlier best was beaten.
  d.new_best = !d.earlier_best || d.score > *d.earlier_best;

  if (settings.sound) play_end_chime(d.earlier_best && d.score > *d.earlier_best);

  d.level = run_level(RunLevelInput{.kills = d.kills,
                                    .reaction_times = d.reaction_times,
                                    .start_yaw = 0.0f,
                                    .start_pitch = start_pitch(p),
                                    .accuracy = end.accuracy,
                                    .motion_speed = p.speed,
                                    .size = p.size,
                                    .distance = p.distance,
                                    .mode = static_cast<std::uint8_t>(d.def.mode)});

  in.def = d.def;
  in.trace = std::move(d.aim_trace);
  // A moved-from optional still holds an (emptied) vector; resetting it leaves the drill with no
  // trace at all.
  d.aim_trace.reset();
  // assign and clear keep the reused storage's capacity, so no new pages are faulted in.
  in.kills.assign(d.kills.begin(), d.kills.end());
  in.accuracy = end.accuracy;
  replay_feature_samples(d.replay_frames, d.replay_targets, tracking, in.samples);
  in.shots.clear();
  in.shots.reserve(d.clicks.size());
  for (const ClickRecord& c : d.clicks)
    in.shots.push_back(FeatureShot{c.time, c.target_yaw, c.target_pitch, c.target_radius, c.previous_yaw,
                                   c.previous_pitch, c.hit});
  if (d.def.mode == Mode::React) {
    // Emplaced only when absent, so an earlier run end's reaction buffer is reused.
    if (!in.reactions) in.reactions.emplace();
    in.reactions->assign(d.reaction_times.begin(), d.reaction_times.end());
  } else {
    in.reactions.reset();
  }
  in.tracking = tracking;
}

}  // namespace

RunEnd& RunEnd::operator=(RunEnd&& other) noexcept {
  if (this == &other) return *this;
  // The pending task reads this object's input through a raw pointer, so it must finish before
  // that input is replaced and freed.
  if (analyses.valid()) analyses.wait();
  analyses = std::move(other.analyses);
  accuracy = other.accuracy;
  input = std::move(other.input);
  return *this;
}

RunEnd::~RunEnd() {
  // Members are destroyed after this body; without the wait the input could be freed while the
  // worker still reads it.
  if (analyses.valid()) analyses.wait();
}

RunEndWorker::RunEndWorker() {
  first_spare = thread.run([] {
    // 60 × 240 = 14,400 samples: a minute at 240 frames a second.
    constexpr std::size_t kFrames = 60 * 240, kShotsOrKills = 1024;
    auto in = std::make_unique<RunAnalysisInput>();
    // Resizing writes every element, then clear keeps the capacity for the copies at run end.
    in->samples.resize(kFrames);  // written once, so its pages are in
    in->samples.clear();
    in->shots.resize(kShotsOrKills);
    in->shots.clear();
    in->kills.resize(kShotsOrKills);
    in->kills.clear();
    return in;
  });
}

RunEnd begin_run_end(Drill& d, const Settings& settings, RunEndWorker& worker) {
  RunEnd end;
  // Polled with a zero wait so the frame never blocks; if the first task is not done, fresh
  // storage is made.
  if (!worker.spare && worker.first_spare.valid() &&
      worker.first_spare.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    worker.spare = worker.first_spare.get();
  end.input = worker.spare ? std::move(worker.spare) : std::make_unique<RunAnalysisInput>();
  // The last run's trace is freed by the worker: giving a large block back to the system stalls
  // every thread of the process, the frame's included.
  std::optional<std::vector<AimSample>> last_trace = std::move(end.input->trace);
  start_run_end(d, settings, end, *end.input);
  // The lambda owns the previous trace, so its release happens on the worker.
  end.analyses = worker.thread.run([in = end.input.get(), last = std::move(last_trace)]() mutable {
    last.reset();
    return analyse_run(*in);
  });
  return end;
}

bool run_end_ready(const RunEnd& end) {
  // A future that is invalid (already taken, or never set) counts as ready.
  return !end.analyses.valid() || end.analyses.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void complete_run_end(RunEnd& end, Drill& d, Settings& settings, SettingsSaver& saver) {
  // Blocks if the worker is not done; get leaves the future invalid, so later drops of this RunEnd
  // do not wait.
  const RunAnalyses analyses = end.analyses.get();
  if (analyses.motion) update_sens_watch(settings, *analyses.motion);

  d.coach = run_coach_text(run_summary(d, settings, analyses.motion));

  // Taken before the record is pushed, so it reflects the history without this run.
  const RankBaseline before = rank_baseline(settings, d.def.skill);

  RunRecord record;
  record.drill = d.def.name;
  record.skill = d.def.skill;
  record.score = d.score;
  record.when_unix = unix_now();
  record.accuracy = end.accuracy;
  record.hits = d.hits;
  record.misses = misses_and_escapes(d);
  // -1 marks a run with no level.
  record.rating = d.level ? *d.level : -1.0f;
  record.features = analyses.features;
  settings.runs.push_back(std::move(record));
  d.joining_history = false;
  d.analyses_in_at = d.results_time;

  if (d.level) {
    const RankChanges changes = rank_changes_after(settings, d.def.skill, before, *d.level);
    d.skill_rank_change = changes.skill;
    d.overall_rank_change = changes.overall;
  }

  request_save(saver, settings);

  // Only built-in drills are posted, with misses and escapes counted together as on the record.
  if (is_builtin_drill(d.def))
    post_run_to_board(settings, d.def.name, d.score, end.accuracy, d.hits, misses_and_escapes(d), d.def.time);
}

void finish_run(Drill& d, Settings& settings, SettingsSaver& saver) {
  RunEnd end;
  end.input = std::make_unique<RunAnalysisInput>();
  start_run_end(d, settings, end, *end.input);
  // The task is called inline, so the future is ready and complete_run_end's get does not block.
  std::packaged_task<RunAnalyses()> analyses([in = end.input.get()] { return analyse_run(*in); });
  end.analyses = analyses.get_future();
  analyses();
  complete_run_end(end, d, settings, saver);
}

}  // namespace kavix
