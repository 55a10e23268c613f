#include "core/formats/ensembleexport.h"
#include "core/method/doi.h"

#include <cmath>
#include "core/formats/export.h"
#include "core/formats/exportjson.h"
#include "core/formats/jsonwriter.h"

namespace orvika {

namespace {

std::string SettingsJson(const TEnsembleResult &r, const TEnsembleRun &run) {
  const TEnsembleOptions &o = run.Options;
  std::string text = "  \"settings\": {\"seed\": " + std::to_string(o.Seed) + ", \"chains\": " + std::to_string(o.Chains) +
                     ", \"iterations\": " + std::to_string(o.Iterations) +
                     ", \"until_converged\": " + (o.UntilConverged ? "true" : "false") +
                     ", \"budget\": " + std::to_string(o.Budget) +
                     ", \"temperatures\": " + JsonArray(EnsembleTemperatures(o)) + ", \"burn_in\": " + std::to_string(r.BurnIn) +
                     ", \"thin\": " + std::to_string(r.Thin) + ", \"max_layers\": " + std::to_string(o.MaxLayers) +
                     ", \"data_use\": " + JsonString(DataUseName(o.Use)) +
                     ", \"rho_error_floor\": " + JsonNumberOrNull(o.Floors.Rho) +
                     ", \"phase_error_floor_degrees\": " + JsonNumberOrNull(o.Floors.PhaseDegrees()) + ",\n";
  text += "    \"prior\": {\"log10_rho_min\": " + JsonNumberOrNull(r.Prior.LogRhoMin) +
          ", \"log10_rho_max\": " + JsonNumberOrNull(r.Prior.LogRhoMax) +
          ", \"log10_depth_min_m\": " + JsonNumberOrNull(r.Prior.LogDepthMin) +
          ", \"log10_depth_max_m\": " + JsonNumberOrNull(r.Prior.LogDepthMax) + "}},\n";
  return text;
}

std::string DiagnosticJson(const TConvergence &d) {
  return "{\"rhat\": " + JsonNumberOrNull(d.Rhat) + ", \"ess_bulk\": " + JsonNumberOrNull(d.EssBulk) +
         ", \"ess_tail\": " + JsonNumberOrNull(d.EssTail) + "}";
}

std::string ConvergenceJson(const TEnsembleResult &r) {
  const TEnsembleConvergence &c = r.Convergence;
  std::vector<double> rhat, bulk, tail;
  for (const TConvergence &d : c.Cells) {
    rhat.push_back(d.Rhat);
    bulk.push_back(d.EssBulk);
    tail.push_back(d.EssTail);
  }
  std::string text = "  \"iterations_run\": " + std::to_string(r.Iterations) + ", \"rounds\": " + std::to_string(r.Rounds) +
                     ", \"converged\": " + (c.Converged ? "true" : "false") + ", \"rhat_max\": " + JsonNumberOrNull(c.RhatMax) +
                     ", \"ess_bulk_min\": " + JsonNumberOrNull(c.EssBulkMin) + ", \"ess_tail_min\": " + JsonNumberOrNull(c.EssTailMin) +
                     ",\n";
  text += "  \"rhat\": " + JsonArray(rhat) + ",\n";
  text += "  \"ess_bulk\": " + JsonArray(bulk) + ",\n";
  text += "  \"ess_tail\": " + JsonArray(tail) + ",\n";
  text += "  \"diagnostics\": {\"layer_count\": " + DiagnosticJson(c.LayerCount) + ", \"misfit\": " +
          DiagnosticJson(c.Misfit) + "},\n";
  return text;
}

std::string ChainsJson(const TEnsembleResult &r) {
  std::string text = "  \"chains\": [";
  for (std::size_t c = 0; c < r.Chains.size(); ++c) {
    const TChainStats &chain = r.Chains[c];
    text += c > 0 ? ",\n    {" : "\n    {";
    text += "\"acceptance\": {";
    for (int m = 0; m < EnsembleMoveCount; ++m) {
      const auto move = static_cast<TEnsembleMove>(m);
      if (m > 0) text += ", ";
      text += JsonString(EnsembleMoveName(move)) + ": " + JsonNumberOrNull(chain.AcceptanceRate(move));
    }
    std::vector<double> swaps;
    for (std::size_t j = 0; j < chain.SwapsProposed.size(); ++j) swaps.push_back(chain.SwapAcceptanceRate(j));
    // Per neighbour pair of the ladder, the coldest first (empty untempered).
    text += "}, \"swap_acceptance\": " + JsonArray(swaps);
    text += ", \"misfit_trace\": " + JsonArray(chain.MisfitTrace) + "}";
  }
  return text + "\n  ]\n";
}

}  // namespace

std::string EnsembleJson(const TEnsembleResult &r, const TEnsembleRun &run) {
  std::string text = "{\n  \"source\": " + JsonString(run.Source) + ",\n  \"static_shift\": " +
                     JsonNumberOrNull(run.StaticShift) + ",\n";
  text += SettingsJson(r, run);
  text += "  \"data_count\": " + std::to_string(r.DataCount) +
          ", \"points_without_phase\": " + std::to_string(r.PointsWithoutPhase) +
          ", \"samples\": " + std::to_string(r.Samples) + ", \"cancelled\": " + (r.Cancelled ? "true" : "false") + ",\n";
  text += "  \"depth_m\": " + JsonArray(r.DepthM) + ",\n";
  text += "  \"p5\": " + JsonArray(r.P5) + ",\n";
  text += "  \"p50\": " + JsonArray(r.P50) + ",\n";
  text += "  \"p95\": " + JsonArray(r.P95) + ",\n";
  text += "  \"mean\": " + JsonArray(r.Mean) + ",\n";
  text += "  \"interface_probability\": " + JsonArray(InterfaceProbability(r)) + ",\n";
  text += "  \"doi_m\": " + JsonNumberOrNull(DoiEnsemble(r)) + ",\n";
  text += ConvergenceJson(r);
  text += "  \"histograms\": {\n    \"log10_rho_bin_edges\": " + JsonArray(r.RhoBinEdges) + ",\n";
  text += "    \"log10_rho_histogram\": [";
  const std::size_t bins = r.RhoBinEdges.empty() ? 0 : r.RhoBinEdges.size() - 1;
  for (std::size_t c = 0; c < r.DepthM.size(); ++c) {
    const auto first = r.Histogram.begin() + static_cast<std::ptrdiff_t>(c * bins);
    text += (c > 0 ? ",\n      " : "\n      ") + JsonArray(std::vector<std::int64_t>(first, first + static_cast<std::ptrdiff_t>(bins)));
  }
  text += "],\n    \"interface_depth\": " + JsonArray(r.InterfaceHistogram) + ",\n";
  text += "    \"layer_count\": " + JsonArray(r.LayerCountHistogram) + "\n  },\n";
  return text + ChainsJson(r) + "}\n";
}

std::string EnsembleCsv(const TEnsembleResult &r) {
  const auto cell = [](double v) { return std::isfinite(v) ? ExactNumber(v) : std::string(); };
  const std::vector<double> interfaces = InterfaceProbability(r);
  std::string csv = "depth_m,p5,p50,p95,mean,interface_probability\n";
  // One index runs through all the columns, so the percentiles, the mean and the interface
  // histogram must be at least as long as DepthM.
  for (std::size_t c = 0; c < r.DepthM.size(); ++c)
    csv += cell(r.DepthM[c]) + "," + cell(r.P5[c]) + "," + cell(r.P50[c]) + "," + cell(r.P95[c]) + "," + cell(r.Mean[c]) +
           "," + cell(interfaces[c]) + "\n";
  return csv;
}

}  // namespace orvika

namespace orvika {

std::string EnsembleSamplesCsv(const TEnsembleResult &r) {
  std::string csv = "chain,draw,layers,layer,top_m,log10_rho_ohm_m,rms\n";
  for (std::size_t c = 0; c < r.Kept.size(); ++c) {
    const TEnsembleSamples &k = r.Kept[c];
    std::size_t depthAt = 0, rhoAt = 0;
    for (std::size_t d = 0; d < k.Layers.size(); ++d) {
      const auto layers = static_cast<std::size_t>(k.Layers[d]);
      const std::string head = std::to_string(c) + "," + std::to_string(d) + "," + std::to_string(layers) + ",";
      std::string rms(1, ',');
      rms.append(ExactNumber(k.Rms[d])).push_back('\n');
      for (std::size_t l = 0; l < layers; ++l) {
        csv += head;
        csv += std::to_string(l + 1);
        csv += ",";
        csv += l == 0 ? std::string("0") : ExactNumber(std::pow(10.0, k.LogDepth[depthAt + l - 1]));
        csv += ",";
        csv += ExactNumber(k.LogRho[rhoAt + l]);
        csv += rms;
      }
      depthAt += layers - 1;
      rhoAt += layers;
    }
  }
  return csv;
}

}  // namespace orvika
