#include "core/method/doi.h"

#include <algorithm>
#include <cmath>

#include "core/method/ensemble.h"
#include "core/method/layered.h"
#include "core/method/penetration.h"

namespace orvika {

double DoiReferenceWeight(const TOccamMesh &mesh, TRoughnessOrder order) {
  // Interfaces 1.. are log-spaced: any two neighbours give the step.
  if (mesh.Layers() < 3) return 0.0;
  const double step = std::log10(mesh.TopDepth[2] / mesh.TopDepth[1]);
  return std::pow(step / DoiReferenceReachDecades, 2.0 * static_cast<double>(order));
}

double DoiFromIndex(const std::vector<double> &index, const TOccamMesh &mesh, double cutoff) {
  if (index.empty() || index.size() != mesh.Layers()) return NAN;
  std::size_t k = index.size();
  // By magnitude: a model pushed away from its reference (R < 0, seen on
  // a long-period station the smooth model cannot fit) depends on the
  // reference as much as one pulled towards it.
  while (k > 0 && std::abs(index[k - 1]) > cutoff) --k;
  // Layers k.. exceed the cutoff; none does: the data see the whole mesh.
  if (k == index.size()) return mesh.TopDepth.back();
  return mesh.TopDepth[k];
}

TSmoothDoi DoiSmoothModel(const TMtData &data, const TOccamSettings &settings, const TOccamResult &result,
                          const std::atomic<bool> *cancel) {
  TSmoothDoi doi;
  const bool fitted = result.Outcome == TOccamOutcome::TargetMet || result.Outcome == TOccamOutcome::TargetNotMet;
  if (!fitted || data.Size() == 0) {
    doi.Refusal = Refuse("no fitted smooth model");
    return doi;
  }
  double level = 0.0;
  for (double rho : data.RhoApp) level += std::log10(rho);
  level /= static_cast<double>(data.Size());
  const double shift = std::log10(DoiReferenceFactor);
  TOccamSettings s = settings;
  s.Use = result.Used;
  s.Reference.Weight = DoiReferenceWeight(result.Mesh, settings.Order);
  std::vector<double> logRho[2];
  const double reference[2] = {level + shift, level - shift};
  for (int run = 0; run < 2; ++run) {
    s.Reference.LogRho = reference[run];
    const TOccamResult r = RunOccam(data, s, cancel);
    if (r.Outcome == TOccamOutcome::Cancelled) {
      doi.Cancelled = true;
      return doi;
    }
    if (r.Refusal) {
      doi.Refusal = r.Refusal;
      return doi;
    }
    for (double rho : r.Resistivity) logRho[run].push_back(std::log10(rho));
  }
  doi.Index.resize(logRho[0].size());
  double largest = 0.0;
  for (std::size_t k = 0; k < doi.Index.size(); ++k) {
    doi.Index[k] = (logRho[0][k] - logRho[1][k]) / (reference[0] - reference[1]);
    largest = std::max(largest, std::abs(doi.Index[k]));
  }
  if (largest > 0.0)
    for (double &v : doi.Index) v /= largest;
  doi.DepthM = DoiFromIndex(doi.Index, result.Mesh);
  return doi;
}

double DoiLayered(const TLayeredResult &result, const TMtData &data) {
  if (result.Refusal || result.Cancelled || result.Layers.empty()) return NAN;
  const std::size_t n = result.Layers.size();
  double depth = 0.0;
  std::size_t k = 0;
  for (; k + 1 < n && result.Layers[k].Resolved != TLayerResolution::Poorly; ++k) depth += result.Layers[k].Thickness;
  if (k + 1 == n && result.Layers[k].Resolved != TLayerResolution::Poorly)
    depth = std::max(depth, PenetrationDepthM(data));
  return depth;
}

double DoiEnsemble(const TEnsembleResult &result) {
  const std::size_t cells = result.DepthM.size();
  if (result.Samples <= 0 || cells == 0 || result.P5.size() != cells || result.P95.size() != cells) return NAN;
  const double prior = 0.9 * (result.Prior.LogRhoMax - result.Prior.LogRhoMin);
  std::size_t k = cells;
  while (k > 0 && result.P95[k - 1] - result.P5[k - 1] >= DoiPriorWidthShare * prior) --k;
  return k == cells ? std::pow(10.0, result.Prior.LogDepthMax) : result.DepthM[k];
}

double DoiTeaching(const TMtData &data) { return PenetrationDepthM(data); }

}  // namespace orvika
