// Conventions: docs/methods/smooth-model.md
// One sounding's smooth model from the command line: the stations' intake
// (read, install with the error limit, point choices), then the smooth
// model of the included points, phases with them where the file has them.
// `orvika-cli occam` and `survey --method occam` run through here.
#pragma once
#include <string>
#include "core/batch/stationinversion.h"
#include "core/method/doi.h"
#include "core/method/mtdata.h"
#include "core/method/occam.h"
#include "core/method/resolution.h"

namespace orvika {

struct TOccamStationRun {
  TStationRun Intake;  // Failure and Refusal also for the fit's refusals
  TMtData Data;        // the included points fitted
  TOccamResult Result;
  // Of a fitted model: the resolution at the solution and the depth of
  // investigation from the two reference runs (docs/methods/doi.md).
  TSmoothResolution Resolution;
  TSmoothDoi Doi;
};

// A run stopped through cancel has Intake.Cancelled and no model.
TOccamStationRun OccamStationSource(TSoundingSource source, const std::string &path, const TStationSettings &intake,
                                    const TOccamSettings &settings, TWorkspace &ws,
                                    const std::atomic<bool> *cancel = nullptr);
// The sounding already in ws (the example): the settings' point choices on
// its include flags as they stand, then the smooth model.
TOccamStationRun OccamLoadedStation(TWorkspace &ws, const TStationSettings &intake, const TOccamSettings &settings,
                                    const std::atomic<bool> *cancel = nullptr);
TOccamStationRun OccamStationFile(const std::string &path, const TStationSettings &intake,
                                  const TOccamSettings &settings, TWorkspace &ws,
                                  const std::atomic<bool> *cancel = nullptr);

// A survey's row for the station: the smooth model's layers, its first
// (the starting half-space's) and final RMS, its iterations as steps and
// its depth of investigation.
TStationResult OccamStationResultOf(const TStationInput &in, const TOccamStationRun &run);

}  // namespace orvika
