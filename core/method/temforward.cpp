#include "core/method/temforward.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/base/mathutil.h"

namespace orvika {

namespace {

using cplx = std::complex<double>;
constexpr double Pi = 3.14159265358979323846;

// Gauss-Legendre nodes and weights on [-1, 1], found once by Newton's
// iteration on P_n: six points integrate a panel of a smooth kernel times
// half a period of J1 (or a factor 4 in lambda below its first zero) to far
// below the forward's tolerance.
constexpr int GaussPoints = 6;
struct TGauss {
  std::array<double, GaussPoints> Node{}, Weight{};
};
const TGauss &Gauss() {
  static const TGauss g = [] {
    TGauss r;
    for (int i = 0; i < GaussPoints; ++i) {
      double x = std::cos(Pi * (i + 0.75) / (GaussPoints + 0.5));
      double derivative = 0.0;
      for (int iteration = 0; iteration < 100; ++iteration) {
        double p0 = 1.0, p1 = x;
        for (int k = 2; k <= GaussPoints; ++k) {
          const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
          p0 = p1;
          p1 = p2;
        }
        derivative = GaussPoints * (x * p1 - p0) / (x * x - 1.0);
        const double step = p1 / derivative;
        x -= step;
        if (std::abs(step) < 1e-16) break;
      }
      r.Node[static_cast<std::size_t>(i)] = x;
      r.Weight[static_cast<std::size_t>(i)] = 2.0 / ((1.0 - x * x) * derivative * derivative);
    }
    return r;
  }();
  return g;
}

// The wavenumbers of one Hankel sum and their weights, J1(lambda a) lambda
// and the panel's Gauss weight included, ascending.
struct TLambdaGrid {
  DArray Lambda, Weight;
};

// Panels growing by a factor 4 from lo while J1(lambda a) has not turned
// (below its first zero, 3.83 / a), the kernel's scales (1/a, |kappa|) being
// anywhere in log lambda; then panels of pi / a, half a period of J1, up to hi.
constexpr double GeometricRatio = 4.0;
// The largest lambda a of a Hankel sum (see LambdaHigh).
constexpr double LambdaCut = 4000.0;
TLambdaGrid BuildGrid(double lo, double hi, double radius) {
  TLambdaGrid grid;
  const TGauss &g = Gauss();
  auto panel = [&](double a, double b) {
    const double half = 0.5 * (b - a), mid = 0.5 * (b + a);
    for (int i = 0; i < GaussPoints; ++i) {
      const double lambda = mid + half * g.Node[static_cast<std::size_t>(i)];
      grid.Lambda.push_back(lambda);
      grid.Weight.push_back(half * g.Weight[static_cast<std::size_t>(i)] * lambda * BesselJ1(lambda * radius));
    }
  };
  const double turn = std::min(3.8317 / radius, hi);
  double start = std::min(lo, turn);
  while (start * GeometricRatio < turn) {
    panel(start, start * GeometricRatio);
    start *= GeometricRatio;
  }
  panel(start, turn);
  const double width = Pi / radius;
  if (hi < LambdaCut / radius) {
    for (double a = turn; a < hi; a += width) panel(a, std::min(a + width, hi));
    return grid;
  }
  // Cut short at LambdaCut (a very thin top layer): whole half-periods of
  // J1 only, whose tail is about half the last one, so the last counts half
  // (the first step of Euler's transformation).
  const auto panels = static_cast<std::int64_t>((hi - turn) / width);
  for (std::int64_t k = 0; k < panels; ++k) panel(turn + k * width, turn + (k + 1) * width);
  if (grid.Weight.size() >= GaussPoints)
    for (std::size_t i = grid.Weight.size() - GaussPoints; i < grid.Weight.size(); ++i) grid.Weight[i] *= 0.5;
  return grid;
}

// The model as conductivities and thicknesses, 1-based like the MT model.
struct TModel {
  std::int32_t Layers = 0;
  DArray Sigma, Thickness;
};
TModel ModelOf(std::int32_t L, const DArray &resistivities, const DArray &thicknesses) {
  TModel m;
  m.Layers = std::max<std::int32_t>(L, 0);
  m.Sigma.assign(static_cast<std::size_t>(m.Layers) + 1, 0.0);
  m.Thickness.assign(static_cast<std::size_t>(m.Layers) + 1, 0.0);
  for (std::int32_t n = 1; n <= m.Layers; ++n) {
    m.Sigma[static_cast<std::size_t>(n)] = 1.0 / AtOrNaN(resistivities, n);
    if (n < m.Layers) m.Thickness[static_cast<std::size_t>(n)] = AtOrNaN(thicknesses, n);
  }
  return m;
}

// u^_2 of the recursion (the surface value of everything below layer 1) and
// u_1; layer 1's thickness is applied by the caller.
struct TBelow {
  cplx U1, UHat2;
};
TBelow Recursion(double lambda, cplx s, const TModel &m) {
  const double l2 = lambda * lambda;
  cplx below = std::sqrt(l2 + s * (TemMu0 * m.Sigma[static_cast<std::size_t>(m.Layers)]));
  for (std::int32_t n = m.Layers - 1; n >= 2; --n) {
    const cplx u = std::sqrt(l2 + s * (TemMu0 * m.Sigma[static_cast<std::size_t>(n)]));
    // tanh(u h) as (1 - e) / (1 + e), e = exp(-2 u h), which never overflows
    // since Re u >= 0.
    const cplx e = std::exp(-2.0 * u * m.Thickness[static_cast<std::size_t>(n)]);
    const cplx t = (1.0 - e) / (1.0 + e);
    below = u * (below + u * t) / (u + below * t);
  }
  return {std::sqrt(l2 + s * (TemMu0 * m.Sigma[1])), below};
}

// r - r_1, r_1 the reflection of a half-space of the top layer, written so
// that it is exact when it is exponentially small:
// u1 - u^1 = u1 (u1 - u^2)(1 - tanh) / (u1 + u^2 tanh).
cplx ReflectionBeyondTopLayer(double lambda, cplx s, const TModel &m) {
  if (m.Layers < 2) return 0.0;
  const TBelow b = Recursion(lambda, s, m);
  const cplx e = std::exp(-2.0 * b.U1 * m.Thickness[1]);
  const cplx t = (1.0 - e) / (1.0 + e);
  const cplx oneMinusT = 2.0 * e / (1.0 + e);
  const cplx diff = b.U1 * (b.U1 - b.UHat2) * oneMinusT / (b.U1 + b.UHat2 * t);  // u1 - u^1
  const cplx uHat1 = b.U1 - diff;
  return 2.0 * lambda * diff / ((lambda + uHat1) * (lambda + b.U1));
}

// The secondary field of a half-space at the loop's centre per ampere:
// B(x) / (kappa^2 a^3), x = kappa a, kappa^2 = s mu0 sigma, with
// B(x) = 3 - (3 + 3x + x^2) e^{-x} - x^2/2 (the Laplace-domain form of Ward &
// Hohmann 1988, eq. 4.94, less the primary field 1/(2a)). Below |x| = 1 its
// series -sum_{n>=4} (-1)^n (n-1)(n-3) x^n / n! keeps the digits the
// difference would lose.
cplx HalfSpaceSecondaryField(cplx s, double radius, double sigma) {
  const cplx kappa2 = s * (TemMu0 * sigma);
  const cplx x = std::sqrt(kappa2) * radius;
  cplx b;
  if (std::abs(x) < 1.0) {
    cplx power = x * x * x;  // x^n / n! built up term by term
    double factorial = 6.0;
    for (int n = 4; n < 40; ++n) {
      power *= x;
      factorial *= n;
      const cplx term = (n % 2 == 0 ? -1.0 : 1.0) * (n - 1.0) * (n - 3.0) * power / factorial;
      b += term;
      if (std::abs(term) < 1e-18 * std::abs(b)) break;
    }
  } else {
    b = 3.0 - (3.0 + 3.0 * x + x * x) * std::exp(-x) - 0.5 * x * x;
  }
  return b / (kappa2 * radius * radius * radius);
}

// The Hankel sum's wavenumber range at s: from well below the smallest
// scale the kernel has (1/a or any layer's |kappa|), where r - r_1 is
// proportional to lambda and the integrand to lambda^3, up to where the
// first interface's exp(-2 lambda h1) has died away.
//
// Both ends are bounded, so no model or gate decides the grid's size: below
// 1e-12 / a the integrand (~ lambda^3) is nothing, and beyond lambda a =
// LambdaCut = 4000 a top layer thinner than a / 300 leaves a tail of
// r - r_1 ~ (kappa_1^2 - kappa_2^2) / (4 lambda^2), an alternating series of
// half lobes below (lambda a)^{-3/2}, 4e-6 of the field, half of whose last
// lobe BuildGrid adds back.
double LambdaLow(cplx s, double radius, const TModel &m) {
  double smallest = 1.0 / radius;
  for (std::int32_t n = 1; n <= m.Layers; ++n)
    smallest = std::min(smallest, std::sqrt(std::abs(s) * TemMu0 * m.Sigma[static_cast<std::size_t>(n)]));
  return std::max(1e-3 * smallest, 1e-12 / radius);
}
double LambdaHigh(const TModel &m, double radius) { return std::min(14.0 / m.Thickness[1], LambdaCut / radius); }

// Whether the top layer hides everything below at s: Re u1 >= Re kappa1 for
// every lambda, so exp(-2 u1 h1) < e^-46 makes r - r_1 vanish.
bool TopLayerHides(cplx s, const TModel &m) {
  return std::sqrt(s * (TemMu0 * m.Sigma[1])).real() * m.Thickness[1] > 23.0;
}

cplx SumOverGrid(cplx s, double radius, const TModel &m, const TLambdaGrid &grid) {
  if (m.Layers < 2 || TopLayerHides(s, m)) return 0.0;
  const double lo = LambdaLow(s, radius, m);
  cplx sum = 0.0;
  for (std::size_t i = 0; i < grid.Lambda.size(); ++i) {
    if (grid.Lambda[i] < lo) continue;
    sum += grid.Weight[i] * ReflectionBeyondTopLayer(grid.Lambda[i], s, m);
  }
  return 0.5 * radius * sum;
}

bool UsableModel(const TModel &m, double radius) {
  if (m.Layers < 1 || !(radius > 0.0) || !std::isfinite(radius)) return false;
  for (std::int32_t n = 1; n <= m.Layers; ++n) {
    const double sigma = m.Sigma[static_cast<std::size_t>(n)];
    if (!(sigma > 0.0) || !std::isfinite(sigma)) return false;
    if (n < m.Layers && !(m.Thickness[static_cast<std::size_t>(n)] > 0.0)) return false;
  }
  return true;
}

// The fixed Talbot contour (Abate & Valko 2004): s_k = r theta_k (cot
// theta_k + i), theta_k = k pi / M, r = 2M / (5t); the inverse is
// (r/M) [F(r) e^{rt} / 2 + sum_k Re(e^{t s_k} F(s_k) (1 + i sigma_k))],
// sigma_k = theta_k + (theta_k cot theta_k - 1) cot theta_k, for F without
// singularities off the negative real axis, which the diffusive kernel has
// none of. Late in the decay the answer is a small part of what the nodes
// see (theta a = 0.003: a millionth); M = 16 keeps it to 1e-5 there, M = 12
// only to 1e-3.
constexpr int TalbotNodes = 16;
struct TTalbotNode {
  cplx S;       // s_k t
  cplx Factor;  // the node's weight times t: e^{t s_k} (1 + i sigma_k) r t / M, half of e^{rt} r t / M at k = 0
};
const std::array<TTalbotNode, TalbotNodes> &TalbotContour() {
  static const std::array<TTalbotNode, TalbotNodes> nodes = [] {
    std::array<TTalbotNode, TalbotNodes> r{};
    const double rt = 2.0 * TalbotNodes / 5.0;
    r[0] = {cplx(rt, 0.0), cplx(0.5 * std::exp(rt) * rt / TalbotNodes, 0.0)};
    for (int k = 1; k < TalbotNodes; ++k) {
      const double theta = k * Pi / TalbotNodes;
      const double cot = std::cos(theta) / std::sin(theta);
      const cplx st = rt * theta * cplx(cot, 1.0);
      const double sigma = theta + (theta * cot - 1.0) * cot;
      r[static_cast<std::size_t>(k)] = {st, std::exp(st) * cplx(1.0, sigma) * (rt / TalbotNodes)};
    }
    return r;
  }();
  return nodes;
}

}  // namespace

double SquareLoopEquivalentRadius(double side) { return side / std::sqrt(Pi); }

std::complex<double> TemReflectionTE(double lambda, std::complex<double> s, std::int32_t L, const DArray &resistivities,
                                     const DArray &thicknesses) {
  const TModel m = ModelOf(L, resistivities, thicknesses);
  if (m.Layers < 1) return std::numeric_limits<double>::quiet_NaN();
  const cplx u1 = std::sqrt(lambda * lambda + s * (TemMu0 * m.Sigma[1]));
  const cplx r1 = (lambda - u1) / (lambda + u1);
  return r1 + ReflectionBeyondTopLayer(lambda, s, m);
}

std::complex<double> QuasiStaticImpedance(double period, std::int32_t L, const DArray &resistivities,
                                          const DArray &thicknesses) {
  const TModel m = ModelOf(L, resistivities, thicknesses);
  if (!UsableModel(m, 1.0) || !(period > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  const cplx s(0.0, 2.0 * Pi / period);
  cplx uHat1;
  if (m.Layers == 1) {
    uHat1 = std::sqrt(s * (TemMu0 * m.Sigma[1]));
  } else {
    const TBelow b = Recursion(0.0, s, m);
    const cplx e = std::exp(-2.0 * b.U1 * m.Thickness[1]);
    const cplx t = (1.0 - e) / (1.0 + e);
    uHat1 = b.U1 * (b.UHat2 + b.U1 * t) / (b.U1 + b.UHat2 * t);
  }
  return s * TemMu0 / uHat1;
}

std::complex<double> CentralLoopSecondaryField(std::complex<double> s, double radius, std::int32_t L,
                                               const DArray &resistivities, const DArray &thicknesses) {
  const TModel m = ModelOf(L, resistivities, thicknesses);
  if (!UsableModel(m, radius)) return std::numeric_limits<double>::quiet_NaN();
  cplx field = HalfSpaceSecondaryField(s, radius, m.Sigma[1]);
  if (m.Layers >= 2) field += SumOverGrid(s, radius, m, BuildGrid(LambdaLow(s, radius, m), LambdaHigh(m, radius), radius));
  return field;
}

DArray CentralLoopStepOff(const DArray &times, double radius, std::int32_t L, const DArray &resistivities,
                          const DArray &thicknesses) {
  DArray out(times.size(), std::numeric_limits<double>::quiet_NaN());
  const TModel m = ModelOf(L, resistivities, thicknesses);
  if (!UsableModel(m, radius)) return out;
  const auto &contour = TalbotContour();
  // One wavenumber grid for every node of every gate, so J1 is evaluated
  // once; each node starts at its own lower end.
  TLambdaGrid grid;
  if (m.Layers >= 2) {
    double lo = std::numeric_limits<double>::infinity();
    for (double t : times)
      if (t > 0.0 && std::isfinite(t))
        for (const auto &node : contour) lo = std::min(lo, LambdaLow(node.S / t, radius, m));
    if (std::isfinite(lo)) grid = BuildGrid(lo, LambdaHigh(m, radius), radius);
  }
  for (std::size_t i = 0; i < times.size(); ++i) {
    const double t = times[i];
    if (!(t > 0.0) || !std::isfinite(t)) continue;
    double impulse = 0.0;  // the field's impulse response, per ampere and second
    for (const auto &node : contour) {
      const cplx s = node.S / t;
      cplx f = HalfSpaceSecondaryField(s, radius, m.Sigma[1]);
      if (m.Layers >= 2) f += SumOverGrid(s, radius, m, grid);
      impulse += (node.Factor * f).real();
    }
    impulse /= t;
    // Switching a current off is the step-on response subtracted from the
    // steady field, so dh/dt after the switch is minus the impulse response.
    out[i] = -TemMu0 * impulse;
  }
  return out;
}

double TemLateTimeResistivity(double time, double dBdt, double radius) {
  const double moment = Pi * radius * radius;  // per ampere
  return TemMu0 / (4.0 * Pi * time) * std::cbrt(std::pow(2.0 * TemMu0 * moment / (5.0 * time * std::abs(dBdt)), 2.0));
}

}  // namespace orvika
