#include "core/method/tensor.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace orvika {
namespace {

constexpr double Deg = 180.0 / std::numbers::pi;

// A number with its derivatives by the eight real inputs (the real and
// imaginary parts of xx, xy, yx, yy; of Tx, Ty in the first four for a
// tipper): first-order propagation with exact derivatives, in one pass.
constexpr int Inputs = 8;
struct TDual {
  double V = 0.0;
  std::array<double, Inputs> D{};
};

TDual Constant(double v) { return TDual{v, {}}; }
TDual Seed(double v, int k) {
  TDual d{v, {}};
  d.D[static_cast<std::size_t>(k)] = 1.0;
  return d;
}
TDual operator+(const TDual &a, const TDual &b) {
  TDual r{a.V + b.V, {}};
  for (int k = 0; k < Inputs; ++k) r.D[k] = a.D[k] + b.D[k];
  return r;
}
TDual operator-(const TDual &a, const TDual &b) {
  TDual r{a.V - b.V, {}};
  for (int k = 0; k < Inputs; ++k) r.D[k] = a.D[k] - b.D[k];
  return r;
}
TDual operator-(const TDual &a) { return Constant(0.0) - a; }
TDual operator*(const TDual &a, const TDual &b) {
  TDual r{a.V * b.V, {}};
  for (int k = 0; k < Inputs; ++k) r.D[k] = a.D[k] * b.V + a.V * b.D[k];
  return r;
}
TDual operator*(double s, const TDual &a) {
  TDual r{s * a.V, {}};
  for (int k = 0; k < Inputs; ++k) r.D[k] = s * a.D[k];
  return r;
}
TDual operator/(const TDual &a, const TDual &b) {
  const double inv = 1.0 / b.V, q = a.V * inv;
  TDual r{q, {}};
  for (int k = 0; k < Inputs; ++k) r.D[k] = (a.D[k] - q * b.D[k]) * inv;
  return r;
}
// f(a) with f'(a) given.
TDual Chain(const TDual &a, double f, double slope) {
  TDual r{f, {}};
  for (int k = 0; k < Inputs; ++k) r.D[k] = slope * a.D[k];
  return r;
}
TDual Atan(const TDual &a) { return Chain(a, std::atan(a.V), 1.0 / (1.0 + a.V * a.V)); }
TDual Atan2(const TDual &y, const TDual &x) {
  const double inv = 1.0 / (x.V * x.V + y.V * y.V), cx = x.V * inv, cy = y.V * inv;
  TDual r{std::atan2(y.V, x.V), {}};
  for (int k = 0; k < Inputs; ++k) r.D[k] = cx * y.D[k] - cy * x.D[k];
  return r;
}
// The length of (a, b). At the origin it has no derivative: the one taken
// there spreads the change evenly over both directions (for independent
// inputs the variance of the length is then the mean of a's and b's), the
// limit of the first-order error where a and b carry equal noise.
TDual Hypot(const TDual &a, const TDual &b) {
  const double h = std::sqrt(a.V * a.V + b.V * b.V);  // no overflow at impedance sizes
  TDual r{h, {}};
  if (h > 0.0) {
    const double ca = a.V / h, cb = b.V / h;
    for (int k = 0; k < Inputs; ++k) r.D[k] = ca * a.D[k] + cb * b.D[k];
  } else {
    for (int k = 0; k < Inputs; ++k) r.D[k] = std::sqrt(0.5 * (a.D[k] * a.D[k] + b.D[k] * b.D[k]));
  }
  return r;
}

struct TCDual {
  TDual Re, Im;
};
TCDual operator+(const TCDual &a, const TCDual &b) { return {a.Re + b.Re, a.Im + b.Im}; }
TCDual operator-(const TCDual &a, const TCDual &b) { return {a.Re - b.Re, a.Im - b.Im}; }
TDual Abs(const TCDual &a) { return Hypot(a.Re, a.Im); }
// Im(a conj(b)).
TDual ImTimesConj(const TCDual &a, const TCDual &b) { return a.Im * b.Re - a.Re * b.Im; }

// The standard error of a dual under the inputs' variances.
double ErrOf(const TDual &d, const std::array<double, Inputs> &var) {
  double s = 0.0;
  for (int k = 0; k < Inputs; ++k)
    if (d.D[k] != 0.0) s += d.D[k] * d.D[k] * var[k];
  return std::sqrt(s);
}

// An angle of 90 degree ambiguity into [0, 90).
double Fold90(double deg) {
  double r = std::fmod(deg, 90.0);
  if (r < 0.0) r += 90.0;
  return r >= 90.0 ? 0.0 : r;
}

bool Exceeds(const TValueErr &v, double limit, const TTensorOptions &o) {
  const double err = std::isfinite(v.Err) ? v.Err : 0.0;
  return std::abs(v.Value) - o.ErrorSigmas * err > limit;
}

void AnalyseZ(const TTensor &z, const TTensorOptions &o, TTensorPeriod &p) {
  std::array<double, Inputs> var{};
  TCDual e[2][2];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const int k = 2 * (2 * i + j);
      e[i][j] = {Seed(z.Z[i][j].real(), k), Seed(z.Z[i][j].imag(), k + 1)};
      const double v = std::isfinite(z.Var[i][j]) && z.Var[i][j] > 0.0 ? z.Var[i][j] : 0.0;
      var[static_cast<std::size_t>(k)] = var[static_cast<std::size_t>(k) + 1] = v;
    }
  auto out = [&](const TDual &d) { return TValueErr{d.V, ErrOf(d, var)}; };
  const TDual &x11 = e[0][0].Re, &x12 = e[0][1].Re, &x21 = e[1][0].Re, &x22 = e[1][1].Re;
  const TDual &y11 = e[0][0].Im, &y12 = e[0][1].Im, &y21 = e[1][0].Im, &y22 = e[1][1].Im;

  // Phase tensor Phi = X^-1 Y.
  const TDual detX = x11 * x22 - x12 * x21;
  if (detX.V != 0.0 && std::isfinite(detX.V)) {
    const TDual f11 = (x22 * y11 - x12 * y21) / detX;
    const TDual f12 = (x22 * y12 - x12 * y22) / detX;
    const TDual f21 = (x11 * y21 - x21 * y11) / detX;
    const TDual f22 = (x11 * y22 - x21 * y12) / detX;
    p.Phi[0][0] = f11.V;
    p.Phi[0][1] = f12.V;
    p.Phi[1][0] = f21.V;
    p.Phi[1][1] = f22.V;
    const TDual tr = f11 + f22, sk = f12 - f21, dif = f11 - f22, off = f12 + f21;
    const TDual pp = 0.5 * Hypot(tr, sk), qq = 0.5 * Hypot(dif, off);
    const TDual phiMax = pp + qq, phiMin = pp - qq;
    // beta = atan(sk / tr) / 2 in (-45, 45], written without the division.
    const TDual beta = (180.0 / std::numbers::pi / 2.0) * (tr.V >= 0.0 ? Atan2(sk, tr) : Atan2(-sk, -tr));
    p.PhiMax = out(phiMax);
    p.PhiMin = out(phiMin);
    p.PhiMaxDeg = out(Deg * Atan(phiMax));
    p.PhiMinDeg = out(Deg * Atan(phiMin));
    p.BetaDeg = out(beta);
    p.Ellipticity = out(qq / pp);
    if (qq.V > 0.0) {
      // alpha is the direction of no ellipse where Phi is a circle.
      const TDual alpha = (Deg / 2.0) * Atan2(off, dif);
      p.AlphaDeg = out(alpha);
      const TDual strike = alpha - beta;
      p.StrikeDeg = {Fold90(strike.V), ErrOf(strike, var)};
    }
  }

  // Skews.
  const TCDual s1 = e[0][0] + e[1][1], s2 = e[0][1] + e[1][0];
  const TCDual d1 = e[0][0] - e[1][1], d2 = e[0][1] - e[1][0];
  const TDual absD2 = Abs(d2);
  if (absD2.V > 0.0) {
    p.SwiftSkew = out(Abs(s1) / absD2);
    // eta = sqrt(|c|) / |D2|. sqrt has no slope at c = 0, so its slope is
    // taken as the secant over one standard error of c: the first-order
    // slope where |c| is well above its error, and how far eta moves when
    // c leaves zero by one error where it is not.
    const TDual c = ImTimesConj(d1, s2) - ImTimesConj(s1, d2);
    const TDual absC = c.V >= 0.0 ? c : -c;
    const double sc = ErrOf(c, var), root = std::sqrt(absC.V);
    const double slope = sc > 0.0 ? (std::sqrt(absC.V + sc) - root) / sc : 0.5 / root;
    p.BahrSkew = out(Chain(absC, root, std::isfinite(slope) ? slope : 0.0) / absD2);
  }

  // Rotational invariants (Weaver, Agarwal & Lilley 2000).
  const TDual xi1 = 0.5 * (x11 + x22), xi2 = 0.5 * (x12 + x21), xi3 = 0.5 * (x11 - x22), xi4 = 0.5 * (x12 - x21);
  const TDual et1 = 0.5 * (y11 + y22), et2 = 0.5 * (y12 + y21), et3 = 0.5 * (y11 - y22), et4 = 0.5 * (y12 - y21);
  const TDual i1 = Hypot(xi1, xi4), i2 = Hypot(et1, et4);
  if (i1.V > 0.0 && i2.V > 0.0) {
    const TDual i12 = i1 * i2;
    auto dd = [&](const TDual &xa, const TDual &ea, const TDual &xb, const TDual &eb) { return (xa * eb - xb * ea) / i12; };
    const TDual d12 = dd(xi1, et1, xi2, et2), d34 = dd(xi3, et3, xi4, et4), d13 = dd(xi1, et1, xi3, et3);
    const TDual d24 = dd(xi2, et2, xi4, et4), d41 = dd(xi4, et4, xi1, et1), d23 = dd(xi2, et2, xi3, et3);
    const TDual s41 = (xi4 * et1 + xi1 * et4) / i12;
    const TDual q = Hypot(d12 - d34, d13 + d24);
    p.Invariant[0] = out(i1);
    p.Invariant[1] = out(i2);
    p.Invariant[2] = out(Hypot(xi2, xi3) / i1);
    p.Invariant[3] = out(Hypot(et2, et3) / i2);
    p.Invariant[4] = out(s41);
    p.Invariant[5] = out(d41);
    p.Q = out(q);
    if (q.V > 0.0) {
      p.Invariant[6] = out((d41 - d23) / q);
      const TDual strike = (Deg / 2.0) * Atan2(d12 - d34, d13 + d24);
      p.InvariantStrikeDeg = {Fold90(strike.V), ErrOf(strike, var)};
    }
    const bool n3 = Exceeds(p.Invariant[2], o.InvariantThreshold, o), n4 = Exceeds(p.Invariant[3], o.InvariantThreshold, o);
    const bool n5 = Exceeds(p.Invariant[4], o.InvariantThreshold, o), n6 = Exceeds(p.Invariant[5], o.InvariantThreshold, o);
    if (!n3 && !n4 && !n5 && !n6)
      p.Class = TInvariantClass::OneD;
    else if (!Exceeds(p.Q, o.InvariantThreshold, o))
      p.Class = TInvariantClass::ThreeDOneDTwoDDiagonal;
    else if (Exceeds(p.Invariant[6], o.InvariantThreshold, o))
      p.Class = TInvariantClass::ThreeD;
    else if (!n5 && !n6)
      p.Class = TInvariantClass::TwoD;
    else if (!n6)
      p.Class = TInvariantClass::ThreeDTwoDTwist;
    else
      p.Class = TInvariantClass::ThreeDTwoD;
  }
}

void AnalyseTipper(const TTipper &t, TTensorPeriod &p) {
  std::array<double, Inputs> var{};
  TCDual e[2];
  for (int i = 0; i < 2; ++i) {
    e[i] = {Seed(t.T[i].real(), 2 * i), Seed(t.T[i].imag(), 2 * i + 1)};
    const double v = std::isfinite(t.Var[i]) && t.Var[i] > 0.0 ? t.Var[i] : 0.0;
    var[static_cast<std::size_t>(2 * i)] = var[static_cast<std::size_t>(2 * i) + 1] = v;
  }
  auto out = [&](const TDual &d) { return TValueErr{d.V, ErrOf(d, var)}; };
  p.TipperMagnitude = out(Hypot(Abs(e[0]), Abs(e[1])));
  auto arrow = [&](const TDual &north, const TDual &east) {
    TArrow a;
    const TDual length = Hypot(north, east);
    a.Length = out(length);
    if (length.V > 0.0) {
      const TDual az = Deg * Atan2(east, north);
      a.AzimuthDeg = out(az);
      if (a.AzimuthDeg.Value < 0.0) a.AzimuthDeg.Value += 360.0;
    }
    return a;
  };
  // Parkinson: the arrow is -T, pointing to the conductor.
  p.RealArrow = arrow(-e[0].Re, -e[1].Re);
  p.ImagArrow = arrow(-e[0].Im, -e[1].Im);
}

TModeValue ModeOf(TTensorCx value, const TTensorCx grad[2][2], const TTensor &z) {
  double var = 0.0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (grad[i][j] != TTensorCx{}) var += std::norm(grad[i][j]) * z.Var[i][j];
  TModeValue m{value, var};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) m.Grad[i][j] = grad[i][j];
  return m;
}

// The root of w in the half plane of `toward` (so a mode keeps the phase
// quadrant of xy).
TTensorCx RootToward(TTensorCx w, TTensorCx toward) {
  const TTensorCx r = std::sqrt(w);
  return std::real(r * std::conj(toward)) < 0.0 ? -r : r;
}

}  // namespace

void RotationMatrix(double angleDeg, double r[2][2]) {
  const double a = angleDeg / Deg;
  const double c = std::cos(a), s = std::sin(a);
  r[0][0] = c;
  r[0][1] = s;
  r[1][0] = -s;
  r[1][1] = c;
}

TTensor RotateTensor(const TTensor &z, double angleDeg) {
  double r[2][2];
  RotationMatrix(angleDeg, r);
  TTensor out;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      TTensorCx sum{};
      double var = 0.0;
      for (int k = 0; k < 2; ++k)
        for (int l = 0; l < 2; ++l) {
          const double w = r[i][k] * r[j][l];
          if (w == 0.0) continue;  // a term that is not there adds no unknown variance
          sum += w * z.Z[k][l];
          var += w * w * z.Var[k][l];
        }
      out.Z[i][j] = sum;
      out.Var[i][j] = var;
    }
  return out;
}

TTipper RotateTipper(const TTipper &t, double angleDeg) {
  double r[2][2];
  RotationMatrix(angleDeg, r);
  TTipper out;
  for (int j = 0; j < 2; ++j) {
    TTensorCx sum{};
    double var = 0.0;
    for (int k = 0; k < 2; ++k) {
      const double w = r[j][k];  // (T R^T)_j = sum_k T_k R_jk
      if (w == 0.0) continue;
      sum += w * t.T[k];
      var += w * w * t.Var[k];
    }
    out.T[j] = sum;
    out.Var[j] = var;
  }
  return out;
}

TModeValue BerdichevskyMode(const TTensor &z) {
  const TTensorCx grad[2][2] = {{0.0, 0.5}, {-0.5, 0.0}};
  return ModeOf(0.5 * (z.Z[0][1] - z.Z[1][0]), grad, z);
}

TModeValue SsqMode(const TTensor &z) {
  const TTensorCx w = 0.5 * (z.Z[0][0] * z.Z[0][0] + z.Z[0][1] * z.Z[0][1] + z.Z[1][0] * z.Z[1][0] + z.Z[1][1] * z.Z[1][1]);
  const TTensorCx s = RootToward(w, z.Z[0][1] - z.Z[1][0]);
  if (s == TTensorCx{}) return {s, NAN};
  // d s = sum Z_ij dZ_ij / (2 s).
  TTensorCx grad[2][2];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) grad[i][j] = z.Z[i][j] / (2.0 * s);
  return ModeOf(s, grad, z);
}

TModeValue DeterminantMode(const TTensor &z) {
  const TTensorCx w = z.Z[0][0] * z.Z[1][1] - z.Z[0][1] * z.Z[1][0];
  const TTensorCx s = RootToward(w, z.Z[0][1] - z.Z[1][0]);
  if (s == TTensorCx{}) return {s, NAN};
  const TTensorCx k = 1.0 / (2.0 * s);
  const TTensorCx grad[2][2] = {{k * z.Z[1][1], -k * z.Z[1][0]}, {-k * z.Z[0][1], k * z.Z[0][0]}};
  return ModeOf(s, grad, z);
}

const char *InvariantClassName(TInvariantClass c) {
  switch (c) {
    case TInvariantClass::OneD: return "1-D";
    case TInvariantClass::TwoD: return "2-D";
    case TInvariantClass::ThreeDTwoDTwist: return "3-D/2-D twist";
    case TInvariantClass::ThreeDOneDTwoDDiagonal: return "3-D/1-D-2-D diagonal";
    case TInvariantClass::ThreeDTwoD: return "3-D/2-D";
    case TInvariantClass::ThreeD: return "3-D";
    case TInvariantClass::Undefined: break;
  }
  return "";
}

const char *VerdictName(TVerdict v) {
  switch (v) {
    case TVerdict::OneD: return "1-D";
    case TVerdict::TwoD: return "2-D";
    case TVerdict::ThreeD: return "3-D";
    case TVerdict::Undefined: break;
  }
  return "";
}

TVerdict VerdictOf(const TTensorPeriod &p, const TTensorOptions &o) {
  if (!std::isfinite(p.BetaDeg.Value) || !std::isfinite(p.Ellipticity.Value)) return TVerdict::Undefined;
  if (Exceeds(p.BetaDeg, o.BetaLimitDeg, o)) return TVerdict::ThreeD;
  if (Exceeds(p.Ellipticity, o.EllipticityLimit, o)) return TVerdict::TwoD;
  return TVerdict::OneD;
}

std::string VerdictRuleText(const TTensorOptions &o) {
  char text[256];
  std::snprintf(text, sizeof text,
                "phase tensor: 1-D where |beta| <= %g deg and ellipticity <= %g, 2-D where only the ellipticity is "
                "larger, 3-D where |beta| is larger (each within %g standard errors)",
                o.BetaLimitDeg, o.EllipticityLimit, o.ErrorSigmas);
  return text;
}

TStrikeSurvey SurveyStrikes(const std::vector<double> &strikesDeg) {
  TStrikeSurvey s;
  double c = 0.0, sn = 0.0;
  for (const double deg : strikesDeg) {
    if (!std::isfinite(deg)) continue;
    c += std::cos(4.0 * deg / Deg);
    sn += std::sin(4.0 * deg / Deg);
    ++s.Count;
  }
  if (s.Count == 0) return s;
  s.StrikeDeg = Fold90(std::atan2(sn, c) * Deg / 4.0);
  s.Concentration = std::hypot(c, sn) / static_cast<double>(s.Count);
  return s;
}

TTensorPeriod AnalyseTensorPeriod(const TTensorInput &in, const TTensorOptions &options) {
  TTensorPeriod p;
  p.Period = in.Period;
  if (in.Z) {
    p.HasZ = true;
    AnalyseZ(*in.Z, options, p);
    p.Verdict = VerdictOf(p, options);
  }
  if (in.T) {
    p.HasTipper = true;
    AnalyseTipper(*in.T, p);
  }
  return p;
}

TTensorAnalysis AnalyseTensor(const std::vector<TTensorInput> &rows, const TTensorOptions &options) {
  TTensorAnalysis a;
  a.Periods.reserve(rows.size());
  std::vector<double> pt, inv;
  for (const TTensorInput &row : rows) {
    a.Periods.push_back(AnalyseTensorPeriod(row, options));
    const TTensorPeriod &p = a.Periods.back();
    if (p.Verdict == TVerdict::Undefined) continue;
    ++a.VerdictCount;
    if (p.Verdict == TVerdict::OneD) {
      ++a.OneDCount;
      continue;
    }
    pt.push_back(p.StrikeDeg.Value);
    inv.push_back(p.InvariantStrikeDeg.Value);
  }
  a.PhaseTensorStrike = SurveyStrikes(pt);
  a.InvariantStrike = SurveyStrikes(inv);
  return a;
}

}  // namespace orvika
