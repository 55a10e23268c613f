// orvika.ensemble: the reversible-jump model ensemble of a sounding's
// included points, as orvika-cli ensemble --json gives it.
#include "python/bindings.h"

#include <algorithm>
#include <cmath>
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
  // iterations named alone ask for one run of that length, as orvika-cli's.
  const auto given = [&](const char *key) { return k.contains(key) && !k[key].is_none(); };
  if (given("iterations")) {
    o.Iterations = WholeKeyword(k, "iterations", 1, iterations);
    o.UntilConverged = false;
  }
  if (given("budget")) {
    o.Budget = WholeKeyword(k, "budget", 1, iterations);
    o.UntilConverged = true;
  }
  if (given("until_converged") && k["until_converged"].cast<bool>()) o.UntilConverged = true;
  o.Chains = static_cast<int>(WholeKeyword(k, "chains", 1, MaxEnsembleChains));
  if (!k["jobs"].is_none()) o.Jobs = static_cast<int>(WholeKeyword(k, "jobs", 1, MaxEnsembleJobs));
  o.MaxLayers = static_cast<int>(WholeKeyword(k, "max_layers", 1, MaxEnsembleLayers));
  if (!k["burn_in"].is_none()) o.BurnIn = WholeKeyword(k, "burn_in", 0, iterations - 1);
  o.Thin = WholeKeyword(k, "thin", 1, iterations);
  o.Seed = SeedOf(k["seed"]);
  if (given("temperatures")) o.Temperatures = static_cast<int>(WholeKeyword(k, "temperatures", 1, MaxEnsembleTemperatures));
  if (given("max_temperature")) o.MaxTemperature = PositiveKeyword(k, "max_temperature", MaxEnsembleTemperature);
  if (const TRefusal refusal = EnsembleOptionsRefusal(o)) throw py::value_error(refusal.Reason);
  return o;
}

namespace {

// (chain, draw[, cell]) arrays of the kept models, NaN past a chain's last
// model (the chains of a stopped run may hold different counts).
py::dict SamplesOf(const TEnsembleResult &r) {
  const std::vector<TChainDraws> cells = EnsembleCellDraws(r);
  const auto chains = static_cast<py::ssize_t>(r.Kept.size());
  py::ssize_t draws = 0;
  for (const TEnsembleSamples &k : r.Kept) draws = std::max(draws, static_cast<py::ssize_t>(k.Layers.size()));
  const auto ncell = static_cast<py::ssize_t>(cells.size());
  py::array_t<double> rho({chains, draws, ncell}), layers({chains, draws}), rms({chains, draws});
  auto pr = rho.mutable_unchecked<3>();
  auto pl = layers.mutable_unchecked<2>();
  auto pm = rms.mutable_unchecked<2>();
  for (py::ssize_t c = 0; c < chains; ++c) {
    const TEnsembleSamples &k = r.Kept[static_cast<std::size_t>(c)];
    for (py::ssize_t d = 0; d < draws; ++d) {
      const bool held = d < static_cast<py::ssize_t>(k.Layers.size());
      pl(c, d) = held ? k.Layers[static_cast<std::size_t>(d)] : NAN;
      pm(c, d) = held ? k.Rms[static_cast<std::size_t>(d)] : NAN;
      for (py::ssize_t j = 0; j < ncell; ++j)
        pr(c, d, j) = held ? cells[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)][static_cast<std::size_t>(d)] : NAN;
    }
  }
  py::dict out;
  out["log10_rho"] = rho;
  out["n_layers"] = layers;
  out["misfit"] = rms;
  return out;
}

}  // namespace

py::tuple Ensemble(const TArray &period, const TArray &rho, const TArray &error, const TArray &phase,
                   const TArray &phaseError, const std::string &source, const py::dict &intake,
                   const py::dict &settings) {
  const TStationSettings s = StationSettings(intake);
  const TEnsembleOptions options = EnsembleOptionsOf(settings);
  TSoundingSource src = ArraySource(period, rho, error, phase, phaseError, s.Tf.StaticShift);
  TWorkspace ws;
  TEnsembleStationRun run;
  std::string json;
  RunInterruptible([&](const std::atomic<bool> &cancel) {
    run = EnsembleStationSource(std::move(src), source, s, options, ws, &cancel);
    if (run.Intake.Failure == TStationFailure::None) json = EnsembleJson(run.Result, {source, options, s.Tf.StaticShift});
  });
  if (run.Intake.Failure != TStationFailure::None) throw py::value_error(FailureText(run.Intake));
  return py::make_tuple(json, SamplesOf(run.Result));
}

}  // namespace orvika::python
