// Conventions: docs/methods/layered-model.md
// The layered model's parts (layered.h is the call): the problem of N
// layers in log10 parameters with its analytic Jacobian, the damped
// Levenberg-Marquardt minimisation on an affine set of them (every free
// parameter, or those that keep one combination at a value), and the
// uncertainty at the solution with the equivalence searches.
#pragma once
#include <atomic>
#include <cstddef>
#include <vector>

#include <Eigen/Dense>

#include "core/method/layered.h"
#include "core/method/mtdata.h"
#include "core/method/mtforward_fast.h"
#include "core/method/response.h"

namespace orvika::layered {

// Parameters p: log10 rho_0 .. rho_{N-1}, then log10 h_0 .. h_{N-2}.
class TProblem {
 public:
  TProblem(const std::vector<double> &periods, const std::vector<TDatum> &data, std::size_t layers,
           const std::atomic<bool> *cancel = nullptr);
  // Set from outside: every minimisation stops at its next iteration.
  bool Cancelled() const { return Cancel && Cancel->load(std::memory_order_relaxed); }
  std::size_t Layers() const { return LayerCount; }
  std::size_t Count() const { return 2 * LayerCount - 1; }
  double Lower(std::size_t j) const;
  double Upper(std::size_t j) const;
  Eigen::VectorXd Clamped(Eigen::VectorXd p) const;
  // Values held fixed in ohm.m or m, NaN for a free parameter: the model
  // takes them as given, not back from their logarithms, so a fixed 20
  // stays 20 to the bit.
  void HoldExact(std::vector<double> exact) { Exact = std::move(exact); }
  // Parameter j in ohm.m or m.
  double Natural(const Eigen::VectorXd &p, std::size_t j) const;

  TLayeredModel ModelOf(const Eigen::VectorXd &p) const;
  TResponse ResponseOf(const Eigen::VectorXd &p) const;
  TMisfit MisfitOf(const Eigen::VectorXd &p) const;
  // The normalised residuals (datum - response) / sigma, in data order.
  Eigen::VectorXd Residual(const Eigen::VectorXd &p) const;
  // d response / d p, each row divided by its datum's sigma: data x P.
  Eigen::MatrixXd Jacobian(const Eigen::VectorXd &p) const;

 private:
  const std::vector<double> *Periods;
  const std::vector<TDatum> *Data;
  std::size_t LayerCount;
  std::vector<double> Exact;
  const std::atomic<bool> *Cancel;
  mutable TFastForwardScratch Scratch;
  mutable TResponse Work;
};

struct TFit {
  Eigen::VectorXd P;
  double Chi2 = 0.0;
  std::size_t Iterations = 0;
};

// The columns of the identity of the free parameters: P x free.
Eigen::MatrixXd FreeBasis(const std::vector<bool> &free);

// Levenberg-Marquardt from p over p + basis w (basis P x m): the step
// w = V diag(s / (s^2 + lambda^2)) U^T r of the SVD J basis = U S V^T
// (taken through (J basis)^T (J basis) = V S^2 V^T),
// lambda a multiple of the largest singular value, cut by ten after a step
// that lowers chi^2 and raised tenfold after one that does not. A step
// moves no parameter more than a decade and is shortened to stay in the
// box. Stops when chi^2 no longer falls by a part in 1e6, or after
// maxIterations.
inline constexpr std::size_t MaxLmIterations = 200;
TFit Minimise(const TProblem &problem, const Eigen::VectorXd &p, const Eigen::MatrixXd &basis,
              std::size_t maxIterations = MaxLmIterations);

struct TUncertainty {
  std::vector<double> Covariance;
  std::vector<double> Correlation;
  std::vector<TLayerEstimate> Layers;
  double LimitRms = 0.0;
  std::vector<TLayeredModel> Equivalent;
};

// At the best fit p: the covariance (J^T J)^-1 of the free parameters, and
// with `limits` the equivalence searches of every layer's rho, h, S and T
// within (1 + margin) times its RMS.
TUncertainty Uncertainty(const TProblem &problem, const Eigen::VectorXd &p, const std::vector<bool> &free,
                         bool limits, double margin);

}  // namespace orvika::layered
