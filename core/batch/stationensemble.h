// Conventions: docs/methods/ensemble.md
// One sounding's model ensemble from the command line: the stations' intake
// (read, install with the error limit, point choices), then the chains on
// the included points. `orvika-cli ensemble` and `survey --method ensemble`
// run through here.
#pragma once
#include <atomic>
#include <string>
#include "core/batch/stationinversion.h"
#include "core/method/ensemble.h"
#include "core/method/mtdata.h"

namespace orvika {

struct TEnsembleStationRun {
  TStationRun Intake;  // Failure and Refusal also for the ensemble's refusals
  TMtData Data;        // the included points sampled
  TEnsembleOptions Options;
  TEnsembleResult Result;
};

// cancel stops the chains between iterations (Result.Cancelled, with the
// models kept so far); progress and round as RunEnsemble's.
TEnsembleStationRun EnsembleStationSource(TSoundingSource source, const std::string &path,
                                          const TStationSettings &intake, const TEnsembleOptions &options,
                                          TWorkspace &ws, const std::atomic<bool> *cancel = nullptr,
                                          const TEnsembleProgress &progress = {},
                                          const TEnsembleRoundReport &round = {});

// The sounding already in ws (the example): the settings' point choices on
// its include flags as they stand, then the chains.
TEnsembleStationRun EnsembleLoadedStation(TWorkspace &ws, const TStationSettings &intake,
                                          const TEnsembleOptions &options, const std::atomic<bool> *cancel = nullptr,
                                          const TEnsembleProgress &progress = {},
                                          const TEnsembleRoundReport &round = {});

// A survey's row for the station: refused with the intake's or the
// ensemble's reason, else one layer per depth cell of the ensemble's grid
// (the first from the surface, each other from its cell's upper edge) with
// the median resistivity and, in LowOhmM/HighOhmM, P5 and P95. Steps holds
// the iterations per chain; FirstRms and FinalRms the chains' mean misfit
// at the first and the last point of their traces.
TStationResult EnsembleStationResultOf(const TStationInput &in, const TEnsembleStationRun &run);

}  // namespace orvika
