// Conventions: docs/methods/layered-model.md
// One sounding's layered model from the command line (and the Python
// module): the stations' intake (read, install with the error limit, point
// choices), then the layered fit of the included points with its limits.
#pragma once
#include <atomic>
#include <string>
#include "core/batch/stationinversion.h"
#include "core/batch/survey.h"
#include "core/method/layered.h"
#include "core/method/mtdata.h"

namespace orvika {

struct TLayeredStationRun {
  TStationRun Intake;  // Failure and Refusal also for the fit's refusals
  TMtData Data;        // the included points fitted
  TLayeredResult Result;
};

// A run stopped through cancel has Intake.Cancelled and no model.
TLayeredStationRun LayeredStationSource(TSoundingSource source, const std::string &path,
                                        const TStationSettings &intake, const TLayeredSettings &settings,
                                        TWorkspace &ws, const std::atomic<bool> *cancel = nullptr);
TLayeredStationRun LayeredStationFile(const std::string &path, const TStationSettings &intake,
                                      const TLayeredSettings &settings, TWorkspace &ws,
                                      const std::atomic<bool> *cancel = nullptr);

// A survey's row for the station: refused with the intake's or the fit's
// reason, else one layer per layer of the model (tops from the summed
// thicknesses) with its estimate in Estimates; Steps holds the final fit's
// iterations, FirstRms the RMS of the first number of layers tried (the
// best half-space with auto, the model itself with a given number) and
// FinalRms the model's.
TStationResult LayeredStationResultOf(const TStationInput &in, const TLayeredStationRun &run);

}  // namespace orvika
