#include "core/formats/tfconvert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <set>

#include "core/base/numtext.h"
#include "core/formats/tftensor.h"
#include "core/method/domain.h"
#include "core/method/tensor.h"

namespace orvika {

namespace {

constexpr double Degrees = 180.0 / std::numbers::pi;

// A row on its way to a point: the file's row index, and either the point
// or why there is none.
struct TTfCandidate {
  std::size_t Index = 0;
  double Frequency = 0.0;
  std::optional<TTfPoint> Point;
  bool MissingError = false;
  TRefusal Refusal;  // why there is no point
};

// A point the method cannot take in: its period or resistivity lies
// outside the domain of validity (the error is clamped later).
TRefusal OutsideSoundingDomain(const TTfPoint &p) {
  if (auto outside = OutsideDomain(p.Period, PeriodRange)) return outside;
  return OutsideDomain(p.RhoApp, ApparentRhoRange);
}

// "Frequency 3 (1.000E+000 Hz)"; a value that is no number is named so
// ("Frequency 3 (not a number)", "(infinite)"), never "NAN Hz".
std::string FrequencyText(std::size_t i, double f) {
  std::string text = "Frequency " + std::to_string(i + 1) + " (";
  text += std::isnan(f) ? "not a number" : std::isinf(f) ? "infinite" : ReportNumber(f) + " Hz";
  text += ")";
  return text;
}

// The phase (degrees) reduced to -180..180.
double HalfTurn(double degrees) {
  double p = std::fmod(degrees, 360.0);
  if (p > 180.0) p -= 360.0;
  if (p <= -180.0) p += 360.0;
  return p;
}

// What brings a file's impedances (or phases) into this program's
// convention, decided once for the whole file (docs/DEVELOPING.md, "The
// file's sign convention"): under e^{+i omega t} a layered earth puts Zxy
// and -Zyx in the first quadrant. The other time convention conjugates
// them (fourth quadrant); a reversed channel negates one row of the tensor
// (third quadrant); both give the second. Each element votes with its
// quadrant at every row; the majority decides, so a row that stays outside
// the first quadrant afterwards is the earth's (a 3-D effect), not the file's.
struct TQuadrantVotes {
  std::size_t Counted = 0, Conjugated = 0, Negated = 0;
  void Add(double re, double im) {
    if (!(std::isfinite(re) && std::isfinite(im)) || (re == 0.0 && im == 0.0)) return;
    ++Counted;
    if (re * im < 0.0) ++Conjugated;  // second or fourth quadrant
    if (re < 0.0) ++Negated;          // second or third
  }
  void AddAngle(double degrees) {
    if (std::isfinite(degrees)) Add(std::cos(degrees / Degrees), std::sin(degrees / Degrees));
  }
};

bool Majority(std::size_t votes, std::size_t counted) { return 2 * votes > counted; }

struct TZConvention {
  bool Conjugate = false, NegateXy = false, NegateYx = false;
};

TZConvention ZConventionOf(const std::vector<TZRow> &rows) {
  TQuadrantVotes xy, yx;
  for (const TZRow &row : rows) {
    if (row.Refusal) continue;
    if (row.Z[ZXy]) xy.Add(row.Z[ZXy]->real(), row.Z[ZXy]->imag());
    if (row.Z[ZYx]) yx.Add(-row.Z[ZYx]->real(), -row.Z[ZYx]->imag());
  }
  TZConvention c;
  c.Conjugate = Majority(xy.Conjugated + yx.Conjugated, xy.Counted + yx.Counted);
  c.NegateXy = Majority(xy.Negated, xy.Counted);
  c.NegateYx = Majority(yx.Negated, yx.Counted);
  return c;
}

// Negating the Ex row (Zxx, Zxy) or the Ey row (Zyx, Zyy) keeps the tensor
// a tensor: det changes sign with one, not at all with both, as it does
// when the field itself is reversed.
void ApplyZConvention(std::vector<TZRow> &rows, const TZConvention &c) {
  const double sign[ZComponentCount] = {c.NegateXy ? -1.0 : 1.0, c.NegateXy ? -1.0 : 1.0, c.NegateYx ? -1.0 : 1.0,
                                        c.NegateYx ? -1.0 : 1.0};
  for (TZRow &row : rows) {
    for (int k = 0; k < ZComponentCount; ++k)
      if (row.Z[k]) *row.Z[k] = sign[k] * (c.Conjugate ? std::conj(*row.Z[k]) : *row.Z[k]);
    // E[dZ_a conj(dZ_b)] takes both signs, and is conjugated with the values.
    if (row.Cov)
      for (int a = 0; a < ZComponentCount; ++a)
        for (int b = 0; b < ZComponentCount; ++b) {
          Cx &v = (*row.Cov)[a][b];
          v = sign[a] * sign[b] * (c.Conjugate ? std::conj(v) : v);
        }
  }
}

void AddConventionNotes(const TZConvention &c, std::vector<std::string> &notes) {
  if (c.Conjugate)
    notes.push_back("Impedances conjugated: most Zxy and -Zyx lie below the real axis, so the file uses the "
                    "e^{-i omega t} time convention");
  if (c.NegateXy)
    notes.push_back("Zxy negated (with Zxx, the Ex row): most Zxy lie left of the imaginary axis, so the file's Ex "
                    "or Hy polarity is reversed");
  if (c.NegateYx)
    notes.push_back("Zyx negated (with Zyy, the Ey row): most -Zyx lie left of the imaginary axis, so the file's Ey "
                    "or Hx polarity is reversed");
}

// The phase error (degrees) that goes with a relative error of rho_a.
double PhaseErrorOf(double relativeError) { return Degrees * std::asin(std::min(1.0, relativeError / 2.0)); }

// E|d det|^2 to first order (docs/DEVELOPING.md, "Errors of det"):
// d det = g . dZ with g = (Zyy, -Zyx, -Zxy, Zxx) for (Zxx, Zxy, Zyx, Zyy),
// so E|d det|^2 = sum_ab g_a conj(g_b) Cov_ab, the four variances alone
// (sum |g_a|^2 Var_a) where the file gives no covariance.
double DetVariance(const TZRow &row) {
  const Cx g[ZComponentCount] = {*row.Z[ZYy], -*row.Z[ZYx], -*row.Z[ZXy], *row.Z[ZXx]};
  if (row.Cov) {
    double sum = 0.0;
    for (int a = 0; a < ZComponentCount; ++a)
      for (int b = 0; b < ZComponentCount; ++b) sum += (g[a] * std::conj(g[b]) * (*row.Cov)[a][b]).real();
    if (std::isfinite(sum) && sum > 0.0) return sum;
  }
  double sum = 0.0;
  for (int a = 0; a < ZComponentCount; ++a) sum += std::norm(g[a]) * row.Var[a];
  return sum;
}

bool PointFromZ(const TZRow &row, TTfMode mode, TTfPoint &p, bool &missingError, TRefusal &why) {
  const double period = 1.0 / row.Frequency;
  for (TZComponent c : ComponentsOf(mode))
    if (!row.Z[c]) {
      why = Refuse(std::string("no Z") + ZComponentName[c] + " value");
      return false;
    }
  double relVar = NAN;
  double modulus = 0.0;
  double phase = 0.0;
  if (mode == TTfMode::Det) {
    const Cx &xx = *row.Z[ZXx], &xy = *row.Z[ZXy], &yx = *row.Z[ZYx], &yy = *row.Z[ZYy];
    const Cx d = xx * yy - xy * yx;
    modulus = std::abs(d);
    const double varD = DetVariance(row);
    relVar = std::sqrt(varD) / modulus;
    // The principal root: 0..90 for a layered earth, negative where det
    // lies below the real axis (kept: the earth's, not the file's).
    phase = std::arg(d) * Degrees / 2.0;
  } else if (IsInvariantMode(mode)) {
    TTensor t;
    for (int c = 0; c < ZComponentCount; ++c) {
      t.Z[c / 2][c % 2] = *row.Z[c];
      t.Var[c / 2][c % 2] = row.Var[c];
    }
    const TModeValue m = mode == TTfMode::Berdichevsky ? BerdichevskyMode(t) : SsqMode(t);
    modulus = std::norm(m.Z);
    double var = m.Var;
    if (row.Cov) {
      // The whole covariance where the file gives it, as for det.
      double sum = 0.0;
      for (int a = 0; a < ZComponentCount; ++a)
        for (int b = 0; b < ZComponentCount; ++b)
          sum += (m.Grad[a / 2][a % 2] * std::conj(m.Grad[b / 2][b % 2]) * (*row.Cov)[a][b]).real();
      if (std::isfinite(sum) && sum > 0.0) var = sum;
    }
    relVar = 2.0 * std::sqrt(var) / std::abs(m.Z);
    phase = std::arg(m.Z) * Degrees;
  } else {
    // yx is turned by 180 degrees so that both lie in the same quadrant.
    const Cx z = mode == TTfMode::Xy ? *row.Z[ZXy] : -*row.Z[ZYx];
    modulus = std::norm(z);
    relVar = 2.0 * std::sqrt(row.Var[mode == TTfMode::Xy ? ZXy : ZYx]) / std::abs(z);
    // The file's sign convention is already applied (CandidatesFromZ):
    // what is left outside 0..90 is the earth's, and kept.
    phase = std::arg(z) * Degrees;
  }
  if (!(modulus > 0.0) || !std::isfinite(modulus)) {
    why = Refuse("the impedance is zero or not finite");
    return false;
  }
  p.Period = period;
  p.RhoApp = FieldUnitFactor * period * modulus;
  missingError = !std::isfinite(relVar);
  p.Error = missingError ? 0.0 : relVar;
  p.Phase = phase;
  p.PhaseError = NAN;
  return true;
}

bool UsableFrequency(double f) { return f > 0.0 && std::isfinite(f); }

// The drop reason of a candidate, or empty when it is kept.
std::string DropReason(const TTfCandidate &c, const std::set<double> &kept,
                       const std::function<bool(double)> &isNoData) {
  if (std::isnan(c.Frequency)) return "a frequency that is not a number";
  if (std::isinf(c.Frequency)) return "an infinite frequency";
  if (isNoData(c.Frequency)) return "the file's no-data value, not a frequency";
  if (!UsableFrequency(c.Frequency)) return "not a positive frequency";
  if (kept.count(c.Frequency)) return "repeats an earlier frequency";
  if (!c.Point || !(std::isfinite(c.Point->RhoApp) && c.Point->RhoApp > 0.0 && c.Point->Period > 0.0 &&
                    std::isfinite(c.Point->Period)))
    return c.Refusal ? c.Refusal.Reason : "no usable value";
  if (TRefusal outside = OutsideSoundingDomain(*c.Point)) return std::move(outside.Reason);
  return {};
}

void AddWarnings(TTfImport &import, double floor) {
  std::int32_t outside = 0;
  for (const TTfPoint &p : import.Points)
    if (p.RhoApp < TfPlausibleRhoMin || p.RhoApp > TfPlausibleRhoMax) ++outside;
  if (outside > 0)
    import.Report.Warnings.push_back(std::to_string(outside) +
                                     " apparent resistivities lie outside 0.01..1e6 ohm.m: is the file in "
                                     "ohm instead of field units (mV/km/nT)?");
  std::vector<double> periods;
  for (const TTfPoint &p : import.Points)
    if (PhaseOutsideQuadrant(p.Phase)) periods.push_back(p.Period);
  if (!periods.empty()) {
    std::string list;
    for (std::size_t i = 0; i < periods.size() && i < 8; ++i) list += (i ? ", " : "") + ReportNumber(periods[i]);
    if (periods.size() > 8) list += ", ...";
    import.Report.Warnings.push_back(std::to_string(periods.size()) +
                                     " phases lie outside 0..90 degrees after the file's sign convention, which no "
                                     "layered earth gives (a 3-D effect): kept as they are, at periods " +
                                     list + " s");
  }
  if (import.Report.MissingErrorCount > 0)
    import.Report.Warnings.push_back(std::to_string(import.Report.MissingErrorCount) +
                                     " points have no error and get the error floor " + ReportNumber(floor));
}

// The median of the ratios rho_a(Z) / rho_a(file) over the rows both give.
std::optional<double> MedianRatio(const std::vector<TZRow> &z, const std::vector<TRhoRow> &rho, TZComponent c) {
  // Rows pair up within one part in a million, so a frequency written with slightly different
  // digits still matches.
  TFrequencyIndex index(1e-6);
  for (std::size_t i = 0; i < z.size(); ++i)
    if (z[i].Z[c]) index.Add(z[i].Frequency, i);
  std::vector<double> ratios;
  for (const TRhoRow &r : rho) {
    if (!r.Rho || !(*r.Rho > 0.0)) continue;
    const std::optional<std::size_t> row = index.Find(r.Frequency);
    if (!row) continue;
    // Dividing by the frequency multiplies by the period, the same formula as in PointFromZ. Only
    // rows holding c were indexed, so the dereference needs no check.
    const double fromZ = FieldUnitFactor / r.Frequency * std::norm(*z[*row].Z[c]);
    if (fromZ > 0.0 && std::isfinite(fromZ)) ratios.push_back(fromZ / *r.Rho);
  }
  if (ratios.empty()) return std::nullopt;
  // Only the middle element has to be in place. With an even count it is the upper of the two
  // middle ones: of four ratios, the third smallest.
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
  return ratios[ratios.size() / 2];
}

}  // namespace

std::string ReportNumber(double v) { return FormatFloat("%.4e", v); }

void TFrequencyIndex::Add(double frequency, std::size_t row) {
  // emplace leaves an existing key alone, so the first row with a frequency wins.
  if (UsableFrequency(frequency)) rows_.emplace(frequency, row);
}

std::optional<std::size_t> TFrequencyIndex::Find(double frequency) const {
  if (!UsableFrequency(frequency)) return std::nullopt;
  // Gives the lowest frequency inside the tolerance window, which need not be the nearest one.
  const auto it = rows_.lower_bound(frequency * (1.0 - tolerance_));
  if (it == rows_.end() || it->first > frequency * (1.0 + tolerance_)) return std::nullopt;
  return it->second;
}

TTfImport Refused(TTfImport import, std::string reason) {
  import.Refusal = Refuse(std::move(reason));
  import.Points.clear();
  return import;
}


std::vector<TZComponent> ComponentsOf(TTfMode mode) {
  switch (mode) {
    case TTfMode::Xy: return {ZXy};
    case TTfMode::Yx: return {ZYx};
    case TTfMode::Det:
    case TTfMode::Berdichevsky:
    case TTfMode::Ssq: return {ZXx, ZXy, ZYx, ZYy};
  }
  return {};
}




void CheckImpedanceUnits(std::vector<TZRow> &z, const std::vector<TRhoRow> &xy, const std::vector<TRhoRow> &yx,
                         std::vector<std::string> &warnings, TTfMode mode) {
  // The data a yx sounding is made of say most about its own units.
  const bool yxFirst = mode == TTfMode::Yx;
  std::optional<double> ratio = yxFirst ? MedianRatio(z, yx, ZYx) : MedianRatio(z, xy, ZXy);
  if (!ratio) ratio = yxFirst ? MedianRatio(z, xy, ZXy) : MedianRatio(z, yx, ZYx);
  if (!ratio) return;
  constexpr double Swap = FieldUnitsPerOhm * FieldUnitsPerOhm;
  const double off = std::log10(*ratio);
  const auto near = [&](double target) { return std::fabs(off - std::log10(target)) < 0.3; };
  double scale = 1.0;
  if (near(Swap)) {
    scale = 1.0 / FieldUnitsPerOhm;
    warnings.push_back("The impedances agree with the file's apparent resistivities only in field units "
                       "(mV/km/nT), not in the S.I. units they are labelled with: read as field units "
                       "(rho_a would be off by " + ReportNumber(Swap) + ")");
  } else if (near(1.0 / Swap)) {
    scale = FieldUnitsPerOhm;
    warnings.push_back("The impedances agree with the file's apparent resistivities only in S.I. units (ohm), "
                       "not in the field units they are labelled with: read as ohm (rho_a would be off by " +
                       ReportNumber(Swap) + ")");
  } else if (std::fabs(off) > 0.3) {
    warnings.push_back("The impedances and the file's apparent resistivities disagree by a factor of " +
                       ReportNumber(*ratio) + ": the impedances are used");
  }
  if (scale == 1.0) return;
  for (TZRow &row : z)
    for (int c = 0; c < ZComponentCount; ++c) {
      if (row.Z[c]) *row.Z[c] *= scale;
      row.Var[c] *= scale * scale;
      if (row.Cov)
        for (Cx &v : (*row.Cov)[c]) v *= scale * scale;
    }
}

namespace {

// Both bring the file into this program's sign convention first, decided
// once for the file from the majority quadrant, and say what they did in
// notes; a phase still outside 0..90 is kept (the earth's, not the file's).
// The tensor analysis's verdict of a row with all four elements. It
// does not change with a rotation (the phase tensor's beta and ellipticity
// do not), so the turned rows give the file's own.
TVerdict VerdictAt(const TZRow &row) {
  TTensorInput in;
  in.Period = 1.0 / row.Frequency;
  TTensor z;
  for (int c = 0; c < ZComponentCount; ++c) {
    if (!row.Z[c]) return TVerdict::Undefined;
    z.Z[c / 2][c % 2] = *row.Z[c];
    z.Var[c / 2][c % 2] = row.Var[c];
  }
  in.Z = z;
  return AnalyseTensorPeriod(in).Verdict;
}

// A rotation (turnDeg) comes after the convention: a reversed Ex or Ey is
// the file's, in the file's own axes.
std::vector<TTfCandidate> CandidatesFromZ(std::vector<TZRow> rows, TTfMode mode, std::vector<std::string> &notes,
                                          std::optional<double> turnDeg) {
  const TZConvention convention = ZConventionOf(rows);
  ApplyZConvention(rows, convention);
  AddConventionNotes(convention, notes);
  if (turnDeg) TurnZRows(rows, *turnDeg);
  std::vector<TTfCandidate> candidates;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    TTfCandidate c{i, rows[i].Frequency, std::nullopt, false, rows[i].Refusal};
    TTfPoint p;
    if (!c.Refusal && UsableFrequency(rows[i].Frequency) && PointFromZ(rows[i], mode, p, c.MissingError, c.Refusal)) {
      p.Verdict = VerdictAt(rows[i]);
      c.Point = p;
    }
    candidates.push_back(std::move(c));
  }
  return candidates;
}

// mode is xy or yx (apparent resistivities have no determinant).
std::vector<TTfCandidate> CandidatesFromRho(const std::vector<TRhoRow> &rows, TTfMode mode,
                                            std::vector<std::string> &notes) {
  const std::string pair = mode == TTfMode::Xy ? "xy" : "yx";
  // The impedances' rule on the phases as given: the majority quadrant
  // decides for the whole file. A writer may give the yx phase of Zyx
  // (third quadrant) or of -Zyx (first), so its half turn says nothing.
  TQuadrantVotes votes;
  for (const TRhoRow &r : rows)
    if (r.Phase && std::fabs(*r.Phase) <= 360.0) votes.AddAngle(*r.Phase);
  const bool conjugate = Majority(votes.Conjugated, votes.Counted);
  const bool turn = Majority(votes.Negated, votes.Counted);
  if (conjugate)
    notes.push_back("Phases conjugated: most " + pair +
                    " phases lie below the real axis, so the file uses the e^{-i omega t} time convention");
  if (turn && mode == TTfMode::Xy)
    notes.push_back("xy phases turned by 180 degrees: most lie left of the imaginary axis, so the file's Ex or Hy "
                    "polarity is reversed");
  const auto inConvention = [&](double degrees) {
    double p = conjugate ? -degrees : degrees;
    return HalfTurn(turn ? p + 180.0 : p);
  };
  std::vector<TTfCandidate> candidates;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TRhoRow &r = rows[i];
    TTfCandidate c{i, r.Frequency, std::nullopt, false, {}};
    if (!r.Rho || !(*r.Rho > 0.0)) {
      c.Refusal = Refuse("no " + pair + " apparent resistivity");
    } else if (UsableFrequency(r.Frequency)) {
      TTfPoint p;
      p.Period = 1.0 / r.Frequency;
      p.RhoApp = *r.Rho;
      c.MissingError = !(r.RhoErr && *r.RhoErr > 0.0);
      p.Error = c.MissingError ? 0.0 : *r.RhoErr / *r.Rho;
      // A row without a phase has none (NaN): a made-up one would count as
      // data. Nor has a row whose phase is beyond a turn either way, as no
      // writer's angle is: turning it would make up one.
      const bool hasPhase = r.Phase && std::fabs(*r.Phase) <= 360.0;
      p.Phase = hasPhase ? inConvention(*r.Phase) : NAN;
      p.PhaseError = hasPhase && r.PhaseErr && *r.PhaseErr > 0.0 ? *r.PhaseErr : NAN;
      c.Point = p;
    }
    candidates.push_back(std::move(c));
  }
  return candidates;
}

// Drops what the method cannot take (with the reason), floors and clamps
// the errors, sorts by period and adds the warnings; refuses when no point
// is left. isNoData tells a frequency that is the file's no-data sentinel.
TTfImport FinishImport(TTfImport import, std::vector<TTfCandidate> candidates, TTfMode mode, double floor,
                        const std::function<bool(double)> &isNoData) {
  import.Report.FrequencyCount = static_cast<std::int32_t>(std::min<std::size_t>(candidates.size(), INT32_MAX));
  std::set<double> kept;
  for (TTfCandidate &c : candidates) {
    if (std::string why = DropReason(c, kept, isNoData); !why.empty()) {
      import.Report.Dropped.push_back(FrequencyText(c.Index, c.Frequency) + ": " + why);
      continue;
    }
    kept.insert(c.Frequency);
    TTfPoint p = *c.Point;
    if (c.MissingError || !std::isfinite(p.Error)) {
      ++import.Report.MissingErrorCount;
      p.Error = 0.0;
    }
    p.Error = std::min(std::max(p.Error, floor), ErrorRange.High);
    if (std::isfinite(p.Phase) && !std::isfinite(p.PhaseError)) p.PhaseError = PhaseErrorOf(p.Error);
    // Half a turn already admits every angle; wider says nothing more.
    p.PhaseError = std::min(p.PhaseError, PhaseErrorRange.High);
    import.Points.push_back(p);
  }
  if (import.Points.empty()) {
    std::string reason = "No frequency gives a usable " + std::string(TfModeName(mode)) + " value";
    if (!import.Report.Dropped.empty()) reason += " (" + import.Report.Dropped.front() + ")";
    return Refused(std::move(import), reason);
  }
  std::stable_sort(import.Points.begin(), import.Points.end(),
                   [](const TTfPoint &a, const TTfPoint &b) { return a.Period < b.Period; });
  AddWarnings(import, floor);
  return import;
}

}  // namespace

void DropImpossiblePosition(TTransferFunction &tf) {
  const auto keep = [](std::optional<double> &degrees, double limit) {
    if (degrees && !(std::fabs(*degrees) <= limit)) degrees.reset();
  };
  keep(tf.Latitude, LatitudeLimit);
  keep(tf.Longitude, LongitudeLimit);
}

double UsableErrorFloor(const TTfOptions &options) {
  return std::isfinite(options.ErrorFloor) && options.ErrorFloor >= 0.0 ? options.ErrorFloor : DefaultTfErrorFloor;
}

TTfImport ConvertTransferFunction(TTransferFunction tf, const TTfOptions &options) {
  DropImpossiblePosition(tf);
  TTfImport import;
  // EDI is the format a report does not name (tfimport.h).
  if (tf.Format != "EDI") import.Format = tf.Format;
  import.Station = tf.Station;
  import.Latitude = tf.Latitude;
  import.Longitude = tf.Longitude;
  import.Elevation = tf.Elevation;
  import.Report.Notes = tf.Notes;
  if (tf.Refusal) return Refused(std::move(import), tf.Refusal.Reason);
  const TTfMode mode = options.Mode;
  const std::string needed = " (needed for the " + std::string(TfModeName(mode)) + " mode)";
  const bool hasZ = !tf.Z.empty();
  const bool hasRho =
      !tf.RhoXy.empty() || !tf.RhoYx.empty() || tf.RhoRefusal[0] || tf.RhoRefusal[1];
  std::vector<TTfCandidate> candidates;
  // The whole tensor's summary, in the file's own rows (a rotation changes none of it).
  import.Dimensionality = DimensionalityOf(tf);
  std::optional<double> turnTo;  // the axes turned to, from north
  if (options.Rotation.Any()) {
    if (!hasZ)
      return Refused(std::move(import), hasRho ? "The file holds apparent resistivities only, which cannot be rotated"
                                               : "The file holds no impedances to rotate");
    for (int c = 0; c < ZComponentCount; ++c)
      if (!tf.HasComponent[c])
        return Refused(std::move(import), (!tf.ZRefusal[c] ? "The file has no Z" + std::string(ZComponentName[c]) +
                                                                 " impedance"
                                                           : tf.ZRefusal[c].Reason) +
                                              " (needed to rotate)");
    turnTo = RotationTarget(tf, options.Rotation);
    if (!turnTo) return Refused(std::move(import), NoStrikeText);
  }
  if (hasZ) {
    for (TZComponent c : ComponentsOf(mode))
      if (!tf.HasComponent[c])
        return Refused(std::move(import), (!tf.ZRefusal[c]
                                               ? "The file has no Z" + std::string(ZComponentName[c]) + " impedance"
                                               : tf.ZRefusal[c].Reason) +
                                              needed);
    if (hasRho) {
      CheckImpedanceUnits(tf.Z, tf.RhoXy, tf.RhoYx, tf.Mended, mode);
      import.Report.Notes.push_back("The file holds impedances and apparent resistivities: the impedances are used");
    }
    std::optional<double> turn;
    if (turnTo) {
      turn = *turnTo - tf.RotationAngle.value_or(0.0);
      import.Report.Notes.push_back("Rotated to " + FormatFloat("%.2f", *turnTo) +
                                    " degrees clockwise from north (the file's own " +
                                    FormatFloat("%.2f", tf.RotationAngle.value_or(0.0)) + " undone first)" +
                                    (options.Rotation.Kind == TTfRotation::TKind::Strike ? ", the station's strike" : "") +
                                    ": xy and yx are the two polarisations in these axes");
    }
    candidates = CandidatesFromZ(std::move(tf.Z), mode, import.Report.Notes, turn);
  } else if (hasRho) {
    if (mode == TTfMode::Det)
      return Refused(std::move(import),
                     "The file holds apparent resistivities only, which have no determinant: choose xy or yx");
    if (IsInvariantMode(mode))
      return Refused(std::move(import), "The file holds apparent resistivities only, which have no " +
                                            std::string(TfModeName(mode)) + " mode (it needs all four impedances): choose xy or yx");
    const int pair = mode == TTfMode::Xy ? 0 : 1;
    const std::vector<TRhoRow> &rows = pair == 0 ? tf.RhoXy : tf.RhoYx;
    if (rows.empty())
      return Refused(std::move(import), (!tf.RhoRefusal[pair]
                                             ? "The file has no " + std::string(TfModeName(mode)) +
                                                   " apparent resistivities"
                                             : tf.RhoRefusal[pair].Reason) +
                                            needed);
    candidates = CandidatesFromRho(rows, mode, import.Report.Notes);
  } else {
    return Refused(std::move(import), !tf.Tipper.empty() || tf.TipperRefusal
                                          ? TipperOnlyText
                                          : "The file holds no impedances or apparent resistivities");
  }
  // Apparent resistivities are as rotated as impedances: the file's angle either way.
  // A rotation reports the axes turned to (none for north, as a file in north's axes).
  import.Report.RotationAngle = !turnTo ? tf.RotationAngle : *turnTo != 0.0 ? turnTo : std::nullopt;
  // Only the sentinel's size marks a frequency as no data: a file's
  // no-data value (EDI's EMPTY=) stands for missing data values, and a
  // frequency equal to it (EMPTY=1.0 and a 1 Hz row) is a frequency.
  const auto isNoData = [&tf](double f) { return std::fabs(f) >= tf.NoDataMagnitude; };
  import = FinishImport(std::move(import), std::move(candidates), mode, UsableErrorFloor(options), isNoData);
  import.Report.Warnings.insert(import.Report.Warnings.begin(), tf.Mended.begin(), tf.Mended.end());
  return import;
}

}  // namespace orvika
