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

TFit Minimise(const TProblem &problem, const VectorXd &start, const MatrixXd &basis, std::size_t maxIterations) {
  return MinimiseProblem(problem, start, basis, maxIterations);
}

}  // namespace orvika::layered
