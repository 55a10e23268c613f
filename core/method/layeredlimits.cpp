// The layered model's uncertainty: the linear covariance at the best fit
// and the nonlinear equivalence limits, each by a search along one
// combination of the parameters with every other free one re-fitted.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/method/layeredfit.h"

namespace orvika::layered {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Singular values below this part of the largest count as zero in the
// covariance: their directions are unresolved, not infinitely certain.
constexpr double SingularCut = 1e-10;
// A limit is bisected to this many decades (under 1 %).
constexpr double LimitTolerance = 0.004;
constexpr std::size_t MaxBisections = 14;
constexpr std::size_t MaxExpansions = 30;
// The first step of a search: twice the linear standard deviation, in
// these bounds (decades).
constexpr double LeastFirstStep = 0.02;
constexpr double MostFirstStep = 0.5;

Index At(std::size_t j) { return static_cast<Index>(j); }

// What one search runs along: the combination a . p.
struct TSearch {
  const TProblem &Problem;
  const std::vector<bool> &Free;
  double Chi2Limit;
};

// p moved so that a . p = target, along the free parameters that a weighs
// and that are not at the box's edge in the way it must go. False where the
// box does not allow it.
bool ShiftOnto(const TSearch &s, VectorXd &p, const VectorXd &a, double target) {
  for (int round = 0; round < 8; ++round) {
    const double need = target - a.dot(p);
    if (std::abs(need) <= 1e-12) return true;
    VectorXd d = VectorXd::Zero(p.size());
    for (std::size_t j = 0; j < s.Free.size(); ++j) {
      if (!s.Free[j] || a[At(j)] == 0.0) continue;
      const double way = need * a[At(j)];  // > 0: p_j must rise
      if ((way > 0.0 && p[At(j)] < s.Problem.Upper(j)) || (way < 0.0 && p[At(j)] > s.Problem.Lower(j)))
        d[At(j)] = a[At(j)];
    }
    const double weight = a.dot(d);
    if (weight == 0.0) return false;
    p = s.Problem.Clamped(p + d * (need / weight));
  }
  return std::abs(target - a.dot(p)) <= 1e-9;
}

// The free parameters' moves that leave a . p unchanged: P x (m - 1).
MatrixXd NullBasis(const std::vector<bool> &free, const VectorXd &a) {
  std::vector<std::size_t> index;
  for (std::size_t j = 0; j < free.size(); ++j)
    if (free[j]) index.push_back(j);
  const Index m = At(index.size());
  VectorXd af(m);
  for (Index i = 0; i < m; ++i) af[i] = a[At(index[static_cast<std::size_t>(i)])];
  const MatrixXd column = af;
  const Eigen::HouseholderQR<MatrixXd> qr(column);
  const MatrixXd q = qr.householderQ() * MatrixXd::Identity(m, m);
  MatrixXd basis = MatrixXd::Zero(At(free.size()), m - 1);
  for (Index c = 1; c < m; ++c)
    for (Index i = 0; i < m; ++i) basis(At(index[static_cast<std::size_t>(i)]), c - 1) = q(i, c);
  return basis;
}

struct TEnd {
  double Value;  // of a . p, at the last model inside the margin
  VectorXd P;
};

// The extreme value of a . p in the direction `way` (+1 or -1) among models
// within the limit: stepped out with every other free parameter re-fitted
// from the last model inside, doubling the step until the misfit crosses
// the limit or the box ends, then bisected.
TEnd SearchEnd(const TSearch &s, const VectorXd &best, const VectorXd &a, const MatrixXd &basis, double way,
               double firstStep) {
  const double start = a.dot(best);
  double reach = start;  // the farthest value the box allows
  for (std::size_t j = 0; j < s.Free.size(); ++j) {
    const double aj = a[At(j)] * way;
    if (s.Free[j] && aj != 0.0) reach += way * std::abs(aj) * (aj > 0.0 ? s.Problem.Upper(j) - best[At(j)] : best[At(j)] - s.Problem.Lower(j));
  }
  const double room = std::abs(reach - start);
  TEnd end{start, best};
  auto inside = [&](double offset, VectorXd &p) {
    p = end.P;
    if (!ShiftOnto(s, p, a, start + way * offset)) return false;
    const TFit fit = Minimise(s.Problem, p, basis);
    p = fit.P;
    return fit.Chi2 <= s.Chi2Limit;
  };
  double in = 0.0;
  double out = std::numeric_limits<double>::infinity();
  double offset = std::min(firstStep, room);
  for (std::size_t i = 0; i < MaxExpansions && offset > 0.0 && !s.Problem.Cancelled(); ++i) {
    VectorXd p;
    if (inside(offset, p)) {
      in = offset;
      end.P = p;
      if (offset >= room) break;
      offset = std::min(2.0 * offset, room);
    } else {
      out = offset;
      break;
    }
  }
  for (std::size_t i = 0; i < MaxBisections && std::isfinite(out) && out - in > LimitTolerance && !s.Problem.Cancelled();
       ++i) {
    const double mid = 0.5 * (in + out);
    VectorXd p;
    if (inside(mid, p)) {
      in = mid;
      end.P = p;
    } else {
      out = mid;
    }
  }
  end.Value = start + way * in;
  return end;
}

TRange RangeOf(double lowLog, double highLog) { return {std::pow(10.0, lowLog), std::pow(10.0, highLog)}; }

bool Narrow(const TRange &r) { return r.Max <= ResolvedFactor * r.Min * (1.0 + 1e-12); }
double Ratio(const TRange &r) { return r.Max / r.Min; }

TLayerResolution ResolutionOf(const TLayerEstimate &e, bool halfSpace) {
  if (halfSpace) return Narrow(e.RhoLimits) ? TLayerResolution::RhoAndH : TLayerResolution::Poorly;
  if (Narrow(e.RhoLimits) && Narrow(e.HLimits)) return TLayerResolution::RhoAndH;
  const bool s = Narrow(e.SLimits);
  const bool t = Narrow(e.TLimits);
  if (s && (!t || Ratio(e.SLimits) <= Ratio(e.TLimits))) return TLayerResolution::SOnly;
  if (t) return TLayerResolution::TOnly;
  if (Narrow(e.HLimits)) return TLayerResolution::HOnly;
  return TLayerResolution::Poorly;
}

}  // namespace

TUncertainty Uncertainty(const TProblem &problem, const VectorXd &p, const std::vector<bool> &free, bool limits,
                         double margin) {
  TUncertainty u;
  const std::size_t count = problem.Count();
  const std::size_t layers = problem.Layers();
  const MatrixXd basis = FreeBasis(free);
  MatrixXd cov = MatrixXd::Zero(At(count), At(count));
  if (basis.cols() > 0) {
    const MatrixXd j = problem.Jacobian(p) * basis;
    const Eigen::JacobiSVD<MatrixXd> svd(j, Eigen::ComputeThinV);
    const VectorXd &sv = svd.singularValues();
    VectorXd inverse(sv.size());
    for (Index i = 0; i < sv.size(); ++i)
      inverse[i] = sv[i] > SingularCut * sv[0] ? 1.0 / (sv[i] * sv[i]) : 0.0;
    const MatrixXd v = svd.matrixV();
    cov = basis * (v * inverse.asDiagonal() * v.transpose()) * basis.transpose();
  }
  u.Covariance.assign(count * count, 0.0);
  u.Correlation.assign(count * count, 0.0);
  for (std::size_t r = 0; r < count; ++r)
    for (std::size_t c = 0; c < count; ++c) {
      const double v = cov(At(r), At(c));
      u.Covariance[r * count + c] = v;
      const double scale = std::sqrt(cov(At(r), At(r)) * cov(At(c), At(c)));
      u.Correlation[r * count + c] = scale > 0.0 ? v / scale : 0.0;
    }

  const TMisfit best = problem.MisfitOf(p);
  u.LimitRms = (1.0 + margin) * best.Rms;
  const TSearch search{problem, free, u.LimitRms * u.LimitRms * static_cast<double>(best.Count)};

  // The range of a . p within the margin: each end by its own search.
  auto range = [&](const VectorXd &a) {
    const double value = a.dot(p);
    bool weighsFree = false;
    for (std::size_t j = 0; j < count; ++j) weighsFree = weighsFree || (free[j] && a[At(j)] != 0.0);
    if (!limits) return TRange{NaN, NaN};
    if (!weighsFree) {
      // A fixed value's range is the value itself, to the bit.
      for (std::size_t j = 0; j < count; ++j)
        if (a[At(j)] != 0.0 && a.cwiseAbs().sum() == 1.0) {
          const double v = problem.Natural(p, j);
          return TRange{v, v};
        }
      return RangeOf(value, value);
    }
    const MatrixXd nullBasis = NullBasis(free, a);
    const double sd = std::sqrt(std::max(a.dot(cov * a), 0.0));
    const double first = std::clamp(2.0 * sd, LeastFirstStep, MostFirstStep);
    const TEnd low = SearchEnd(search, p, a, nullBasis, -1.0, first);
    const TEnd high = SearchEnd(search, p, a, nullBasis, +1.0, first);
    u.Equivalent.push_back(problem.ModelOf(low.P));
    u.Equivalent.push_back(problem.ModelOf(high.P));
    return RangeOf(low.Value, high.Value);
  };
  auto unit = [&](std::size_t j, double weight = 1.0) {
    VectorXd a = VectorXd::Zero(At(count));
    a[At(j)] = weight;
    return a;
  };

  for (std::size_t k = 0; k < layers; ++k) {
    TLayerEstimate e;
    const bool halfSpace = k + 1 == layers;
    const std::size_t jr = k;
    const std::size_t jh = layers + k;
    e.Rho = problem.Natural(p, jr);
    e.RhoFixed = !free[jr];
    e.Log10RhoSd = std::sqrt(std::max(cov(At(jr), At(jr)), 0.0));
    e.RhoLimits = range(unit(jr));
    if (halfSpace) {
      e.Thickness = e.Log10HSd = e.Conductance = e.Resistance = NaN;
      e.HLimits = e.SLimits = e.TLimits = {NaN, NaN};
    } else {
      e.Thickness = problem.Natural(p, jh);
      e.ThicknessFixed = !free[jh];
      e.Log10HSd = std::sqrt(std::max(cov(At(jh), At(jh)), 0.0));
      e.HLimits = range(unit(jh));
      e.Conductance = e.Thickness / e.Rho;
      e.Resistance = e.Thickness * e.Rho;
      VectorXd s = unit(jh);
      s[At(jr)] = -1.0;
      e.SLimits = range(s);
      VectorXd t = unit(jh);
      t[At(jr)] = 1.0;
      e.TLimits = range(t);
    }
    e.Resolved = limits ? ResolutionOf(e, halfSpace) : TLayerResolution::Poorly;
    u.Layers.push_back(e);
  }
  return u;
}

}  // namespace orvika::layered
