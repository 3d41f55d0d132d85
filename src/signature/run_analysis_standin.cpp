// Stand-in run analysis until the real one lands: no level, no coach text, every aim feature
// missing. The end of a run stores what these give as "no estimate".
#include "signature/run_analysis.h"

namespace kavix {

std::optional<float> run_level(const RunLevelInput&) { return std::nullopt; }

CoachText run_coach_text(const RunSummary&) { return {}; }

std::vector<FeatureSample> replay_feature_samples(const std::vector<ReplayFrame>& frames,
                                                  const std::vector<ReplayTarget>&, bool) {
  return std::vector<FeatureSample>(frames.size());
}

AimFeatures compute_aim_features(const std::vector<FeatureSample>&, const std::vector<FeatureShot>&,
                                 const std::optional<std::vector<float>>&, bool) {
  return AimFeatures{};
}

}  // namespace kavix
