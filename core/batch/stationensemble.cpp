#include "core/batch/stationensemble.h"

#include <cmath>
#include "core/method/bostick.h"
#include "core/method/doi.h"

namespace orvika {

namespace {

// The chains' mean misfit at one end of their traces.
double MeanTraceEnd(const TEnsembleResult &e, bool last) {
  double sum = 0.0;
  std::size_t n = 0;
  for (const TChainStats &c : e.Chains) {
    // A chain without a trace counts in neither the sum nor the divisor; with no traces at all the
    // mean is NaN.
    if (c.MisfitTrace.empty()) continue;
    sum += last ? c.MisfitTrace.back() : c.MisfitTrace.front();
    ++n;
  }
  return n ? sum / static_cast<double>(n) : NAN;
}

// The chains on the points the intake left included in ws.
void SampleIncluded(TWorkspace &ws, const TStationSettings &intake, const TEnsembleOptions &options,
                    const std::atomic<bool> *cancel, const TEnsembleProgress &progress,
                    const TEnsembleRoundReport &round, TEnsembleStationRun &run) {
  run.Data = IncludedMtData(ws);
  run.Options = options;
  run.Result = RunEnsemble(run.Data, options, cancel, progress, round);
  if (run.Result.Refusal) RefuseMethod(ws, intake, "The ensemble cannot be sampled: " + run.Result.Refusal.Reason, run.Intake);
  run.Intake.Cancelled = run.Result.Cancelled;
}

}  // namespace

TEnsembleStationRun EnsembleStationSource(TSoundingSource source, const std::string &path,
                                          const TStationSettings &intake, const TEnsembleOptions &options,
                                          TWorkspace &ws, const std::atomic<bool> *cancel,
                                          const TEnsembleProgress &progress, const TEnsembleRoundReport &round) {
  TEnsembleStationRun run;
  const bool installed = InstallStationSource(source, path, intake, ws, run.Intake);
  run.Intake.Source = std::move(source);
  if (installed) SampleIncluded(ws, intake, options, cancel, progress, round, run);
  return run;
}

TEnsembleStationRun EnsembleLoadedStation(TWorkspace &ws, const TStationSettings &intake,
                                          const TEnsembleOptions &options, const std::atomic<bool> *cancel,
                                          const TEnsembleProgress &progress, const TEnsembleRoundReport &round) {
  TEnsembleStationRun run;
  if (ApplyStationChoices(ws, intake, run.Intake)) SampleIncluded(ws, intake, options, cancel, progress, round, run);
  return run;
}

TStationResult EnsembleStationResultOf(const TStationInput &in, const TEnsembleStationRun &run) {
  TStationResult row = StationRowOf(in, run.Intake);
  if (run.Intake.Failure != TStationFailure::None) return row;
  const TEnsembleResult &e = run.Result;
  row.PointsUsed = static_cast<std::int32_t>(run.Data.Size());
  row.Steps = static_cast<std::int32_t>(run.Options.Iterations);  // at most MaxEnsembleIterations
  const std::size_t cells = e.DepthM.size();
  const double width = cells ? (e.Prior.LogDepthMax - e.Prior.LogDepthMin) / static_cast<double>(cells) : 0.0;
  for (std::size_t c = 0; c < cells; ++c) {
    const double top = c == 0 ? 0.0 : std::pow(10.0, e.Prior.LogDepthMin + width * static_cast<double>(c));
    row.Layers.push_back({top, std::pow(10.0, e.P50[c])});
    row.LowOhmM.push_back(std::pow(10.0, e.P5[c]));
    row.HighOhmM.push_back(std::pow(10.0, e.P95[c]));
  }
  row.DeepestSeenM = BostickDepthRange(run.Data.Period, run.Data.RhoApp).Deepest;
  row.DoiM = DoiEnsemble(e);
  row.FirstRms = MeanTraceEnd(e, false);
  row.FinalRms = MeanTraceEnd(e, true);
  return row;
}

}  // namespace orvika
