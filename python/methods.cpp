// orvika.occam and orvika.dplus: the smooth model and the best possible fit
// of a sounding, as orvika-cli occam --json and dplus --json give them.
#include "python/bindings.h"

#include <optional>

#include "core/batch/occamstation.h"
#include "core/formats/exportjson.h"
#include "core/formats/occamexport.h"
#include "core/method/bound.h"
#include "core/method/dplus.h"
#include "core/method/mtdata.h"
#include "core/method/occam.h"

namespace orvika::python {

TOccamSettings OccamSettings(const py::dict &k) {
  TOccamSettings s;
  s.Layers = static_cast<std::int32_t>(WholeKeyword(k, "layers", MinOccamLayers, MaxOccamLayers));
  s.MaxIterations = static_cast<std::int32_t>(WholeKeyword(k, "max_iterations", 1, MaxOccamIterations));
  s.Target = PositiveKeyword(k, "target", MaxOccamTarget);
  s.Floors.Rho = PositiveKeyword(k, "rho_floor", MaxRhoFloor);
  if (!k["phase_floor"].is_none()) s.Floors.Phase = PositiveKeyword(k, "phase_floor", MaxPhaseFloor);
  s.Use = DataUseOf(k["use"].cast<std::string>());
  const auto roughness = k["roughness"].cast<std::string>();
  if (roughness != "first" && roughness != "second") throw py::value_error("roughness: give first or second");
  s.Order = roughness == "first" ? TRoughnessOrder::First : TRoughnessOrder::Second;
  return s;
}

std::string Occam(const TArray &period, const TArray &rho, const TArray &error, const TArray &phase,
                  const TArray &phaseError, const std::string &source, const py::dict &intake,
                  const py::dict &settings, bool withBound) {
  const TStationSettings s = StationSettings(intake);
  const TOccamSettings occam = OccamSettings(settings);
  TSoundingSource src = ArraySource(period, rho, error, phase, phaseError, s.Tf.StaticShift);
  TWorkspace ws;
  std::string json;
  TOccamStationRun run;
  RunInterruptible([&](const std::atomic<bool> &cancel) {
    run = OccamStationSource(std::move(src), source, s, occam, ws, &cancel);
    if (run.Intake.Failure == TStationFailure::None) {
      std::optional<TModelBound> bound;
      if (withBound) bound = CompareResponseWithBound(run.Data, run.Result.Response, occam.Floors);
      json = OccamJson(ws, {source, occam, &run.Data, &run.Result, bound ? &*bound : nullptr, s.Tf.StaticShift});
    }
  });
  if (run.Intake.Failure != TStationFailure::None) throw py::value_error(FailureText(run.Intake));
  return json;
}

std::string Dplus(const TArray &period, const TArray &rho, const TArray &error, const TArray &phase,
                  const TArray &phaseError, const std::string &source, const py::dict &intake) {
  const TStationSettings s = StationSettings(intake);
  // The arrays are read while the GIL is held; a refusal of theirs is a
  // ValueError raised here.
  TSoundingSource src = ArraySource(period, rho, error, phase, phaseError, s.Tf.StaticShift);
  TWorkspace ws;
  std::optional<std::string> refusal;
  std::string json;
  RunInterruptible([&](const std::atomic<bool> &cancel) {
    TStationRun run = LoadStationSource(std::move(src), source, s, ws);
    if (run.Failure != TStationFailure::None) {
      refusal = FailureText(run);
    } else {
      const TMtData data = IncludedMtData(ws);
      const TDplusResult fit = BestPossibleFit(data, {}, TDataUse::Both, {}, &cancel);
      if (!fit.Refusal) {
        json = DplusJson(source, data, fit, s.Tf.StaticShift);
      } else {
        // With the points left out and the keyword that takes them in, as orvika-cli says it.
        RefuseMethod(ws, s, fit.Refusal.Reason, run);
        refusal = FailureText(run);
      }
    }
  });
  if (refusal) throw py::value_error(*refusal);
  return json;
}

}  // namespace orvika::python
