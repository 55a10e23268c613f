#include "core/method/mtforward.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/base/complex.h"
#include "core/base/forwardconstants.h"

namespace orvika {

namespace {
constexpr complex SqrtExponent{0.5L, 0.0L};
constexpr complex PhaseDouble{2.0L, 0.0L};
constexpr complex One{1.0L, 0.0L};

// Wave number of a layer: sqrt(i * x) with x = (sigma + eps * omega) * mu0 * omega.
complex WaveNumber(double rho, double omega, double mu0) {
  const auto x = static_cast<double>((1.0L / rho + static_cast<long double>(PermittivityTerm) * omega) *
                                     (static_cast<long double>(mu0) * omega));
  return ComplexPower(ComplexOf(0.0L, x), SqrtExponent);
}
// 2 i K h, that is K (h, 0) (2, 0) (0, 1). The factors' zero parts only add
// or subtract exact zeros and the factor 2 is exact, so for finite values
// this gives the products' bits without their idle multiplications.
complex PhaseArgument(const complex &k, double h) {
  const long double re = k.re * h;
  const long double im = k.im * h;
  return {-(im * PhaseDouble.re), re * PhaseDouble.re};
}
// The factor a of the surface impedance Z = a * Z1 of the top layer, by
// the upward recursion; rho_a = |a|^2 * rho1. a and b are work arrays of
// at least layerCount + 1 elements.
complex SurfaceFactor(double period, std::int32_t layerCount, const DArray &resistivities,
                      const DArray &thicknesses, double mu0, CArray &a, CArray &b) {
  const double omega = ForwardAngularFrequency(period);
  a[1] = One;
  // Walking upward, the lower layer's wave number is the upper one of the
  // pass before; keeping it halves the complex powers and changes no bit.
  complex lower = WaveNumber(resistivities[layerCount], omega, mu0);
  for (std::int32_t j = 2; j <= layerCount; ++j) {
    const std::int32_t k = layerCount - j + 1;
    const complex upper = WaveNumber(resistivities[k], omega, mu0);
    const complex p = ComplexMul(ComplexDiv(upper, lower), a[j - 1]);
    b[j] = ComplexDiv(ComplexSub(One, p), ComplexAdd(One, p));
    const complex phase = ComplexExp(PhaseArgument(upper, thicknesses[k]));
    const complex q = ComplexMul(b[j], phase);
    a[j] = ComplexDiv(ComplexSub(One, q), ComplexAdd(One, q));
    lower = upper;
  }
  return a[std::max(layerCount, 1)];
}
}  // namespace

namespace {
// Impedance phase of a surface factor, degrees: Z = conj(a) Z1 with Z1 at
// 45 degrees (see SurfaceImpedance), so arg Z = 45 - arg a.
double PhaseOfFactor(const complex &factor) {
  constexpr long double DegreesPerRadian = 180.0L / 3.141592653589793238462643383279502884L;
  return static_cast<double>(45.0L - std::atan2(factor.im, factor.re) * DegreesPerRadian);
}

// The shared loop of MTForward1D and MTForward1DWithPhase; phase may be null.
void Forward(std::int32_t n, std::int32_t L, DArray &appRho, DArray *phase, DArray periods, DArray resistivities,
             DArray thicknesses) {
  const std::int32_t periodCount = std::max(n, 0);
  const std::int32_t layerCount = std::max(L, 0);
  periods.resize(static_cast<std::size_t>(periodCount) + 2);
  resistivities.resize(static_cast<std::size_t>(layerCount) + 2);
  thicknesses.resize(static_cast<std::size_t>(layerCount) + 2);
  appRho.resize(static_cast<std::size_t>(periodCount) + 2);
  if (phase) phase->resize(static_cast<std::size_t>(periodCount) + 2);

  const double mu0 = ForwardMagneticConstant();
  CArray a(static_cast<std::size_t>(layerCount) + 2);
  CArray b(static_cast<std::size_t>(layerCount) + 2);
  a[1] = One;

  for (std::int32_t i = 1; i <= periodCount; ++i) {
    // Without layers the factor stays a[0], zero.
    const complex factor =
        layerCount == 0 ? a[0] : SurfaceFactor(periods[i], layerCount, resistivities, thicknesses, mu0, a, b);
    const long double modulus = ComplexAbs(factor);
    appRho[i] = static_cast<double>(modulus * modulus * resistivities[1]);
    if (phase) (*phase)[i] = layerCount == 0 ? NAN : PhaseOfFactor(factor);
  }
}
}  // namespace

void MTForward1D(std::int32_t n, std::int32_t L, DArray &appRho, DArray periods,
                 DArray resistivities, DArray thicknesses) {
  Forward(n, L, appRho, nullptr, std::move(periods), std::move(resistivities), std::move(thicknesses));
}

void MTForward1DWithPhase(std::int32_t n, std::int32_t L, DArray &appRho, DArray &phase, DArray periods,
                          DArray resistivities, DArray thicknesses) {
  Forward(n, L, appRho, &phase, std::move(periods), std::move(resistivities), std::move(thicknesses));
}

TSurfaceImpedance SurfaceImpedance(double period, std::int32_t L, DArray resistivities, DArray thicknesses) {
  const std::int32_t layerCount = std::max(L, 1);
  resistivities.resize(static_cast<std::size_t>(layerCount) + 2);
  thicknesses.resize(static_cast<std::size_t>(layerCount) + 2);
  CArray a(static_cast<std::size_t>(layerCount) + 2);
  CArray b(static_cast<std::size_t>(layerCount) + 2);
  const complex factor = SurfaceFactor(period, layerCount, resistivities, thicknesses, ForwardMagneticConstant(), a, b);
  const long double modulus = ComplexAbs(factor);
  TSurfaceImpedance z;
  z.RhoApp = static_cast<double>(modulus * modulus * resistivities[1]);
  // Z1 of the top layer in field units: |Z1| = sqrt(rho1 / (0.2 T)) at 45
  // degrees (e^{+i omega t}). The recursion's factor scales it and turns it
  // the other way round: its conjugate turns Z1.
  const long double top = std::sqrt(static_cast<long double>(resistivities[1]) / (0.2L * period));
  const long double half = std::sqrt(0.5L);
  const complex z1{top * half, top * half};
  z.Impedance = ComplexMul(ComplexOf(factor.re, -factor.im), z1);
  z.PhaseDegrees = PhaseOfFactor(factor);
  return z;
}

}  // namespace orvika
