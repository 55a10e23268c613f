#include "core/mtforward.h"

#include <algorithm>

#include "core/complex.h"
#include "core/forwardconstants.h"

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
}  // namespace

void MTForward1D(std::int32_t n, std::int32_t L, DArray &appRho, DArray periods,
                 DArray resistivities, DArray thicknesses) {
  const std::int32_t periodCount = std::max(n, 0);
  const std::int32_t layerCount = std::max(L, 0);
  periods.resize(static_cast<std::size_t>(periodCount) + 2);
  resistivities.resize(static_cast<std::size_t>(layerCount) + 2);
  thicknesses.resize(static_cast<std::size_t>(layerCount) + 2);
  appRho.resize(static_cast<std::size_t>(periodCount) + 2);

  const double mu0 = ForwardMagneticConstant();
  CArray a(static_cast<std::size_t>(layerCount) + 2);
  CArray b(static_cast<std::size_t>(layerCount) + 2);
  a[1] = One;

  for (std::int32_t i = 1; i <= periodCount; ++i) {
    const double omega = ForwardAngularFrequency(periods[i]);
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
    const long double modulus = ComplexAbs(a[layerCount]);
    appRho[i] = static_cast<double>(modulus * modulus * resistivities[1]);
  }
}

}  // namespace orvika
