#include "core/method/temforward.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <tuple>

#include "core/base/mathutil.h"

namespace orvika {
namespace {

using cplx = std::complex<double>;
constexpr double Pi = 3.14159265358979323846;

// Ward & Hohmann (1988), eq. 4.98: dh_z/dt at the centre of a loop of radius
// a on a half-space, per ampere, after the current is switched off:
// -(1 / (mu0 sigma a^3)) [3 erf(x) - (2/sqrt(pi)) x (3 + 2 x^2) e^{-x^2}],
// x = theta a, theta = sqrt(mu0 sigma / (4 t)). For small x the bracket is
// its series (2/sqrt(pi)) sum_{n>=2} (-1)^n 4 n (n-1) x^{2n+1} / (n! (2n+1)),
// which keeps the digits the difference loses at late times.
double HalfSpaceDhDt(double t, double radius, double rho) {
  const double sigma = 1.0 / rho;
  const double x = radius * std::sqrt(TemMu0 * sigma / (4.0 * t));
  double bracket = 0.0;
  if (x < 0.5) {
    double term = x;  // x^{2n+1} / n!
    for (int n = 1; n < 30; ++n) {
      term *= x * x / n;
      if (n >= 2) bracket += (n % 2 == 0 ? 1.0 : -1.0) * 4.0 * n * (n - 1.0) * term / (2.0 * n + 1.0);
    }
    bracket *= 2.0 / std::sqrt(Pi);
  } else {
    bracket = 3.0 * std::erf(x) - 2.0 / std::sqrt(Pi) * x * (3.0 + 2.0 * x * x) * std::exp(-x * x);
  }
  return -bracket / (TemMu0 * sigma * radius * radius * radius);
}

struct THalfSpaceCase {
  std::string Name;
  double Rho, Radius;
};

class TemHalfSpace : public testing::TestWithParam<THalfSpaceCase> {};

// Seven decades of time, from the early constant -3/(mu0 sigma a^3) to deep
// in the t^{-5/2} late time.
TEST_P(TemHalfSpace, MatchesTheClosedFormOverSevenDecades) {
  const THalfSpaceCase c = GetParam();
  DArray times;
  for (double e = -8.0; e <= -1.0 + 1e-9; e += 0.25) times.push_back(std::pow(10.0, e));
  const DArray dBdt = CentralLoopStepOff(times, c.Radius, 1, {0, c.Rho}, {0, 0});
  ASSERT_EQ(dBdt.size(), times.size());
  for (std::size_t i = 0; i < times.size(); ++i) {
    const double expected = TemMu0 * HalfSpaceDhDt(times[i], c.Radius, c.Rho);
    EXPECT_LT(expected, 0.0);
    EXPECT_NEAR(dBdt[i] / expected, 1.0, 1e-4) << "t = " << times[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TemHalfSpace,
                         testing::Values(THalfSpaceCase{"Rho100Loop50", 100.0, 50.0},
                                         THalfSpaceCase{"Rho3Loop10", 3.0, 10.0},
                                         THalfSpaceCase{"Rho3000Loop200", 3000.0, 200.0}),
                         [](const testing::TestParamInfo<THalfSpaceCase> &p) { return p.param.Name; });

// The recursion of the layered earth for the TE mode written the textbook
// way (Ward & Hohmann 1988, eq. 4.46 with mu the same everywhere): surface
// u^ from the bottom up with tanh, r = (lambda - u^1) / (lambda + u^1).
cplx TextbookReflection(double lambda, cplx s, const DArray &rho, const DArray &h) {
  const std::size_t L = rho.size() - 1;
  cplx below = std::sqrt(lambda * lambda + s * TemMu0 / rho[L]);
  for (std::size_t n = L - 1; n >= 1; --n) {
    const cplx u = std::sqrt(lambda * lambda + s * TemMu0 / rho[n]);
    const cplx t = std::tanh(u * h[n]);
    below = u * (below + u * t) / (u + below * t);
  }
  return (lambda - below) / (lambda + below);
}

// (a/2) int_0^inf r lambda J1(lambda a) dlambda by Simpson's rule on a fine
// uniform grid to Lambda, where r has become -kappa1^2 / (4 lambda^2), and
// that asymptote's tail in closed form through int_0^inf J1(x)/x dx = 1.
cplx BruteForceSecondaryField(double omega, double a, const DArray &rho, const DArray &h) {
  const cplx s(0.0, omega);
  const double top = 40.0 / h[1];
  const int steps = 800000;
  const double dl = top / steps;
  cplx sum = 0.0;
  double besselOverX = 0.0;  // int_0^{top a} J1(x)/x dx
  for (int i = 0; i <= steps; ++i) {
    const double lambda = i * dl;
    const double w = (i == 0 || i == steps) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
    const double j1 = BesselJ1(lambda * a);
    if (i > 0) sum += w * TextbookReflection(lambda, s, rho, h) * lambda * j1;
    besselOverX += w * (i == 0 ? 0.5 : j1 / (lambda * a));
  }
  sum *= dl / 3.0;
  besselOverX *= dl * a / 3.0;
  const cplx kappa2 = s * TemMu0 / rho[1];
  const cplx tail = -kappa2 / 4.0 * (1.0 - besselOverX);  // int_top^inf -kappa^2/(4 lambda) J1 dlambda
  return 0.5 * a * (sum + tail);
}

struct TLayeredCase {
  std::string Name;
  double Hz;
};

class TemLayeredSpectrum : public testing::TestWithParam<TLayeredCase> {};

TEST_P(TemLayeredSpectrum, MatchesABruteForceHankelTransformOfTheKernel) {
  const DArray rho = {0, 100, 10, 1000};
  const DArray h = {0, 20, 50, 0};
  const double a = 50.0;
  const double omega = 2.0 * Pi * GetParam().Hz;
  const cplx got = CentralLoopSecondaryField(cplx(0.0, omega), a, 3, rho, h);
  const cplx expected = BruteForceSecondaryField(omega, a, rho, h);
  EXPECT_LT(std::abs(got - expected), 1e-6 * std::abs(expected)) << got << " vs " << expected;
  // The layers are seen: the half-space of the top layer is far off.
  const cplx topOnly = CentralLoopSecondaryField(cplx(0.0, omega), a, 1, {0, 100}, {0, 0});
  EXPECT_GT(std::abs(topOnly - expected), 1e-2 * std::abs(expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, TemLayeredSpectrum,
                         testing::Values(TLayeredCase{"Hz1", 1.0}, TLayeredCase{"Hz300", 300.0},
                                         TLayeredCase{"kHz30", 3e4}),
                         [](const testing::TestParamInfo<TLayeredCase> &p) { return p.param.Name; });

// The time response of a layered model, brought back to the Laplace domain
// by int_0^inf e^{-st} f(t) dt (f the impulse response, -dB/dt / mu0), gives
// the kernel's field at real s: the transform to time loses nothing.
TEST(TemLayeredTransient, LaplaceTransformOfTheTransientIsTheKernelsField) {
  const DArray rho = {0, 100, 10, 1000};
  const DArray h = {0, 20, 50, 0};
  const double a = 50.0;
  DArray times;
  const double perDecade = 20.0;
  for (double e = -14.0; e <= 1.0 + 1e-9; e += 1.0 / perDecade) times.push_back(std::pow(10.0, e));
  const DArray dBdt = CentralLoopStepOff(times, a, 3, rho, h);
  for (double s : {1e3, 1e4, 1e5}) {
    // The trapezoid in log t of t e^{-st} f(t), which vanishes at both ends.
    double sum = 0.0;
    for (std::size_t i = 0; i < times.size(); ++i) {
      const double f = -dBdt[i] / TemMu0;
      sum += times[i] * std::exp(-s * times[i]) * f;
    }
    sum *= std::log(10.0) / perDecade;
    // The secondary field's -1/(2a) at s -> infinity is the image current's
    // instant at the switch, a delta that no gate sees.
    const cplx expected = CentralLoopSecondaryField(cplx(s, 0.0), a, 3, rho, h) + 0.5 / a;
    EXPECT_NEAR(sum / expected.real(), 1.0, 1e-5) << "s = " << s;
  }
}

// Late in the decay the apparent resistivity of a half-space is its own; at
// early times the late-time formula does not hold and says so by differing.
TEST(TemLateTimeResistivity, OfAHalfSpaceIsItsResistivityAtLateTimes) {
  for (double rho : {1.0, 100.0, 1e4}) {
    const double a = 50.0;
    // theta a = 0.01 and 0.003: late.
    for (double x : {0.01, 0.003}) {
      const double t = TemMu0 / rho * a * a / (4.0 * x * x);
      const DArray dBdt = CentralLoopStepOff({t}, a, 1, {0, rho}, {0, 0});
      EXPECT_NEAR(TemLateTimeResistivity(t, dBdt[0], a) / rho, 1.0, 1e-4) << rho << " at x = " << x;
    }
    const double early = TemMu0 / rho * a * a / 4.0;  // theta a = 1
    const DArray dBdt = CentralLoopStepOff({early}, a, 1, {0, rho}, {0, 0});
    EXPECT_GT(std::abs(TemLateTimeResistivity(early, dBdt[0], a) / rho - 1.0), 0.1);
  }
}

// A top layer of a micrometre is invisible: the response is the half-space
// below it, and the wavenumber grid stays bounded however thin the layer.
// The sum then ends at lambda a = 4000, so the late gates, where the answer
// is a small part of the field, keep 1e-3 rather than 1e-4.
TEST(TemForward, AVanishinglyThinTopLayerGivesTheHalfSpaceBelowIt) {
  DArray times;
  for (double e = -7.0; e <= -2.0 + 1e-9; e += 0.25) times.push_back(std::pow(10.0, e));
  const DArray thin = CentralLoopStepOff(times, 50.0, 2, {0, 100, 10}, {0, 1e-6, 0});
  for (std::size_t i = 0; i < times.size(); ++i)
    EXPECT_NEAR(thin[i] / (TemMu0 * HalfSpaceDhDt(times[i], 50.0, 10.0)), 1.0, times[i] <= 1e-3 ? 1e-4 : 1e-3)
        << times[i];
}

TEST(TemForward, RefusesAModelItCannotComputeWithNaN) {
  for (const auto &[rho, h, radius] :
       {std::tuple<DArray, DArray, double>{{0, 100, 10}, {0, 20, 0}, 0.0},
        {{0, 100, -10}, {0, 20, 0}, 50.0},
        {{0, 100, 10}, {0, 0, 0}, 50.0}}) {
    const DArray dBdt = CentralLoopStepOff({1e-3}, radius, 2, rho, h);
    EXPECT_TRUE(std::isnan(dBdt[0]));
  }
}

}  // namespace
}  // namespace orvika
