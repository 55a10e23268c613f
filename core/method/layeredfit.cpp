#include "core/method/layeredfit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/method/sensitivity.h"

namespace orvika::layered {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

namespace {
// Past this many iterations a fit has found its minimum or never will.
constexpr double FirstDamping = 0.1;   // lambda / largest singular value at the start
constexpr double LeastDamping = 1e-12;  // below it the step is Gauss-Newton's
constexpr double MostDamping = 1e8;     // above it no step lowers chi^2: a minimum
constexpr double MaxStepDecades = 1.0;
constexpr double RelativeFall = 1e-6;

Index At(std::size_t j) { return static_cast<Index>(j); }
}  // namespace

TProblem::TProblem(const std::vector<double> &periods, const std::vector<TDatum> &data, std::size_t layers,
                   const std::atomic<bool> *cancel)
    : Periods(&periods), Data(&data), LayerCount(layers), Cancel(cancel) {}

double TProblem::Lower(std::size_t j) const { return j < LayerCount ? LayeredLogRhoLow : LayeredLogHLow; }
double TProblem::Upper(std::size_t j) const { return j < LayerCount ? LayeredLogRhoHigh : LayeredLogHHigh; }

VectorXd TProblem::Clamped(VectorXd p) const {
  for (std::size_t j = 0; j < Count(); ++j) p[At(j)] = std::clamp(p[At(j)], Lower(j), Upper(j));
  return p;
}

double TProblem::Natural(const VectorXd &p, std::size_t j) const {
  return j < Exact.size() && std::isfinite(Exact[j]) ? Exact[j] : std::pow(10.0, p[At(j)]);
}

TLayeredModel TProblem::ModelOf(const VectorXd &p) const {
  TLayeredModel m;
  for (std::size_t k = 0; k < LayerCount; ++k) m.Rho.push_back(Natural(p, k));
  for (std::size_t k = 0; k + 1 < LayerCount; ++k) m.Thickness.push_back(Natural(p, LayerCount + k));
  return m;
}

TResponse TProblem::ResponseOf(const VectorXd &p) const {
  const TLayeredModel m = ModelOf(p);
  TResponse r;
  FastResponse(*Periods, m.Rho, m.Thickness, r, Scratch);
  return r;
}

TMisfit TProblem::MisfitOf(const VectorXd &p) const {
  const TResponse r = ResponseOf(p);
  return Misfit(*Data, r.RhoApp, r.Phase);
}

VectorXd TProblem::Residual(const VectorXd &p) const {
  const TLayeredModel m = ModelOf(p);
  FastResponse(*Periods, m.Rho, m.Thickness, Work, Scratch);
  VectorXd r(At(Data->size()));
  for (std::size_t i = 0; i < Data->size(); ++i) {
    const TDatum &d = (*Data)[i];
    const double calc = d.IsPhase ? Work.Phase[d.Point] : std::log10(Work.RhoApp[d.Point]);
    r[At(i)] = (d.Value - calc) / d.Sigma;
  }
  return r;
}

MatrixXd TProblem::Jacobian(const VectorXd &p) const {
  const TLayeredModel m = ModelOf(p);
  const TSensitivity s = ResponseSensitivity(*Periods, m.Rho, m.Thickness);
  MatrixXd j(At(Data->size()), At(Count()));
  for (std::size_t i = 0; i < Data->size(); ++i) {
    const TDatum &d = (*Data)[i];
    for (std::size_t k = 0; k < LayerCount; ++k)
      j(At(i), At(k)) = (d.IsPhase ? s.PhaseAt(d.Point, k) : s.LogRhoAppAt(d.Point, k)) / d.Sigma;
    for (std::size_t k = 0; k + 1 < LayerCount; ++k)
      j(At(i), At(LayerCount + k)) = (d.IsPhase ? s.PhaseHAt(d.Point, k) : s.LogRhoAppHAt(d.Point, k)) / d.Sigma;
  }
  return j;
}

MatrixXd FreeBasis(const std::vector<bool> &free) {
  const auto m = std::count(free.begin(), free.end(), true);
  MatrixXd basis = MatrixXd::Zero(At(free.size()), m);
  Index column = 0;
  for (std::size_t j = 0; j < free.size(); ++j)
    if (free[j]) basis(At(j), column++) = 1.0;
  return basis;
}

namespace {
// The largest fraction of the step that keeps p + step in the box.
double InBox(const TProblem &problem, const VectorXd &p, const VectorXd &step) {
  double fraction = 1.0;
  for (std::size_t j = 0; j < problem.Count(); ++j) {
    const double s = step[At(j)];
    if (s > 0.0) fraction = std::min(fraction, (problem.Upper(j) - p[At(j)]) / s);
    if (s < 0.0) fraction = std::min(fraction, (problem.Lower(j) - p[At(j)]) / s);
  }
  return std::max(fraction, 0.0);
}
}  // namespace

TFit Minimise(const TProblem &problem, const VectorXd &start, const MatrixXd &basis, std::size_t maxIterations) {
  TFit fit{start, problem.Residual(start).squaredNorm(), 0};
  if (basis.cols() == 0 || !std::isfinite(fit.Chi2)) return fit;
  VectorXd r = problem.Residual(fit.P);
  double damping = FirstDamping;
  while (fit.Iterations < maxIterations && !problem.Cancelled()) {
    ++fit.Iterations;
    const MatrixXd j = problem.Jacobian(fit.P) * basis;
    // The SVD J = U S V^T through the small normal matrix J^T J = V S^2 V^T:
    // the filtered step V diag(s / (s^2 + lambda^2)) U^T r is
    // V diag(1 / (s^2 + lambda^2)) V^T J^T r, at a fraction of the cost.
    const Eigen::SelfAdjointEigenSolver<MatrixXd> eigen(j.transpose() * j);
    const VectorXd &s2 = eigen.eigenvalues();  // ascending
    const double largest2 = s2.size() ? s2[s2.size() - 1] : 0.0;
    if (!(largest2 > 0.0)) break;
    const VectorXd projected = eigen.eigenvectors().transpose() * (j.transpose() * r);
    bool lowered = false;
    double fall = 0.0;
    while (damping <= MostDamping) {
      const double lambda2 = damping * damping * largest2;
      VectorXd filtered(s2.size());
      for (Index i = 0; i < s2.size(); ++i) filtered[i] = projected[i] / (std::max(s2[i], 0.0) + lambda2);
      VectorXd step = basis * (eigen.eigenvectors() * filtered);
      const double longest = step.cwiseAbs().maxCoeff();
      if (longest > MaxStepDecades) step *= MaxStepDecades / longest;
      step *= InBox(problem, fit.P, step);
      const VectorXd trial = fit.P + step;
      const VectorXd trialR = problem.Residual(trial);
      const double chi2 = trialR.squaredNorm();
      if (std::isfinite(chi2) && chi2 < fit.Chi2) {
        fall = fit.Chi2 - chi2;
        fit.P = trial;
        fit.Chi2 = chi2;
        r = trialR;
        damping = std::max(damping / 10.0, LeastDamping);
        lowered = true;
        break;
      }
      damping *= 10.0;
    }
    if (!lowered) break;
    if (fall <= RelativeFall * fit.Chi2 || fit.Chi2 == 0.0) break;
  }
  return fit;
}

}  // namespace orvika::layered
