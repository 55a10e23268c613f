#include "core/batch/layeredstation.h"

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

}  // namespace orvika
