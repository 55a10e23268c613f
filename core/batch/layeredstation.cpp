#include "core/batch/layeredstation.h"

#include "core/method/bostick.h"
#include "core/method/doi.h"

namespace orvika {

TLayeredStationRun LayeredStationSource(TSoundingSource source, const std::string &path,
                                        const TStationSettings &intake, const TLayeredSettings &settings,
                                        TWorkspace &ws, const std::atomic<bool> *cancel) {
  TLayeredStationRun run;
  // Settings that no data could mend are refused before the file is read.
  if (const TRefusal bad = LayeredSettingsRefusal(settings)) {
    run.Intake.Failure = TStationFailure::BadSettings;
    run.Intake.Refusal = bad;
    return run;
  }
  const bool installed = InstallStationSource(source, path, intake, ws, run.Intake);
  run.Intake.Source = std::move(source);
  if (!installed) return run;
  run.Data = IncludedMtData(ws);
  run.Result = FitLayered(run.Data, settings, cancel);
  if (run.Result.Cancelled)
    run.Intake.Cancelled = true;
  else if (run.Result.Refusal)
    RefuseMethod(ws, intake, "The layered model cannot be fitted: " + run.Result.Refusal.Reason, run.Intake);
  return run;
}

TLayeredStationRun LayeredStationFile(const std::string &path, const TStationSettings &intake,
                                      const TLayeredSettings &settings, TWorkspace &ws,
                                      const std::atomic<bool> *cancel) {
  return LayeredStationSource(ReadSoundingSource(path, intake.Tf), path, intake, settings, ws, cancel);
}

TStationResult LayeredStationResultOf(const TStationInput &in, const TLayeredStationRun &run) {
  TStationResult row = StationRowOf(in, run.Intake);
  if (run.Intake.Failure != TStationFailure::None) return row;
  const TLayeredResult &fit = run.Result;
  row.PointsUsed = static_cast<std::int32_t>(run.Data.Size());
  row.Steps = static_cast<std::int32_t>(fit.Iterations);
  row.FirstRms = fit.Tried.empty() ? fit.Misfit.Rms : fit.Tried.front().Rms;
  row.FinalRms = fit.Misfit.Rms;
  double top = 0.0;
  for (std::size_t k = 0; k < fit.Model.Rho.size(); ++k) {
    row.Layers.push_back({top, fit.Model.Rho[k]});
    if (k < fit.Model.Thickness.size()) top += fit.Model.Thickness[k];
  }
  row.Estimates = fit.Layers;
  row.DeepestSeenM = BostickDepthRange(run.Data.Period, run.Data.RhoApp).Deepest;
  // The section fades the column below it and the table's doi_m gives it,
  // the number layers --json writes for the same file.
  row.DoiM = DoiLayered(fit, run.Data);
  return row;
}

}  // namespace orvika
