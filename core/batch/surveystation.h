// One station of a survey as every front end runs it (orvika-cli survey and
// the Python module's survey): the teaching inversion through the station
// pipeline or the smooth model, and with the bound the model beside the
// best possible fit.
#pragma once
#include <atomic>
#include <optional>
#include "core/batch/occamstation.h"
#include "core/batch/stationinversion.h"
#include "core/batch/survey.h"
#include "core/method/occam.h"

namespace orvika {

struct TSurveyMethod {
  bool Occam = false;     // the smooth model of every station, else the teaching inversion
  TOccamSettings OccamSettings;
  bool Bound = false;     // each done station's model beside the best possible fit
};

// The station's row: refused with its reason in the front end's words, or
// done with its model; nothing when cancel stopped the teaching inversion
// between steps (the smooth model is one run, too short to stop halfway).
// The bound measures every model in the one misfit of rho_a and phase with
// the default floors, whatever floors the smooth model fitted with, so
// that the columns compare across methods.
std::optional<TStationResult> SurveyStation(const TStationInput &in, const TStationSettings &settings,
                                            const TSurveyMethod &method, const TStationWords &words,
                                            const std::atomic<bool> &cancel);

}  // namespace orvika
