// One station's model ensemble, read and installed as the station pipeline
// installs it for an inversion, for `orvika-cli survey --method ensemble`.
#pragma once
#include <atomic>
#include <optional>
#include "core/batch/stationinversion.h"
#include "core/method/ensemble.h"

namespace orvika {

// The station's row of the survey: refused with the reason when the file or
// the ensemble refuses it, else one layer per depth cell of the ensemble's
// grid (the first from the surface, each other from its cell's upper edge)
// with the median resistivity and, in LowOhmM/HighOhmM, P5 and P95. Steps
// holds the iterations per chain; FirstRms and FinalRms the chains' mean
// misfit at the first and the last point of their traces. Nothing when
// cancel stopped it.
std::optional<TStationResult> EnsembleSurveyStation(const TStationInput &in, const TStationSettings &settings,
                                                    const TEnsembleOptions &options, const std::atomic<bool> &cancel);

// The rows of a finished ensemble, as above.
void SetEnsembleLayers(const TEnsembleResult &ensemble, TStationResult &row);

}  // namespace orvika
