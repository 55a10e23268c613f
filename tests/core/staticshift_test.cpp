// A static shift by hand and why a 1-D inversion cannot find it: the layered
// earth's response is invariant under rho x g^2, h x g, up to rho_a x g^2.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "core/formats/soundingsource.h"
#include "core/method/mtforward.h"
#include "core/method/temforward.h"

namespace orvika {
namespace {

constexpr double Pi = 3.14159265358979323846;
const DArray Rho = {0, 100, 10, 1000, 30};
const DArray H = {0, 500, 2000, 800, 0};

DArray Periods() {
  DArray p = {0};
  for (int i = 0; i <= 32; ++i) p.push_back(std::pow(10.0, -4.0 + 0.25 * i));
  return p;
}

DArray Scaled(const DArray &a, double f) {
  DArray out = a;
  for (double &v : out) v *= f;
  return out;
}

double RhoOf(std::complex<double> z, double period) { return std::norm(z) / (2.0 * Pi / period * TemMu0); }
double DegreesOf(std::complex<double> z) { return std::arg(z) * 180.0 / Pi; }

// The quasi-static equation has the invariance exactly: rho_a x g^2 and the
// same phase to 1e-12 over eight decades of period, for g above and below 1.
TEST(StaticShift, QuasiStaticResponseIsInvariantUnderRhoTimesGSquaredAndDepthsTimesG) {
  const DArray periods = Periods();
  for (double g : {2.0, 0.5, 3.7}) {
    const DArray rho = Scaled(Rho, g * g), h = Scaled(H, g);
    for (std::size_t i = 1; i < periods.size(); ++i) {
      const std::complex<double> z0 = QuasiStaticImpedance(periods[i], 4, Rho, H);
      const std::complex<double> zg = QuasiStaticImpedance(periods[i], 4, rho, h);
      EXPECT_NEAR(RhoOf(zg, periods[i]) / (g * g * RhoOf(z0, periods[i])), 1.0, 1e-12) << g << " " << periods[i];
      EXPECT_NEAR(DegreesOf(zg), DegreesOf(z0), 1e-12 * 45.0) << g << " " << periods[i];
    }
  }
}

// The MT forward is that equation with a small permittivity term eps omega
// beside 1/rho, which the scaling does not carry: it keeps the invariance to
// within eps omega rho g^2 (relative, and in radians for the phase), and no
// worse. Where that term is negligible it is the quasi-static response.
TEST(StaticShift, MtForwardKeepsTheInvarianceUpToItsPermittivityTerm) {
  const DArray periods = Periods();
  const std::int32_t n = static_cast<std::int32_t>(periods.size()) - 1;
  DArray rho0, phase0;
  MTForward1DWithPhase(n, 4, rho0, phase0, periods, Rho, H);
  for (double g : {2.0, 0.5}) {
    DArray rhoG, phaseG;
    MTForward1DWithPhase(n, 4, rhoG, phaseG, periods, Scaled(Rho, g * g), Scaled(H, g));
    for (std::int32_t i = 1; i <= n; ++i) {
      const double bound = 8.8534e-11 * 2.0 * Pi / periods[i] * 1000.0 * std::max(g * g, 1.0);
      EXPECT_LE(std::abs(rhoG[i] / (g * g * rho0[i]) - 1.0), bound + 1e-13) << g << " " << periods[i];
      EXPECT_LE(std::abs(phaseG[i] - phase0[i]) * Pi / 180.0, bound + 1e-13) << g << " " << periods[i];
    }
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    if (periods[i] < 0.1) continue;
    const std::complex<double> z = QuasiStaticImpedance(periods[i], 4, Rho, H);
    EXPECT_NEAR(RhoOf(z, periods[i]) / rho0[i], 1.0, 1e-5) << periods[i];
    EXPECT_NEAR(DegreesOf(z), phase0[i], 1e-4) << periods[i];
  }
}

// The shift by hand multiplies every rho_a of what was read, a sounding
// file's as a transfer function's, and leaves phases and errors alone.
TEST(StaticShift, ReadingWithAFactorMultipliesRhoAOnly) {
  const std::string text = "3\n0.01 100 0.05 45 1\n1 50 0.1 60 2\n100 200 0.07 30 3\n";
  const TSoundingSource plain = ParseSoundingSource(text, "s", {});
  TTfOptions options;
  options.StaticShift = 4.0;
  const TSoundingSource shifted = ParseSoundingSource(text, "s", options);
  ASSERT_EQ(shifted.Read.Status, TReadStatus::Ok) << shifted.Read.Refusal.Reason;
  for (std::int32_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(shifted.Read.Data.RhoApp[i], 4.0 * plain.Read.Data.RhoApp[i]);
    EXPECT_EQ(shifted.Read.Data.Error[i], plain.Read.Data.Error[i]);
    EXPECT_EQ(shifted.Read.Data.Phase[i], plain.Read.Data.Phase[i]);
    EXPECT_EQ(shifted.Read.Data.Period[i], plain.Read.Data.Period[i]);
  }
  EXPECT_TRUE(StaticShiftInRange(1.0) && StaticShiftInRange(1e-3) && StaticShiftInRange(1e3));
  EXPECT_FALSE(StaticShiftInRange(0.0) || StaticShiftInRange(-2.0) || StaticShiftInRange(NAN) ||
               StaticShiftInRange(1e4));
}

}  // namespace
}  // namespace orvika
