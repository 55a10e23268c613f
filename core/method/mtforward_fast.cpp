#include "core/method/mtforward_fast.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>

#include "core/base/forwardconstants.h"

// Layout: the recursion of each period is independent of the others, so the
// loop over layers runs outside and the loops over periods inside, on plain
// arrays of doubles (real and imaginary parts apart). The inner loops have
// no branch and no library call: the exponential, sine and cosine below are
// written out in arithmetic and bit operations, which lets the compiler turn
// them into vector code for any instruction set. On x86-64 the same loops
// are also compiled for AVX2 and AVX-512 and the widest set the processor
// has is chosen at run time; the plain build stays baseline.
//
// Speed: a period's work in one layer is a long chain of dependent
// operations (the polynomials above all), and the periods are independent.
// The processor overlaps periods only as far as its reordering window
// reaches, so each layer runs in three passes over the periods (wave
// numbers; exponential, sine and cosine; the impedance), each with a body
// short enough that several periods are in flight at once, and the
// polynomials are evaluated by Estrin's scheme (powers of the argument
// and pairs of terms, a chain of about log2 of the degree) rather than
// Horner's (a chain as long as the degree). This matters most where the
// code is not scheduled for the processor: Chromium compiles WebAssembly
// in the order the operations come, and there a 60-layer call took 1.5
// times as long with one pass and Horner's scheme (the AVX2 build gains
// 15 % as well; bench/forward_bench).

namespace orvika {

namespace {

// Layer phases 2 s h beyond 700 are computed as 700: exp(-700) (about
// 1e-304) cannot move the impedance by one unit in the last place, so the
// layer acts as infinitely thick, which is the limit in any precision, also
// for an infinite thickness. The cap keeps exp's scale factor a normal
// double and the angle's range reduction short.
constexpr double PhaseCap = 700.0;

// Adding and subtracting 1.5 * 2^52 rounds a double of magnitude below 2^51
// to an integer, and leaves that integer in the low bits of the sum.
constexpr double RoundingShifter = 0x1.8p52;

// ln 2 split so that n * Ln2High is exact for |n| < 2^20.
constexpr double InvLn2 = 0x1.71547652b82fep0;
constexpr double Ln2High = 0x1.62e42feep-1;
constexpr double Ln2Low = 0x1.a39ef35793c76p-33;

// pi/2 in three parts of 33 bits, so that n * part is exact for |n| < 2^20.
constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double HalfPi1 = 0x1.921fb544p0;
constexpr double HalfPi2 = 0x1.0b4611a6p-34;
constexpr double HalfPi3 = 0x1.3198a2ep-69;

#define ORVIKA_INLINE inline __attribute__((always_inline))

ORVIKA_INLINE std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }
ORVIKA_INLINE double FromBits(std::uint64_t v) { return std::bit_cast<double>(v); }

struct TDecay {
  double Value;          // exp(-t)
  double MinusOne;       // exp(-t) - 1, without cancellation for small t
};

// exp(-t) for 0 <= t <= PhaseCap: -t = n ln2 + r, |r| <= ln2/2, and
// e^r = 1 + r P(r) with P the Taylor series to degree 12 (remainder below
// 1e-17), P(r) = sum a_j r^j with a_j = 1/(j+1)!. Keeping r P(r) apart
// gives exp(-t) - 1 accurately as well. With |r| < 0.35 each partial sum
// of Estrin's scheme is dominated by its leading term, so it rounds as
// Horner's does, to a few units in the last place.
ORVIKA_INLINE TDecay Decay(double t) {
  const double y = -t;
  const double shifted = y * InvLn2 + RoundingShifter;
  const double n = shifted - RoundingShifter;
  const double r = (y - n * Ln2High) - n * Ln2Low;
  const double r2 = r * r;
  const double r4 = r2 * r2;
  const double r8 = r4 * r4;
  const double p01 = 1.0 + 0.5 * r;
  const double p23 = 1.0 / 6.0 + (1.0 / 24.0) * r;
  const double p45 = 1.0 / 120.0 + (1.0 / 720.0) * r;
  const double p67 = 1.0 / 5040.0 + (1.0 / 40320.0) * r;
  const double p89 = 1.0 / 362880.0 + (1.0 / 3628800.0) * r;
  const double p1011 = 1.0 / 39916800.0 + (1.0 / 479001600.0) * r;
  const double p12 = 1.0 / 6227020800.0;
  const double p = ((p01 + p23 * r2) + (p45 + p67 * r2) * r4) + ((p89 + p1011 * r2) + p12 * r4) * r8;
  const double rp = r * p;  // e^r - 1
  // 2^n from n's integer bits; n >= -1010 here, so the scale is normal.
  const std::uint64_t exponent = Bits(shifted) - Bits(RoundingShifter) + 1023;
  const double scale = FromBits(exponent << 52);
  return {scale + scale * rp, scale * rp + (scale - 1.0)};
}

struct TTurn {
  double Sine;
  double Cosine;
  double CosineMinusOne;  // cos t - 1, without cancellation for small t
};

// sin t and cos t for 0 <= t <= PhaseCap: t = n pi/2 + r with
// |r| <= pi/4, Taylor series of sin r to r^17 and cos r to r^18, and the
// quadrant n mod 4 applied by swapping and sign bits. With z = r^2:
// sin r = r + r z S(z), S(z) = sum s_j z^j, s_j = (-1)^(j+1) / (2j+3)!, and
// cos r - 1 = z C(z), C(z) = sum c_j z^j, c_j = (-1)^(j+1) / (2j+2)!, both
// by Estrin's scheme in z (z <= 0.62).
ORVIKA_INLINE TTurn Turn(double t) {
  const double shifted = t * TwoOverPi + RoundingShifter;
  const double n = shifted - RoundingShifter;
  const double r = ((t - n * HalfPi1) - n * HalfPi2) - n * HalfPi3;
  const double z = r * r;
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const double s01 = -1.0 / 6.0 + (1.0 / 120.0) * z;
  const double s23 = -1.0 / 5040.0 + (1.0 / 362880.0) * z;
  const double s45 = -1.0 / 39916800.0 + (1.0 / 6227020800.0) * z;
  const double s67 = -1.0 / 1307674368000.0 + (1.0 / 355687428096000.0) * z;
  const double s = r + r * z * ((s01 + s23 * z2) + (s45 + s67 * z2) * z4);
  const double c01 = -0.5 + (1.0 / 24.0) * z;
  const double c23 = -1.0 / 720.0 + (1.0 / 40320.0) * z;
  const double c45 = -1.0 / 3628800.0 + (1.0 / 479001600.0) * z;
  const double c67 = -1.0 / 87178291200.0 + (1.0 / 20922789888000.0) * z;
  const double c8 = -1.0 / 6402373705728000.0;
  double c = ((c01 + c23 * z2) + (c45 + c67 * z2) * z4) + c8 * (z4 * z4);
  const double cosMinusOne = c * z;  // of r
  c = cosMinusOne + 1.0;
  const std::uint64_t quadrant = Bits(shifted) - Bits(RoundingShifter);
  const std::uint64_t swap = std::uint64_t{0} - (quadrant & 1);
  const std::uint64_t sb = Bits(s);
  const std::uint64_t cb = Bits(c);
  const std::uint64_t diff = (sb ^ cb) & swap;
  const double sine = FromBits((sb ^ diff) ^ ((quadrant & 2) << 62));
  const double cosine = FromBits((cb ^ diff) ^ (((quadrant + 1) & 2) << 62));
  // Beyond the first quadrant cos t <= cos(pi/4), so cos t - 1 cancels little.
  return {sine, cosine, n < 0.5 ? cosMinusOne : cosine - 1.0};
}

// sqrt(x/2), the real and imaginary part of the wave number sqrt(i x), with
// x = (sigma + eps omega) mu0 omega.
ORVIKA_INLINE double WavePart(double conductivity, double permittivityOmega, double muOmega) {
  return std::sqrt(0.5 * ((conductivity + permittivityOmega) * muOmega));
}

// Short inputs read as zero beyond their end, as MTForward1D's zero-filled
// copies do, so both engines give the same response for the same arrays
// (NaN here would differ from the exact engine, not mark a missing value).
double AtOrZero(const DArray &values, std::int32_t i) {
  return i >= 0 && static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : 0.0;
}

struct TRecursion {
  std::int32_t N;
  std::int32_t L;
  const DArray *Resistivities;
  const DArray *Thicknesses;
  TFastForwardScratch *Scratch;
};

// The three passes of one layer k over the n periods, each a loop of its
// own (see Speed above); the arrays are distinct, as __restrict tells the
// compiler so that it vectorises every pass.

// The wave part of layer k, its ratio to the layer below's (both wave
// numbers lie on the same diagonal, so the ratio is real), and the phase
// t = 2 s h capped.
ORVIKA_INLINE void WavePass(std::size_t n, double conductivity, double twiceThickness,
                            const double *__restrict eo, const double *__restrict mo,
                            const double *__restrict lower, double *__restrict wave, double *__restrict ratio,
                            double *__restrict phase) {
  for (std::size_t i = 0; i < n; ++i) {
    const double s = WavePart(conductivity, eo[i], mo[i]);
    wave[i] = s;
    ratio[i] = s / lower[i];
    phase[i] = std::min(twiceThickness * s, PhaseCap);
  }
}

// exp(-t), sin t and cos t of every phase, and their parts less one. The
// exponential and the turn are independent chains: one loop gives the
// processor both at once.
ORVIKA_INLINE void FactorPass(std::size_t n, const double *__restrict phase, double *__restrict decay,
                              double *__restrict decayMinusOne, double *__restrict sine, double *__restrict cosine,
                              double *__restrict cosineMinusOne) {
  for (std::size_t i = 0; i < n; ++i) {
    const TDecay d = Decay(phase[i]);
    const TTurn t = Turn(phase[i]);
    decay[i] = d.Value;
    decayMinusOne[i] = d.MinusOne;
    sine[i] = t.Sine;
    cosine[i] = t.Cosine;
    cosineMinusOne[i] = t.CosineMinusOne;
  }
}

// The impedance through layer k: a = (1 - b f) / (1 + b f) with
// b = (1 - p) / (1 + p), p the ratio times the impedance below, and the
// layer factor f = exp(2 i k h), rewritten as
//   a = (2 p - (1 - p) (f - 1)) / (2 + (1 - p) (f - 1)),
// which needs one division and never forms 1 - b f: for thin layers f - 1
// is small and comes straight from expm1 and cos - 1, so thin sheets of high
// contrast lose no digits to cancellation. Leaves the layer's wave part in
// lower for the layer above.
ORVIKA_INLINE void ImpedancePass(std::size_t n, const TFastForwardScratch &w, double *__restrict re,
                                 double *__restrict im, double *__restrict lower) {
  const double *__restrict wave = w.Wave.data();
  const double *__restrict ratio = w.Ratio.data();
  const double *__restrict decay = w.DecayValue.data();
  const double *__restrict decayMinusOne = w.DecayMinusOne.data();
  const double *__restrict sine = w.Sine.data();
  const double *__restrict cosine = w.Cosine.data();
  const double *__restrict cosineMinusOne = w.CosineMinusOne.data();
  for (std::size_t i = 0; i < n; ++i) {
    const double pr = ratio[i] * re[i];
    const double pi = ratio[i] * im[i];
    // f - 1 = (e^-t - 1) cos t + (cos t - 1) + i e^-t sin t
    const double fr = decayMinusOne[i] * cosine[i] + cosineMinusOne[i];
    const double fi = decay[i] * sine[i];
    const double wr = (1.0 - pr) * fr + pi * fi;
    const double wi = (1.0 - pr) * fi - pi * fr;
    const double numRe = 2.0 * pr - wr;
    const double numIm = 2.0 * pi - wi;
    const double denRe = 2.0 + wr;
    const double denIm = wi;
    const double scale = 1.0 / (denRe * denRe + denIm * denIm);
    re[i] = (numRe * denRe + numIm * denIm) * scale;
    im[i] = (numIm * denRe - numRe * denIm) * scale;
    lower[i] = wave[i];
  }
}

// Leaves the normalised surface impedance of every period in Re/Im.
ORVIKA_INLINE void RunRecursion(const TRecursion &job) {
  const std::size_t n = static_cast<std::size_t>(job.N);
  TFastForwardScratch &w = *job.Scratch;
  const double *eo = w.PermittivityOmega.data();
  const double *mo = w.MuOmega.data();
  double *lower = w.LowerWave.data();

  const double bottom = 1.0 / AtOrZero(*job.Resistivities, job.L);
  for (std::size_t i = 0; i < n; ++i) lower[i] = WavePart(bottom, eo[i], mo[i]);
  std::fill(w.Re.begin(), w.Re.end(), 1.0);
  std::fill(w.Im.begin(), w.Im.end(), 0.0);
  for (std::int32_t k = job.L - 1; k >= 1; --k) {
    const double conductivity = 1.0 / AtOrZero(*job.Resistivities, k);
    const double twiceThickness = 2.0 * AtOrZero(*job.Thicknesses, k);
    WavePass(n, conductivity, twiceThickness, eo, mo, lower, w.Wave.data(), w.Ratio.data(), w.Phase.data());
    FactorPass(n, w.Phase.data(), w.DecayValue.data(), w.DecayMinusOne.data(), w.Sine.data(), w.Cosine.data(),
               w.CosineMinusOne.data());
    ImpedancePass(n, w, w.Re.data(), w.Im.data(), lower);
  }
}

void RecursionBaseline(const TRecursion &job) { RunRecursion(job); }

#if defined(__x86_64__) && defined(__GNUC__)
#define ORVIKA_FAST_DISPATCH 1
__attribute__((target("avx2,fma"))) void RecursionAvx2(const TRecursion &job) { RunRecursion(job); }
__attribute__((target("avx512f,avx512dq,avx2,fma"))) void RecursionAvx512(const TRecursion &job) {
  RunRecursion(job);
}
#endif

using TRecursionFunction = void (*)(const TRecursion &);

struct TPath {
  const char *Name;
  TRecursionFunction Run;
  bool Available;
};

const TPath *Paths(std::size_t &count) {
#ifdef ORVIKA_FAST_DISPATCH
  static const TPath paths[] = {
      {"avx512", RecursionAvx512,
       __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx2") &&
           __builtin_cpu_supports("fma")},
      {"avx2", RecursionAvx2, __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")},
      {"baseline", RecursionBaseline, true}};
#else
  static const TPath paths[] = {{"baseline", RecursionBaseline, true}};
#endif
  count = std::size(paths);
  return paths;
}

// The widest path this processor runs, chosen once.
const TPath &BestPath() {
  static const TPath &best = []() -> const TPath & {
    std::size_t count = 0;
    const TPath *paths = Paths(count);
    for (std::size_t i = 0; i < count; ++i)
      if (paths[i].Available) return paths[i];
    return paths[count - 1];
  }();
  return best;
}

void Forward(const TPath &path, std::int32_t n, std::int32_t L, DArray &appRho, const DArray &periods,
             const DArray &resistivities, const DArray &thicknesses, TFastForwardScratch &scratch) {
  const std::int32_t periodCount = std::max(n, 0);
  appRho.resize(static_cast<std::size_t>(periodCount) + 2);
  if (periodCount == 0) return;
  const double topRho = AtOrZero(resistivities, 1);
  if (L < 1) {
    for (std::int32_t i = 1; i <= periodCount; ++i) appRho[static_cast<std::size_t>(i)] = 0.0 * topRho;
    return;
  }
  const auto size = static_cast<std::size_t>(periodCount);
  for (DArray *a : {&scratch.PermittivityOmega, &scratch.MuOmega, &scratch.LowerWave, &scratch.Re, &scratch.Im,
                    &scratch.Wave, &scratch.Ratio, &scratch.Phase, &scratch.DecayValue, &scratch.DecayMinusOne,
                    &scratch.Sine, &scratch.Cosine, &scratch.CosineMinusOne})
    a->resize(size);
  const double mu0 = ForwardMagneticConstant();
  for (std::size_t i = 0; i < size; ++i) {
    const double omega = ForwardAngularFrequency(AtOrZero(periods, static_cast<std::int32_t>(i) + 1));
    scratch.PermittivityOmega[i] = PermittivityTerm * omega;
    scratch.MuOmega[i] = mu0 * omega;
  }
  path.Run({periodCount, L, &resistivities, &thicknesses, &scratch});
  for (std::size_t i = 0; i < size; ++i) {
    const double re = scratch.Re[i];
    const double im = scratch.Im[i];
    appRho[i + 1] = (re * re + im * im) * topRho;
  }
}

}  // namespace

void MTForward1DFast(std::int32_t n, std::int32_t L, DArray &appRho, const DArray &periods,
                     const DArray &resistivities, const DArray &thicknesses, TFastForwardScratch &scratch) {
  Forward(BestPath(), n, L, appRho, periods, resistivities, thicknesses, scratch);
}

bool MTForward1DFastOn(std::string_view instructionSet, std::int32_t n, std::int32_t L, DArray &appRho,
                       const DArray &periods, const DArray &resistivities, const DArray &thicknesses,
                       TFastForwardScratch &scratch) {
  std::size_t count = 0;
  const TPath *paths = Paths(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (instructionSet != paths[i].Name) continue;
    if (!paths[i].Available) return false;
    Forward(paths[i], n, L, appRho, periods, resistivities, thicknesses, scratch);
    return true;
  }
  return false;
}

const char *FastForwardInstructionSet() { return BestPath().Name; }

}  // namespace orvika
