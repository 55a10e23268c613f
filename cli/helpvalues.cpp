#include "cli/helpvalues.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include "cli/options.h"
#include "core/batch/stationinversion.h"
#include "core/batch/surveyrun.h"
#include "core/formats/ediwriter.h"
#include "core/formats/intake.h"
#include "core/formats/tfimport.h"
#include "core/method/defaults.h"
#include "core/method/ensemble.h"
#include "core/method/layered.h"
#include "core/method/mtdata.h"
#include "core/method/occam.h"
#include "core/method/occammesh.h"
#include "core/method/synthetic.h"
#include "core/method/shiftestimate.h"
#include "core/method/tensor.h"
#include "core/method/texts.h"
#include "views/section.h"

namespace orvika::cli {

namespace {

std::string Whole(std::int64_t v) { return std::to_string(v); }

// The shortest fixed-point text that reads back as v: 0.05, 388, 100000.
std::string Number(double v) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed).ptr;
  return std::string(text, end);
}

// The kinds of file whose intake leaves out (excludes true) or keeps the
// points that break the depth order by default: "a transfer-function file".
std::string BreakerKinds(bool excludes) {
  std::string kinds;
  const auto add = [&kinds](const char *kind) { kinds += (kinds.empty() ? "" : " and ") + std::string(kind); };
  if (ExcludesBreakersByDefault(TSoundingKind::TransferFunction) == excludes) add("a transfer-function file");
  if (ExcludesBreakersByDefault(TSoundingKind::SoundingFile) == excludes) add("a sounding file and the example");
  return kinds.empty() ? "no file" : kinds;
}

}  // namespace

const std::map<std::string, std::string, std::less<>> &HelpValues() {
  static const std::map<std::string, std::string, std::less<>> values{
      // The teaching start and the points.
      {"steps", Whole(TStationSettings{}.Steps)},
      {"max-steps", Whole(MaxIterations)},
      {"initial-rho", Number(DefaultInitialRho)},
      {"rho-min", Number(DefaultRhoMin)},
      {"rho-max", Number(DefaultRhoMax)},
      {"step-length", Number(TStationSettings{}.StepLength)},
      {"max-error", Number(TStationSettings{}.ErrorLimit)},
      // The survey's section.
      {"section-depth-margin", Number(views::SectionDepthMargin)},
      {"log-depth-decades", Whole(views::LogDepthDecades)},
      {"section-doi-outlier", Number(views::SectionDoiOutlier)},
      {"error-floor", Number(TTfOptions{}.ErrorFloor)},
      {"tf-modes", TfModeList()},
      {"static-shift", Number(TTfOptions{}.StaticShift)},
      {"static-shift-min", Number(StaticShiftMin)},
      {"static-shift-max", Number(StaticShiftMax)},
      {"shift-radius", Number(DefaultNeighbourRadiusM)},
      {"shift-tolerance", Number(DefaultShiftTolerance)},
      {"shift-phase-tolerance", Number(DefaultModePhaseToleranceDeg)},
      // The ceilings of included points.
      {"invert-points", Whole(InvertPointCeiling)},
      {"occam-points", Whole(OccamPointCeiling)},
      {"dplus-points", Whole(DplusPointCeiling)},
      {"ensemble-points", Whole(EnsemblePointCeiling)},
      {"layered-points", Whole(LayeredPointCeiling)},
      {"breakers-left-out", BreakerKinds(true)},
      {"breakers-kept", BreakerKinds(false)},
      // forward.
      {"min-forward-layers", Whole(MinForwardLayers)},
      {"max-forward-layers", Whole(MaxForwardLayers)},
      {"per-decade", Whole(MinPerDecade)},
      {"min-per-decade", Whole(MinPerDecade)},
      {"max-per-decade", Whole(MaxPerDecade)},
      {"noise", Number(TEdiStationResponse{}.Noise)},
      {"noise-seed", Whole(static_cast<std::int64_t>(TEdiStationResponse{}.Seed))},
      {"scale", Whole(DefaultPictureScale)},
      {"max-scale", Whole(MaxPictureScale)},
      // The smooth model.
      {"layers", Whole(TOccamSettings{}.Layers)},
      {"min-layers", Whole(MinOccamLayers)},
      {"max-layers", Whole(MaxOccamLayers)},
      {"target", Number(TOccamSettings{}.Target)},
      {"rho-floor", Number(TErrorFloors{}.Rho)},
      {"phase-floor", FormatFloat("%.2f", TErrorFloors{}.PhaseDegrees())},
      {"max-iterations", Whole(TOccamSettings{}.MaxIterations)},
      {"most-iterations", Whole(MaxOccamIterations)},
      // The layered model.
      {"most-layered-layers", Whole(static_cast<std::int64_t>(MaxLayeredLayers))},
      {"margin", Number(TLayeredSettings{}.Margin)},
      {"most-margin", Number(MaxEquivalenceMargin)},
      {"layered-target", Number(TLayeredSettings{}.Target)},
      {"resolved-factor", Number(ResolvedFactor)},
      // The best possible fit.
      {"not-one-dimensional", Number(texts::NotOneDimensionalRms)},
      // The ensemble.
      {"iterations", Whole(TEnsembleOptions{}.Iterations)},
      {"most-ensemble-iterations", Whole(MaxEnsembleIterations)},
      {"chains", Whole(TEnsembleOptions{}.Chains)},
      {"most-chains", Whole(MaxEnsembleChains)},
      {"ensemble-layers", Whole(TEnsembleOptions{}.MaxLayers)},
      {"most-ensemble-layers", Whole(MaxEnsembleLayers)},
      {"thin", Whole(TEnsembleOptions{}.Thin)},
      {"ensemble-budget", Whole(TEnsembleOptions{}.Budget)},
      {"temperatures", Whole(DefaultEnsembleTemperatures)},
      {"most-temperatures", Whole(MaxEnsembleTemperatures)},
      {"max-temperature", Number(TEnsembleOptions{}.MaxTemperature)},
      {"most-temperature", Number(MaxEnsembleTemperature)},
      {"rhat-bound", Number(EnsembleRhatBound)},
      {"ess-bound", Whole(static_cast<std::int64_t>(EnsembleEssBound))},
      {"seed", Whole(static_cast<std::int64_t>(TEnsembleOptions{}.Seed))},
      {"most-ensemble-jobs", Whole(MaxEnsembleJobs)},
      {"most-survey-jobs", Whole(MaxSurveyJobs)},
      // The tensor's verdict.
      {"tensor-beta-limit", Number(TTensorOptions{}.BetaLimitDeg)},
      {"tensor-ellipticity-limit", Number(TTensorOptions{}.EllipticityLimit)},
  };
  return values;
}

std::string WithHelpValues(std::string_view text) {
  std::string out;
  std::size_t from = 0;
  while (true) {
    const std::size_t open = text.find('{', from);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('}', open);
    if (close == std::string_view::npos) throw std::logic_error("an unclosed { in a help text");
    const std::string_view key = text.substr(open + 1, close - open - 1);
    const auto it = HelpValues().find(key);
    if (it == HelpValues().end()) throw std::logic_error("no help value " + std::string(key));
    out.append(text.substr(from, open - from)).append(it->second);
    from = close + 1;
  }
  return out.append(text.substr(from));
}

}  // namespace orvika::cli
