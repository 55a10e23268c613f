#include "core/formats/ensembleexport.h"

#include <cmath>
#include "core/formats/export.h"
#include "core/formats/exportjson.h"
#include "core/formats/jsonwriter.h"

namespace orvika {

namespace {

std::string SettingsJson(const TEnsembleResult &r, const TEnsembleRun &run) {
  const TEnsembleOptions &o = run.Options;
  const std::int64_t burnIn = EnsembleBurnIn(o);
  std::string text = "  \"settings\": {\"seed\": " + std::to_string(o.Seed) + ", \"chains\": " + std::to_string(o.Chains) +
                     ", \"iterations\": " + std::to_string(o.Iterations) + ", \"burn_in\": " + std::to_string(burnIn) +
                     ", \"thin\": " + std::to_string(o.Thin) + ", \"max_layers\": " + std::to_string(o.MaxLayers) +
                     ", \"data_use\": " + JsonString(DataUseName(o.Use)) +
                     ", \"rho_error_floor\": " + JsonNumberOrNull(o.Floors.Rho) +
                     ", \"phase_error_floor_degrees\": " + JsonNumberOrNull(o.Floors.PhaseDegrees()) + ",\n";
  text += "    \"prior\": {\"log10_rho_min\": " + JsonNumberOrNull(r.Prior.LogRhoMin) +
          ", \"log10_rho_max\": " + JsonNumberOrNull(r.Prior.LogRhoMax) +
          ", \"log10_depth_min_m\": " + JsonNumberOrNull(r.Prior.LogDepthMin) +
          ", \"log10_depth_max_m\": " + JsonNumberOrNull(r.Prior.LogDepthMax) + "}},\n";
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
    text += "}, \"misfit_trace\": " + JsonArray(chain.MisfitTrace) + "}";
  }
  return text + "\n  ]\n";
}

}  // namespace

std::string EnsembleJson(const TEnsembleResult &r, const TEnsembleRun &run) {
  std::string text = "{\n  \"source\": " + JsonString(run.Source) + ",\n";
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
  for (std::size_t c = 0; c < r.DepthM.size(); ++c)
    csv += cell(r.DepthM[c]) + "," + cell(r.P5[c]) + "," + cell(r.P50[c]) + "," + cell(r.P95[c]) + "," + cell(r.Mean[c]) +
           "," + cell(interfaces[c]) + "\n";
  return csv;
}

}  // namespace orvika
