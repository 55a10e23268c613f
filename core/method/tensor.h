// Conventions: docs/methods/tensor.md
// The analysis of the whole impedance tensor: is a sounding 1-D, over which
// periods, and which way does the structure strike. Free functions over a
// 2x2 complex tensor with the variances of its elements, the tipper where
// there is one.
//
// The conventions, derived in that note:
// - x is north, y east; an angle is in degrees clockwise from north. A
//   tensor rotated by theta is the tensor in axes turned by theta:
//   Z' = R Z R^T with R = [[cos, sin], [-sin, cos]]; a tipper T' = T R^T.
// - Var is the variance of a complex element as the readers hold it:
//   sqrt(Var) is the standard error of its real part and of its imaginary
//   part alike (the same reading as rho_a's error 2 sqrt(Var) / |Z|).
// - Errors are first-order (linear) propagation of those variances through
//   every formula, exact derivatives (forward-mode differentiation), the
//   eight real parts independent.
// - A strike has a 90 degree ambiguity: it is given in [0, 90), the strike
//   or the strike + 90.
#pragma once
#include <complex>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace orvika {

using TTensorCx = std::complex<double>;

// Element indices: [0][0] xx, [0][1] xy, [1][0] yx, [1][1] yy.
struct TTensor {
  TTensorCx Z[2][2] = {};
  double Var[2][2] = {{NAN, NAN}, {NAN, NAN}};  // NaN: not known
};

// Hz = Tx Hx + Ty Hy.
struct TTipper {
  TTensorCx T[2] = {};
  double Var[2] = {NAN, NAN};
};

// A value and its standard error (NaN where it has none or it is undefined).
struct TValueErr {
  double Value = std::numeric_limits<double>::quiet_NaN();
  double Err = std::numeric_limits<double>::quiet_NaN();
};

// The tensor in axes turned by angleDeg clockwise (variances propagated
// with the elements independent, so their sum is kept), the tipper alike.
TTensor RotateTensor(const TTensor &z, double angleDeg);
// R of the axes turned by angleDeg clockwise: [[cos, sin], [-sin, cos]].
void RotationMatrix(double angleDeg, double r[2][2]);
TTipper RotateTipper(const TTipper &t, double angleDeg);

// The invariant modes (complex, with the variance of the complex value):
// Berdichevsky's (Zxy - Zyx) / 2 and Rung-Arunwan et al.'s
// sqrt((Zxx^2 + Zxy^2 + Zyx^2 + Zyy^2) / 2), the root in the half plane of
// Zxy - Zyx; and the determinant's root sqrt(Zxx Zyy - Zxy Zyx) alike.
struct TModeValue {
  TTensorCx Z;
  double Var = NAN;
  // dZ / dZ_ij: a reader with the elements' whole covariance takes the
  // variance from it, sum_ab g_a conj(g_b) Cov_ab, in place of Var.
  TTensorCx Grad[2][2] = {};
};
TModeValue BerdichevskyMode(const TTensor &z);
TModeValue SsqMode(const TTensor &z);
TModeValue DeterminantMode(const TTensor &z);

// The dimensionality classes of the rotational invariants (Weaver, Agarwal
// & Lilley 2000, the cases as Marti et al. 2009 read them).
enum class TInvariantClass { Undefined, OneD, TwoD, ThreeDTwoDTwist, ThreeDOneDTwoDDiagonal, ThreeDTwoD, ThreeD };
const char *InvariantClassName(TInvariantClass c);  // "1-D", "2-D", "3-D/2-D twist", ...

enum class TVerdict { Undefined, OneD, TwoD, ThreeD };
const char *VerdictName(TVerdict v);  // "1-D", "2-D", "3-D"; "" for Undefined

// The thresholds of the verdict and of the invariants' classes. A test
// "value <= limit" passes when |value| - ErrorSigmas * err <= limit: a
// period is called non-1-D only where its data say so beyond their errors.
struct TTensorOptions {
  double BetaLimitDeg = 3.0;
  double EllipticityLimit = 0.1;
  double InvariantThreshold = 0.15;
  double ErrorSigmas = 1.0;
};

// Induction arrow (Parkinson: reversed, so a real arrow points to a
// conductor): length and azimuth (degrees clockwise from north).
struct TArrow {
  TValueErr Length, AzimuthDeg;
};

struct TTensorInput {
  double Period = 0.0;  // s
  std::optional<TTensor> Z;
  std::optional<TTipper> T;
};

struct TTensorPeriod {
  double Period = 0.0;
  bool HasZ = false, HasTipper = false;
  // Phase tensor (Caldwell, Bibby & Brown 2004).
  double Phi[2][2] = {{NAN, NAN}, {NAN, NAN}};
  TValueErr AlphaDeg, BetaDeg, PhiMax, PhiMin, PhiMaxDeg, PhiMinDeg, Ellipticity;
  TValueErr StrikeDeg;  // alpha - beta, in [0, 90)
  // Skews (Swift 1967; Bahr 1988, 1991).
  TValueErr SwiftSkew, BahrSkew;
  // Rotational invariants I1..I7 (index 0..6), Q, their class and strike.
  TValueErr Invariant[7], Q;
  TInvariantClass Class = TInvariantClass::Undefined;
  TValueErr InvariantStrikeDeg;  // in [0, 90)
  // Tipper.
  TValueErr TipperMagnitude;
  TArrow RealArrow, ImagArrow;
  TVerdict Verdict = TVerdict::Undefined;
};

TTensorPeriod AnalyseTensorPeriod(const TTensorInput &in, const TTensorOptions &options = {});

// The verdict of one period's numbers under the options.
TVerdict VerdictOf(const TTensorPeriod &p, const TTensorOptions &options);
// The rule in words, with its numbers ("1-D where |beta| <= 3 deg and ...").
std::string VerdictRuleText(const TTensorOptions &options);

// A survey of strikes over periods: the circular mean of 4 theta (so the
// 90 degree ambiguity folds away), in [0, 90), and its concentration
// |mean of e^{4 i theta}| (1: all the same, near 0: no common strike).
struct TStrikeSurvey {
  double StrikeDeg = std::numeric_limits<double>::quiet_NaN();
  double Concentration = std::numeric_limits<double>::quiet_NaN();
  std::size_t Count = 0;
};
TStrikeSurvey SurveyStrikes(const std::vector<double> &strikesDeg);

struct TTensorAnalysis {
  std::vector<TTensorPeriod> Periods;
  // Over the periods not called 1-D (a 1-D period has no strike).
  TStrikeSurvey PhaseTensorStrike, InvariantStrike;
  std::size_t OneDCount = 0, VerdictCount = 0;
};
TTensorAnalysis AnalyseTensor(const std::vector<TTensorInput> &rows, const TTensorOptions &options = {});

}  // namespace orvika
