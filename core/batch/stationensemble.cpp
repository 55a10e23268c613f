/*
 * Reads and installs one station, runs the ensemble on its included points and writes the
 * percentiles into a survey row. The row is first built from the workspace, then its point count,
 * steps, layers and misfits are replaced by the ensemble's.
 */
#include "core/batch/stationensemble.h"

#include <cmath>
#include "core/method/mtdata.h"

namespace orvika {

namespace {

// The chains' mean misfit at one end of their traces.
double MeanTraceEnd(const TEnsembleResult &e, bool last) {
  double sum = 0.0;
  std::size_t n = 0;
  for (const TChainStats &c : e.Chains) {
    // A chain without a trace counts in neither the sum nor the divisor; with no traces at all the
    // mean is NaN.
    if (c.MisfitTrace.empty()) continue;
    sum += last ? c.MisfitTrace.back() : c.MisfitTrace.front();
    ++n;
  }
  return n ? sum / static_cast<double>(n) : NAN;
}

}  // namespace

void SetEnsembleLayers(const TEnsembleResult &e, TStationResult &row) {
  // The row may already hold layers taken from the workspace, and the three lists must stay
  // parallel.
  row.Layers.clear();
  row.LowOhmM.clear();
  row.HighOhmM.clear();
  const std::size_t cells = e.DepthM.size();
  const double width = cells ? (e.Prior.LogDepthMax - e.Prior.LogDepthMin) / static_cast<double>(cells) : 0.0;
  for (std::size_t c = 0; c < cells; ++c) {
    // Cells are equal in log10 depth: limits 0 and 4 with 8 cells give a width of 0.5, so cell 2
    // starts at 10 m. Cell 0 is drawn from the surface instead of its own upper edge.
    const double top = c == 0 ? 0.0 : std::pow(10.0, e.Prior.LogDepthMin + width * static_cast<double>(c));
    row.Layers.push_back({top, std::pow(10.0, e.P50[c])});
    row.LowOhmM.push_back(std::pow(10.0, e.P5[c]));
    row.HighOhmM.push_back(std::pow(10.0, e.P95[c]));
  }
  row.FirstRms = MeanTraceEnd(e, false);
  row.FinalRms = MeanTraceEnd(e, true);
}

std::optional<TStationResult> EnsembleSurveyStation(const TStationInput &in, const TStationSettings &settings,
                                                    const TEnsembleOptions &options, const std::atomic<bool> &cancel) {
  TWorkspace ws;
  const TStationRun run = PrepareStationSource(ReadSoundingSource(in.Path, settings.Edi), in.Path, settings, ws);
  TStationResult row = StationResultOf(in, run, ws);
  if (run.Failure != TStationFailure::None) return row;
  const TMtData data = IncludedMtData(ws);
  const TEnsembleResult e = RunEnsemble(data, options, &cancel);
  if (e.Cancelled) return std::nullopt;
  if (!e.Ok) {
    // RefusedStation builds a fresh row, so what the intake learned is copied over.
    TStationResult refused = RefusedStation(in, e.Reason);
    refused.Position = row.Position;
    refused.ExcludedByError = row.ExcludedByError;
    refused.ExcludedAutomatically = row.ExcludedAutomatically;
    return refused;
  }
  row.PointsUsed = static_cast<std::int32_t>(data.Size());
  row.Steps = static_cast<std::int32_t>(options.Iterations);
  SetEnsembleLayers(e, row);
  return row;
}

}  // namespace orvika
