// Conventions: docs/methods/forward-engines.md
// One station of a survey as every front end runs it (orvika-cli survey and
// the Python module's survey): the teaching inversion through the station
// pipeline, the smooth model or the model ensemble, and with the bound the
// model beside the best possible fit.
#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>
#include "core/batch/layeredstation.h"
#include "core/batch/occamstation.h"
#include "core/batch/stationensemble.h"
#include "core/batch/stationinversion.h"
#include "core/batch/survey.h"
#include "core/method/occam.h"

namespace orvika {

enum class TSurveyMethodKind { Teaching, Occam, Ensemble, Layers };

// A station file at least this large waits for any other such station to
// end before it is read.
inline constexpr std::uintmax_t LargeStationFileBytes = std::uintmax_t{16} << 20;

// orvika-cli's ceiling of included points for a station of this method.
std::int32_t SurveyPointCeiling(TSurveyMethodKind kind);

// "teaching", "occam", "ensemble", "layers"; nothing for any other name.
std::optional<TSurveyMethodKind> SurveyMethodFromName(std::string_view name);
const char *SurveyMethodName(TSurveyMethodKind kind);

struct TSurveyMethod {
  TSurveyMethodKind Kind = TSurveyMethodKind::Teaching;
  TOccamSettings OccamSettings;
  // Each station's chains run one after another: the stations run side by side.
  TEnsembleOptions EnsembleOptions;
  TLayeredSettings LayeredSettings;
  bool Bound = false;     // each done station's model beside the best possible fit (not an ensemble's)
};

// The station's row: refused with its reason in the front end's words, or
// done with its model; nothing when cancel stopped the teaching inversion
// between steps or the ensemble's chains (the smooth model is one run, too
// short to stop halfway) or the layered fit. An ensemble's row is
// EnsembleStationResultOf's, a layered model's LayeredStationResultOf's.
// The bound measures every model in the one misfit of rho_a and phase with
// the default floors, whatever floors the smooth model fitted with, so
// that the columns compare across methods.
std::optional<TStationResult> SurveyStation(const TStationInput &in, const TStationSettings &settings,
                                            const TSurveyMethod &method, const TStationWords &words,
                                            const std::atomic<bool> &cancel);

}  // namespace orvika
