// orvika.ensemble: the reversible-jump model ensemble of a sounding's
// included points, its statistics as numpy arrays.
#include "python/bindings.h"

#include <cmath>
#include <optional>

#include "core/formats/soundingfile.h"
#include "core/method/ensemble.h"
#include "core/method/mtdata.h"

namespace orvika::python {

namespace {

template <typename T>
py::array_t<T> Grid(const std::vector<T> &v, py::ssize_t rows, py::ssize_t cols) {
  py::array_t<T> a({rows, cols});
  std::copy(v.begin(), v.end(), a.mutable_data());
  return a;
}

py::dict ResultDict(const TEnsembleResult &r, const TEnsembleOptions &o) {
  py::dict d;
  d["samples"] = r.Samples;
  d["data_count"] = r.DataCount;
  d["points_without_phase"] = r.PointsWithoutPhase;
  d["prior"] = py::dict(py::arg("log_rho_min") = r.Prior.LogRhoMin, py::arg("log_rho_max") = r.Prior.LogRhoMax,
                        py::arg("log_depth_min") = r.Prior.LogDepthMin,
                        py::arg("log_depth_max") = r.Prior.LogDepthMax);
  d["depth_m"] = ToNumpy(r.DepthM);
  d["p5"] = ToNumpy(r.P5);
  d["p50"] = ToNumpy(r.P50);
  d["p95"] = ToNumpy(r.P95);
  d["mean"] = ToNumpy(r.Mean);
  d["rho_bin_edges"] = ToNumpy(r.RhoBinEdges);
  const auto cells = static_cast<py::ssize_t>(r.DepthM.size());
  d["histogram"] = Grid(r.Histogram, cells, cells ? static_cast<py::ssize_t>(r.Histogram.size()) / cells : 0);
  d["interface_histogram"] = Grid(r.InterfaceHistogram, 1, static_cast<py::ssize_t>(r.InterfaceHistogram.size()))
                                 .reshape({static_cast<py::ssize_t>(r.InterfaceHistogram.size())});
  d["layer_count_histogram"] = Grid(r.LayerCountHistogram, 1, o.MaxLayers).reshape({o.MaxLayers});
  py::list chains;
  for (const auto &c : r.Chains) {
    py::dict acceptance;
    for (int m = 0; m < EnsembleMoveCount; ++m) {
      const auto move = static_cast<TEnsembleMove>(m);
      acceptance[EnsembleMoveName(move)] = c.AcceptanceRate(move);
    }
    chains.append(py::dict(py::arg("acceptance") = acceptance, py::arg("misfit_trace") = ToNumpy(c.MisfitTrace)));
  }
  d["chains"] = chains;
  return d;
}

}  // namespace

// The sounding's points whose error lies below maxError, with the phases
// they hold, run through the chains.
py::dict Ensemble(const TArray &period, const TArray &rho, const TArray &error, const TArray &phase,
                  const TArray &phaseError, double maxError, const py::dict &k) {
  if (!(maxError > 0.0) || !std::isfinite(maxError)) throw py::value_error("max_error: give a positive number");
  TEnsembleOptions o;
  o.Iterations = k["iterations"].cast<std::int64_t>();
  o.BurnIn = k["burn_in"].is_none() ? -1 : k["burn_in"].cast<std::int64_t>();
  o.Thin = k["thin"].cast<std::int64_t>();
  o.Chains = k["chains"].cast<int>();
  o.Jobs = k["jobs"].is_none() ? 0 : k["jobs"].cast<int>();
  o.Seed = k["seed"].cast<std::uint64_t>();
  o.MaxLayers = k["max_layers"].cast<int>();
  o.Use = DataUseOf(k["use"].cast<std::string>());
  o.Floors.Rho = k["error_floor"].cast<double>();
  if (!k["phase_floor"].is_none()) o.Floors.Phase = k["phase_floor"].cast<double>();
  const TSoundingData data = SoundingData(period, rho, error, phase, phaseError);
  TEnsembleResult result;
  {
    py::gil_scoped_release release;
    TWorkspace ws;
    InstallSounding(ws, data, maxError);
    result = RunEnsemble(IncludedMtData(ws), o);
  }
  if (!result.Ok) throw py::value_error(result.Reason);
  return ResultDict(result, o);
}

}  // namespace orvika::python
