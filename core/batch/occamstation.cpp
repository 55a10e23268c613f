#include "core/batch/occamstation.h"

#include "core/method/bostick.h"

namespace orvika {

namespace {

// The smooth model of the points the intake left included in ws.
void FitIncluded(TWorkspace &ws, const TStationSettings &intake, const TOccamSettings &settings,
                 TOccamStationRun &run, const std::atomic<bool> *cancel) {
  run.Data = IncludedMtData(ws);
  run.Result = RunOccam(run.Data, settings, cancel);
  switch (run.Result.Outcome) {
    case TOccamOutcome::TargetMet:
    case TOccamOutcome::TargetNotMet:
      run.Resolution = SmoothResolution(run.Data, settings, run.Result);
      run.Doi = DoiSmoothModel(run.Data, settings, run.Result, cancel);
      if (run.Doi.Cancelled) run.Intake.Cancelled = true;
      break;
    case TOccamOutcome::Cancelled: run.Intake.Cancelled = true; break;
    case TOccamOutcome::BadSettings:
      run.Intake.Failure = TStationFailure::BadSettings;
      run.Intake.Refusal = run.Result.Refusal;
      break;
    case TOccamOutcome::NoData:
    case TOccamOutcome::BadData:
      RefuseMethod(ws, intake, "The smooth model cannot be fitted: " + run.Result.Refusal.Reason, run.Intake);
      break;
  }
}

}  // namespace

TOccamStationRun OccamStationSource(TSoundingSource source, const std::string &path, const TStationSettings &intake,
                                    const TOccamSettings &settings, TWorkspace &ws,
                                    const std::atomic<bool> *cancel) {
  TOccamStationRun run;
  const bool installed = InstallStationSource(source, path, intake, ws, run.Intake);
  run.Intake.Source = std::move(source);
  if (installed) FitIncluded(ws, intake, settings, run, cancel);
  return run;
}

TOccamStationRun OccamLoadedStation(TWorkspace &ws, const TStationSettings &intake, const TOccamSettings &settings,
                                    const std::atomic<bool> *cancel) {
  TOccamStationRun run;
  if (ApplyStationChoices(ws, intake, run.Intake)) FitIncluded(ws, intake, settings, run, cancel);
  return run;
}

TOccamStationRun OccamStationFile(const std::string &path, const TStationSettings &intake,
                                  const TOccamSettings &settings, TWorkspace &ws,
                                  const std::atomic<bool> *cancel) {
  return OccamStationSource(ReadSoundingSource(path, intake.Tf), path, intake, settings, ws, cancel);
}

TStationResult OccamStationResultOf(const TStationInput &in, const TOccamStationRun &run) {
  TStationResult r = StationRowOf(in, run.Intake);
  if (run.Intake.Failure != TStationFailure::None) return r;
  const TOccamResult &fit = run.Result;
  r.PointsUsed = static_cast<std::int32_t>(run.Data.Size());
  r.Steps = static_cast<std::int32_t>(fit.Iterations.size());
  r.FirstRms = fit.Start.Rms;
  r.FinalRms = fit.Misfit.Rms;
  for (std::size_t k = 0; k < fit.Resistivity.size(); ++k) r.Layers.push_back({fit.Mesh.TopDepth[k], fit.Resistivity[k]});
  r.DeepestSeenM = BostickDepthRange(run.Data.Period, run.Data.RhoApp).Deepest;
  r.DoiM = run.Doi.DepthM;
  return r;
}

}  // namespace orvika
