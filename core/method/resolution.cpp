#include "core/method/resolution.h"

#include <cmath>

#include "core/method/sensitivity.h"

namespace orvika {

namespace {

// Eigenvalues of the penalty below this fraction of its largest are its null space.
constexpr double NullSpaceTolerance = 1e-10;

}  // namespace

Eigen::MatrixXd ResolutionMatrix(const Eigen::MatrixXd &a, const Eigen::MatrixXd &penalty, double mu) {
  const Eigen::MatrixXd g = a.transpose() * a;
  if (std::isinf(mu)) {
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(penalty);
    const Eigen::VectorXd &values = eigen.eigenvalues();  // ascending
    const double largest = values.size() ? values.cwiseAbs().maxCoeff() : 0.0;
    Eigen::Index nullity = 0;
    while (nullity < values.size() && std::abs(values(nullity)) <= NullSpaceTolerance * largest) ++nullity;
    if (nullity == 0) return Eigen::MatrixXd::Zero(g.rows(), g.cols());
    const Eigen::MatrixXd n = eigen.eigenvectors().leftCols(nullity);
    const Eigen::MatrixXd reduced = n.transpose() * g * n;
    return n * reduced.completeOrthogonalDecomposition().solve(n.transpose() * g);
  }
  const Eigen::MatrixXd system = g + mu * penalty;
  return system.completeOrthogonalDecomposition().solve(g);
}

std::vector<double> LayerLogCentres(const TOccamMesh &mesh) {
  const std::size_t n = mesh.Layers();
  std::vector<double> c(n, NAN);
  if (n < 3) return c;
  std::vector<double> logTop(n, NAN);
  for (std::size_t k = 1; k < n; ++k) logTop[k] = std::log10(mesh.TopDepth[k]);
  for (std::size_t k = 1; k + 1 < n; ++k) c[k] = 0.5 * (logTop[k] + logTop[k + 1]);
  c[0] = logTop[1] - 0.5 * (logTop[2] - logTop[1]);
  c[n - 1] = logTop[n - 1] + 0.5 * (logTop[n - 1] - logTop[n - 2]);
  return c;
}

TSmoothResolution ResolutionOf(const Eigen::MatrixXd &matrix, const Eigen::MatrixXd &a, const TOccamMesh &mesh) {
  TSmoothResolution r;
  r.Matrix = matrix;
  const std::vector<double> centre = LayerLogCentres(mesh);
  const Eigen::Index n = matrix.rows();
  for (Eigen::Index k = 0; k < n; ++k) {
    r.Diagonal.push_back(matrix(k, k));
    double moment = 0.0;
    double weight = 0.0;
    for (Eigen::Index j = 0; j < n; ++j) {
      const double d = centre[static_cast<std::size_t>(j)] - centre[static_cast<std::size_t>(k)];
      const double w = matrix(k, j) * matrix(k, j);
      moment += d * d * w;
      weight += w;
    }
    r.Spread.push_back(weight > 0.0 ? std::sqrt(moment / weight) : NAN);
    r.CumulativeSensitivity.push_back(a.rows() > 0 ? a.col(k).cwiseAbs().sum() : 0.0);
  }
  r.DegreesOfFreedom = matrix.trace();
  return r;
}

TSmoothResolution SmoothResolution(const TMtData &data, const TOccamSettings &s, const TOccamResult &result) {
  const bool fitted = result.Outcome == TOccamOutcome::TargetMet || result.Outcome == TOccamOutcome::TargetNotMet;
  if (!fitted || result.Resistivity.empty()) return {};
  const std::vector<TDatum> weighed = WeighData(data, result.Used, s.Floors);
  const TSensitivity j = ResponseSensitivity(data.Period, result.Resistivity, result.Mesh.Thickness);
  const Eigen::MatrixXd a = WeightedSensitivity(j, weighed);
  const auto layers = static_cast<Eigen::Index>(result.Resistivity.size());
  Eigen::MatrixXd penalty = RoughnessPenalty(layers, s.Order);
  if (s.Reference.On()) penalty += s.Reference.Weight * Eigen::MatrixXd::Identity(layers, layers);
  const double mu = result.KeptIteration == 0 ? INFINITY : result.Multiplier;
  return ResolutionOf(ResolutionMatrix(a, penalty, mu), a, result.Mesh);
}

}  // namespace orvika
