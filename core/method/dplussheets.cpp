#include "core/method/dplussheets.h"

#include <cmath>

#include "core/base/forwardconstants.h"

namespace orvika {

namespace {

using Real = long double;

struct TPole {
  Real Lambda;
  Real Weight;
};

// The root of f, increasing on (lo, hi) from below 0 to above 0 (it may
// have poles at both ends): Newton steps that stay inside the bracket,
// bisection otherwise, to the last bit of the bracket.
template <typename F>
Real RootBetween(Real lo, Real hi, F f) {
  Real x = lo + (hi - lo) / 2;
  for (int i = 0; i < 400; ++i) {
    Real value = 0;
    Real slope = 0;
    f(x, value, slope);
    if (value == 0) return x;
    (value < 0 ? lo : hi) = x;
    Real next = slope > 0 ? x - value / slope : lo + (hi - lo) / 2;
    if (!(next > lo && next < hi)) next = lo + (hi - lo) / 2;
    if (next == x || next <= lo || next >= hi) break;
    x = next;
  }
  return x;
}

// The zeros x_m of R(-x), one between each two consecutive poles, each with
// the weight r_m of G.
std::vector<TPole> ZerosOfRemainder(const std::vector<TPole> &poles) {
  std::vector<TPole> zeros;
  for (std::size_t m = 0; m + 1 < poles.size(); ++m) {
    const Real x = RootBetween(poles[m].Lambda, poles[m + 1].Lambda, [&](Real v, Real &value, Real &slope) {
      value = 0;
      slope = 0;
      for (const TPole &p : poles) {
        const Real q = 1 / (p.Lambda - v);
        value += p.Weight * q;
        slope += p.Weight * q * q;
      }
    });
    Real curvature = 0;
    for (const TPole &p : poles) curvature += p.Weight / ((p.Lambda - x) * (p.Lambda - x));
    zeros.push_back({x, 1 / curvature});
  }
  return zeros;
}

// F2's poles and weights from G's zeros and weights and its constant beta;
// the lowest pole is 0 unless the spectrum above had its lowest pole above 0.
std::vector<TPole> PolesBelowSheet(const std::vector<TPole> &zeros, Real beta, bool lowestAboveZero) {
  auto minusG = [&](Real y, Real &value, Real &slope) {  // -G(-y), increasing in y
    value = -beta;
    slope = 0;
    for (const TPole &z : zeros) {
      const Real q = 1 / (z.Lambda - y);
      value += z.Weight * q;
      slope += z.Weight * q * q;
    }
  };
  std::vector<TPole> next;
  for (std::size_t m = 0; m < zeros.size(); ++m) {
    Real y = 0;
    if (m > 0 || lowestAboveZero) y = RootBetween(m == 0 ? 0 : zeros[m - 1].Lambda, zeros[m].Lambda, minusG);
    Real value = 0;
    Real slope = 0;
    minusG(y, value, slope);
    next.push_back({y, 1 / slope});
  }
  return next;
}

}  // namespace

std::complex<double> Admittance(const TSpectrum &spectrum, double omega) {
  std::complex<double> c = spectrum.Constant;
  for (const TSpectralTerm &t : spectrum.Terms) c += t.Weight / std::complex<double>(t.Lambda, omega);
  return c;
}

// With s = i omega, a spectrum F(s) = a0 + R(s), R(s) = sum a_n / (lambda_n + s)
// (lambda ascending), belongs to a sheet at depth a0 below the top with
// conductance 1 / (mu0 A), A = sum a_n, since
//   1 / R(s) = s / A + G(s)   and   F2 = 1 / G
// is the admittance just below that sheet, again a spectrum with one pole
// fewer: G(s) = beta - sum_m r_m / (s + x_m), where x_m are the zeros of
// R(-x) between consecutive lambdas, r_m = 1 / sum a_n / (lambda_n - x_m)^2
// and beta = sum a_n lambda_n / A^2. F2's constant is 1 / beta; its poles are
// the zeros y of G(-y), one below x_1 (0 when lambda_1 = 0: the insulating
// basement goes down with the sheets) and one between consecutive x; its
// weights are 1 / sum r_m / (x_m - y)^2. The last sheet leaves either an
// insulator (lambda = 0) or a perfect conductor a1 / lambda1 below it.
TSheetModel SheetsFromSpectrum(const TSpectrum &spectrum) {
  const Real mu0 = ForwardMagneticConstant();
  std::vector<TPole> poles;
  for (const TSpectralTerm &t : spectrum.Terms)
    if (t.Weight > 0.0) poles.push_back({t.Lambda, t.Weight});
  Real constant = spectrum.Constant;
  Real depth = 0;
  TSheetModel model;
  for (;;) {
    depth += constant;
    if (poles.empty()) {
      model.ConductorBelow = true;
      model.ConductorDepth = static_cast<double>(depth);
      return model;
    }
    Real sum = 0;
    Real moment = 0;
    for (const TPole &p : poles) {
      sum += p.Weight;
      moment += p.Weight * p.Lambda;
    }
    model.Sheets.push_back({static_cast<double>(depth), static_cast<double>(1 / (mu0 * sum))});
    if (moment == 0) return model;  // one pole at lambda = 0: an insulator below

    const std::vector<TPole> zeros = ZerosOfRemainder(poles);
    const Real beta = moment / (sum * sum);
    std::vector<TPole> next = PolesBelowSheet(zeros, beta, poles.front().Lambda > 0);
    constant = 1 / beta;
    poles.swap(next);
  }
}

}  // namespace orvika
