// orvika.ensemble: the reversible-jump model ensemble of a sounding's
// included points, as orvika-cli ensemble --json gives it.
#include "python/bindings.h"

#include <optional>

#include "core/batch/stationensemble.h"
#include "core/formats/ensembleexport.h"
#include "core/method/ensemble.h"

namespace orvika::python {

namespace {

// The seed, any whole number a uint64 holds, as orvika-cli's --seed.
std::uint64_t SeedOf(const py::handle v) {
  if (!py::isinstance<py::bool_>(v) && PyIndex_Check(v.ptr())) {
    try {
      return v.cast<std::uint64_t>();
    } catch (const py::cast_error &) {
    }
  }
  throw py::value_error("seed: give a whole number from 0 to 18446744073709551615");
}

}  // namespace

TEnsembleOptions EnsembleOptionsOf(const py::dict &k) {
  // Checked in orvika-cli's order, with its ranges.
  const auto iterations = static_cast<std::int32_t>(MaxEnsembleIterations);
  TEnsembleOptions o;
  o.Iterations = WholeKeyword(k, "iterations", 1, iterations);
  o.Chains = static_cast<int>(WholeKeyword(k, "chains", 1, MaxEnsembleChains));
  if (!k["jobs"].is_none()) o.Jobs = static_cast<int>(WholeKeyword(k, "jobs", 1, MaxEnsembleJobs));
  o.MaxLayers = static_cast<int>(WholeKeyword(k, "max_layers", 1, MaxEnsembleLayers));
  if (!k["burn_in"].is_none()) o.BurnIn = WholeKeyword(k, "burn_in", 0, iterations - 1);
  o.Thin = WholeKeyword(k, "thin", 1, iterations);
  o.Seed = SeedOf(k["seed"]);
  if (const TRefusal refusal = EnsembleOptionsRefusal(o)) throw py::value_error(refusal.Reason);
  return o;
}

std::string Ensemble(const TArray &period, const TArray &rho, const TArray &error, const TArray &phase,
                     const TArray &phaseError, const std::string &source, const py::dict &intake,
                     const py::dict &settings) {
  const TStationSettings s = StationSettings(intake);
  const TEnsembleOptions options = EnsembleOptionsOf(settings);
  TSoundingSource src = ArraySource(period, rho, error, phase, phaseError);
  TWorkspace ws;
  TEnsembleStationRun run;
  std::string json;
  RunInterruptible([&](const std::atomic<bool> &cancel) {
    run = EnsembleStationSource(std::move(src), source, s, options, ws, &cancel);
    if (run.Intake.Failure == TStationFailure::None) json = EnsembleJson(run.Result, {source, options});
  });
  if (run.Intake.Failure != TStationFailure::None) throw py::value_error(FailureText(run.Intake));
  return json;
}

}  // namespace orvika::python
