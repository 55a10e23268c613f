// Conventions: docs/methods/layered-model.md
// The layered model's parts (layered.h is the call): the problem of N
// layers in log10 parameters with its analytic Jacobian, the damped
// Levenberg-Marquardt minimisation on an affine set of them (every free
// parameter, or those that keep one combination at a value), and the
// uncertainty at the solution with the equivalence searches.
#pragma once
#include <algorithm>
#include <atomic>
#include <cmath>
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

inline constexpr double LmFirstDamping = 0.1;    // lambda / largest singular value at the start
inline constexpr double LmLeastDamping = 1e-12;  // below it the step is Gauss-Newton's
inline constexpr double LmMostDamping = 1e8;     // above it no step lowers chi^2: a minimum
inline constexpr double LmMaxStepDecades = 1.0;
inline constexpr double LmRelativeFall = 1e-6;

// The same minimisation of any problem with Count(), Lower(j), Upper(j),
// Residual(p), Jacobian(p) and Cancelled() (the joint fit with a TEM
// sounding, jointtem.h, is one). A Jacobian cut short by a stop request
// ends it.
template <class TAnyProblem>
TFit MinimiseProblem(const TAnyProblem &problem, const Eigen::VectorXd &start, const Eigen::MatrixXd &basis,
                     std::size_t maxIterations = MaxLmIterations) {
  using Eigen::Index;
  TFit fit{start, 0.0, 0};
  Eigen::VectorXd r = problem.Residual(start);
  fit.Chi2 = r.squaredNorm();
  if (basis.cols() == 0 || !std::isfinite(fit.Chi2)) return fit;
  // The largest fraction of the step that keeps p + step in the box.
  const auto inBox = [&problem](const Eigen::VectorXd &p, const Eigen::VectorXd &step) {
    double fraction = 1.0;
    for (std::size_t j = 0; j < problem.Count(); ++j) {
      const double s = step[static_cast<Index>(j)];
      if (s > 0.0) fraction = std::min(fraction, (problem.Upper(j) - p[static_cast<Index>(j)]) / s);
      if (s < 0.0) fraction = std::min(fraction, (problem.Lower(j) - p[static_cast<Index>(j)]) / s);
    }
    return std::max(fraction, 0.0);
  };
  double damping = LmFirstDamping;
  while (fit.Iterations < maxIterations && !problem.Cancelled()) {
    ++fit.Iterations;
    const Eigen::MatrixXd j = problem.Jacobian(fit.P) * basis;
    if (problem.Cancelled()) break;
    // The SVD J = U S V^T through the small normal matrix J^T J = V S^2 V^T:
    // the filtered step V diag(s / (s^2 + lambda^2)) U^T r is
    // V diag(1 / (s^2 + lambda^2)) V^T J^T r, at a fraction of the cost.
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(j.transpose() * j);
    const Eigen::VectorXd &s2 = eigen.eigenvalues();  // ascending
    const double largest2 = s2.size() ? s2[s2.size() - 1] : 0.0;
    if (!(largest2 > 0.0)) break;
    const Eigen::VectorXd projected = eigen.eigenvectors().transpose() * (j.transpose() * r);
    bool lowered = false;
    double fall = 0.0;
    while (damping <= LmMostDamping) {
      const double lambda2 = damping * damping * largest2;
      Eigen::VectorXd filtered(s2.size());
      for (Index i = 0; i < s2.size(); ++i) filtered[i] = projected[i] / (std::max(s2[i], 0.0) + lambda2);
      Eigen::VectorXd step = basis * (eigen.eigenvectors() * filtered);
      const double longest = step.cwiseAbs().maxCoeff();
      if (longest > LmMaxStepDecades) step *= LmMaxStepDecades / longest;
      step *= inBox(fit.P, step);
      const Eigen::VectorXd trial = fit.P + step;
      const Eigen::VectorXd trialR = problem.Residual(trial);
      const double chi2 = trialR.squaredNorm();
      if (std::isfinite(chi2) && chi2 < fit.Chi2) {
        fall = fit.Chi2 - chi2;
        fit.P = trial;
        fit.Chi2 = chi2;
        r = trialR;
        damping = std::max(damping / 10.0, LmLeastDamping);
        lowered = true;
        break;
      }
      damping *= 10.0;
    }
    if (!lowered) break;
    if (fall <= LmRelativeFall * fit.Chi2 || fit.Chi2 == 0.0) break;
  }
  return fit;
}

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
