#include "core/formats/edisounding.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "core/method/domain.h"
#include "core/formats/filebytes.h"
#include "core/base/numtext.h"

namespace orvika {

namespace {

// A point the method cannot take in: its period or resistivity lies
// outside the domain of validity (the error is clamped later).
std::optional<std::string> OutsideSoundingDomain(const TEdiPoint &p) {
  if (auto outside = OutsideDomain(p.Period, PeriodRange)) return outside;
  return OutsideDomain(p.RhoApp, ApparentRhoRange);
}

using Cx = std::complex<double>;

// rho_a = FieldUnitFactor * T * |Z|^2 with Z in mV/km/nT.
constexpr double FieldUnitFactor = 0.2;
constexpr double Degrees = 180.0 / std::numbers::pi;
constexpr std::size_t MaxSpectraChannels = 16;

enum Component { Xx, Xy, Yx, Yy, ComponentCount };
constexpr const char *ComponentName[ComponentCount] = {"XX", "XY", "YX", "YY"};

// One frequency's impedance tensor: a component that is no-data is empty;
// a variance that is missing, no-data or not positive is NaN.
struct TZRow {
  double Frequency = 0.0;
  std::optional<Cx> Z[ComponentCount];
  double Var[ComponentCount] = {NAN, NAN, NAN, NAN};
  std::string Problem;  // non-empty: the row cannot be used, and why
};

struct TRhoRow {
  double Frequency = 0.0;
  std::optional<double> Rho, RhoErr, Phase, PhaseErr;
};

TEdiImport Refused(TEdiImport import, std::string reason) {
  import.Ok = false;
  import.Reason = std::move(reason);
  import.Points.clear();
  return import;
}

std::string Number(double v) { return FormatFloat("%.4e", v); }

std::string FrequencyText(std::size_t i, double f) {
  return "Frequency " + std::to_string(i + 1) + " (" + Number(f) + " Hz)";
}

// Checks that a block used holds one value per frequency and agrees with
// its own count.
std::optional<std::string> CheckBlock(const TEdiFile &file, const std::string &name, std::size_t frequencies) {
  const auto it = file.Blocks.find(name);
  if (it == file.Blocks.end()) return std::nullopt;
  const std::size_t read = it->second.size();
  const auto declared = file.DeclaredCounts.find(name);
  if (declared != file.DeclaredCounts.end() && declared->second != static_cast<long long>(read))
    return "Block >" + name + " holds " + std::to_string(read) + " values, its count says " +
           std::to_string(declared->second);
  if (read < frequencies)
    return "Block >" + name + " holds " + std::to_string(read) + " values for " + std::to_string(frequencies) +
           " frequencies";
  if (read > frequencies)
    return "Block >" + name + " holds " + std::to_string(read) + " values, more than the " +
           std::to_string(frequencies) + " frequencies";
  return std::nullopt;
}

const std::vector<double> *BlockOf(const TEdiFile &file, const std::string &name) {
  const auto it = file.Blocks.find(name);
  return it == file.Blocks.end() ? nullptr : &it->second;
}

double UsableVariance(const TEdiFile &file, double v) {
  return IsEdiNoData(file, v) || !(v > 0.0) ? NAN : v;
}

// The frequencies of the data section, checked against NFREQ.
std::optional<std::string> Frequencies(const TEdiFile &file, std::vector<double> &freq) {
  const std::vector<double> *f = BlockOf(file, "FREQ");
  if (f == nullptr) return std::string("The file has no >FREQ block");
  if (file.DeclaredFrequencies && *file.DeclaredFrequencies != static_cast<long long>(f->size()))
    return "NFREQ says " + std::to_string(*file.DeclaredFrequencies) + " but >FREQ holds " +
           std::to_string(f->size()) + " values";
  if (auto problem = CheckBlock(file, "FREQ", f->size())) return problem;
  freq = *f;
  return std::nullopt;
}

std::vector<Component> ComponentsOf(TEdiMode mode) {
  switch (mode) {
    case TEdiMode::Xy: return {Xy};
    case TEdiMode::Yx: return {Yx};
    case TEdiMode::Det: return {Xx, Xy, Yx, Yy};
  }
  return {};
}

std::optional<std::string> ImpedanceRows(const TEdiFile &file, TEdiMode mode, std::vector<TZRow> &rows) {
  std::vector<double> freq;
  if (auto problem = Frequencies(file, freq)) return problem;
  for (Component c : ComponentsOf(mode)) {
    const std::string base = std::string("Z") + ComponentName[c];
    for (const std::string &name : {base + "R", base + "I"}) {
      if (!file.Blocks.count(name))
        return "The file has no >" + name + " block (needed for the " + std::string(EdiModeName(mode)) + " mode)";
      if (auto problem = CheckBlock(file, name, freq.size())) return problem;
    }
    if (auto problem = CheckBlock(file, base + ".VAR", freq.size())) return problem;
  }
  rows.resize(freq.size());
  for (std::size_t i = 0; i < freq.size(); ++i) {
    TZRow &row = rows[i];
    row.Frequency = freq[i];
    for (Component c : ComponentsOf(mode)) {
      const std::string base = std::string("Z") + ComponentName[c];
      const double re = (*BlockOf(file, base + "R"))[i];
      const double im = (*BlockOf(file, base + "I"))[i];
      if (!IsEdiNoData(file, re) && !IsEdiNoData(file, im)) row.Z[c] = Cx(re, im);
      if (const std::vector<double> *var = BlockOf(file, base + ".VAR")) row.Var[c] = UsableVariance(file, (*var)[i]);
    }
  }
  return std::nullopt;
}

// Cross-power <X_i X_j*> of the spectra matrix: auto-powers on the
// diagonal, real parts below it, imaginary parts above.
Cx CrossPower(const std::vector<double> &m, std::size_t n, std::size_t i, std::size_t j) {
  if (i == j) return {m[i * n + i], 0.0};
  if (i > j) return {m[i * n + j], m[j * n + i]};
  return {m[j * n + i], -m[i * n + j]};
}

std::optional<std::string> SpectraRows(const TEdiFile &file, std::vector<TZRow> &rows, std::string &reference) {
  const std::vector<std::string> &channels = file.SpectraChannels;
  if (channels.size() > MaxSpectraChannels) return std::string("The spectra section lists too many channels");
  const auto find = [&](const char *type) -> std::optional<std::size_t> {
    const auto it = std::find(channels.begin(), channels.end(), type);
    if (it == channels.end()) return std::nullopt;
    return static_cast<std::size_t>(it - channels.begin());
  };
  for (const std::string &c : channels)
    if (!c.empty() && c.front() == '?')
      return "Spectra channel ID " + c.substr(1) + " is not defined by an >HMEAS or >EMEAS";
  for (const char *type : {"HX", "HY", "EX", "EY"})
    if (!find(type)) return "The spectra section has no " + std::string(type) + " channel";
  const std::size_t hx = *find("HX"), hy = *find("HY"), ex = *find("EX"), ey = *find("EY");
  // The reference: RHX and RHY where the list names them; else the two
  // channels after the local ones (writers that label the remote channels
  // with the local types, or repeat the local IDs for a local estimate).
  std::vector<std::size_t> extra;
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const bool local = i == hx || i == hy || i == ex || i == ey || channels[i] == "HZ" || channels[i] == "RHX" ||
                       channels[i] == "RHY";
    if (!local) extra.push_back(i);
  }
  const auto rx = find("RHX");
  const auto ry = find("RHY");
  if (rx.has_value() != ry.has_value())
    return std::string("The spectra section has only one of RHX and RHY: the remote reference is incomplete");
  if (!rx && !extra.empty() && extra.size() != 2)
    return "The spectra section lists " + std::to_string(channels.size()) +
           " channels and no two of them can be told as the reference";
  std::size_t r1 = hx, r2 = hy;
  if (rx) {
    r1 = *rx;
    r2 = *ry;
  } else if (extra.size() == 2) {
    r1 = extra[0];
    r2 = extra[1];
  }
  if (r1 == hx && r2 == hy) {
    reference = "the local magnetic fields (no remote reference)";
  } else {
    reference = "channels " + std::to_string(r1 + 1) + " and " + std::to_string(r2 + 1) + " (" + channels[r1] + ", " +
                channels[r2] + ")";
  }
  const std::size_t n = channels.size();

  for (const TEdiSpectra &s : file.Spectra) {
    if (s.Values.size() != n * n)
      return "Block >SPECTRA FREQ=" + Number(s.Frequency) + " holds " + std::to_string(s.Values.size()) +
             " values for " + std::to_string(n) + " channels";
    TZRow row;
    row.Frequency = s.Frequency;
    const auto c = [&](std::size_t i, std::size_t j) { return CrossPower(s.Values, n, i, j); };
    bool finite = true;
    for (double v : s.Values) finite = finite && !IsEdiNoData(file, v);
    const Cx b00 = c(hx, r1), b01 = c(hx, r2), b10 = c(hy, r1), b11 = c(hy, r2);
    const Cx det = b00 * b11 - b01 * b10;
    if (!finite || !(std::abs(det) > 0.0) || !std::isfinite(std::abs(det))) {
      row.Problem = "its spectra cannot be reduced to an impedance";
      rows.push_back(row);
      continue;
    }
    // Local magnetic power matrix, for the variances.
    const Cx h00 = c(hx, hx), h01 = c(hx, hy), h10 = c(hy, hx), h11 = c(hy, hy);
    const Cx hdet = h00 * h11 - h01 * h10;
    const double dof = s.Averages.value_or(0.0) - 2.0;
    for (const auto &[e, first] : {std::pair{ex, Xx}, std::pair{ey, Yx}}) {
      const Cx a1 = c(e, r1), a2 = c(e, r2);
      const Cx zx = (a1 * b11 - a2 * b10) / det;
      const Cx zy = (a2 * b00 - a1 * b01) / det;
      const Component cx = first, cy = first == Xx ? Xy : Yy;
      row.Z[cx] = zx;
      row.Z[cy] = zy;
      // Residual power of E - Z H, spread over the components by the
      // inverse magnetic power matrix: the usual first-order variance.
      const Cx zh = zx * c(hx, e) + zy * c(hy, e);
      const Cx quad = zx * std::conj(zx) * h00 + zx * std::conj(zy) * h01 + zy * std::conj(zx) * h10 +
                      zy * std::conj(zy) * h11;
      const double residual = (c(e, e) - zh - std::conj(zh) + quad).real();
      if (dof > 0.0 && std::abs(hdet) > 0.0 && residual > 0.0) {
        row.Var[cx] = residual * (h11 / hdet).real() / dof;
        row.Var[cy] = residual * (h00 / hdet).real() / dof;
      }
    }
    rows.push_back(row);
  }
  return std::nullopt;
}

std::optional<std::string> RhoRows(const TEdiFile &file, TEdiMode mode, std::vector<TRhoRow> &rows) {
  if (mode == TEdiMode::Det)
    return std::string("The file holds apparent resistivities only, which have no determinant: choose xy or yx");
  std::vector<double> freq;
  if (auto problem = Frequencies(file, freq)) return problem;
  const std::string pair = mode == TEdiMode::Xy ? "XY" : "YX";
  const std::string rho = "RHO" + pair, phs = "PHS" + pair;
  if (!file.Blocks.count(rho)) return "The file has no >" + rho + " block (needed for the " + pair + " mode)";
  for (const std::string &name : {rho, rho + ".ERR", phs, phs + ".ERR"})
    if (auto problem = CheckBlock(file, name, freq.size())) return problem;
  const auto at = [&](const std::string &name, std::size_t i) -> std::optional<double> {
    const std::vector<double> *b = BlockOf(file, name);
    if (b == nullptr || IsEdiNoData(file, (*b)[i])) return std::nullopt;
    return (*b)[i];
  };
  for (std::size_t i = 0; i < freq.size(); ++i)
    rows.push_back({freq[i], at(rho, i), at(rho + ".ERR", i), at(phs, i), at(phs + ".ERR", i)});
  return std::nullopt;
}

// A phase in degrees folded into 0..90 whatever the time-sign convention
// and whichever quadrant the writer put the yx phase in.
double FoldedPhase(double degrees) {
  double p = std::fmod(degrees, 360.0);
  if (p > 180.0) p -= 360.0;
  if (p <= -180.0) p += 360.0;
  p = std::fabs(p);
  return p > 90.0 ? 180.0 - p : p;
}

// The phase error (degrees) that goes with a relative error of rho_a.
double PhaseErrorOf(double relativeError) { return Degrees * std::asin(std::min(1.0, relativeError / 2.0)); }

bool PointFromZ(const TZRow &row, TEdiMode mode, TEdiPoint &p, bool &missingError, std::string &why) {
  const double period = 1.0 / row.Frequency;
  for (Component c : ComponentsOf(mode))
    if (!row.Z[c]) {
      why = std::string("no Z") + ComponentName[c] + " value";
      return false;
    }
  double relVar = NAN;
  double modulus = 0.0;
  double phase = 0.0;
  if (mode == TEdiMode::Det) {
    const Cx &xx = *row.Z[Xx], &xy = *row.Z[Xy], &yx = *row.Z[Yx], &yy = *row.Z[Yy];
    const Cx d = xx * yy - xy * yx;
    modulus = std::abs(d);
    // First-order propagation of the four independent variances.
    const double varD = std::norm(yy) * row.Var[Xx] + std::norm(xx) * row.Var[Yy] + std::norm(yx) * row.Var[Xy] +
                        std::norm(xy) * row.Var[Yx];
    relVar = std::sqrt(varD) / modulus;
    phase = std::fabs(std::arg(d)) * Degrees / 2.0;
  } else {
    // yx is turned by 180 degrees so that both lie in the same quadrant.
    const Cx z = mode == TEdiMode::Xy ? *row.Z[Xy] : -*row.Z[Yx];
    modulus = std::norm(z);
    relVar = 2.0 * std::sqrt(row.Var[mode == TEdiMode::Xy ? Xy : Yx]) / std::abs(z);
    phase = std::fabs(std::arg(z)) * Degrees;
  }
  if (!(modulus > 0.0) || !std::isfinite(modulus)) {
    why = "the impedance is zero or not finite";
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

}  // namespace

std::string_view EdiModeName(TEdiMode mode) {
  switch (mode) {
    case TEdiMode::Xy: return "xy";
    case TEdiMode::Yx: return "yx";
    case TEdiMode::Det: return "det";
  }
  return "det";
}

std::optional<TEdiMode> ParseEdiMode(std::string_view text) {
  for (TEdiMode m : {TEdiMode::Xy, TEdiMode::Yx, TEdiMode::Det})
    if (text == EdiModeName(m)) return m;
  return std::nullopt;
}

TEdiImport ConvertEdi(const TEdiFile &file, const TEdiOptions &options) {
  TEdiImport import;
  import.Station = file.Station;
  import.Latitude = file.Latitude;
  import.Longitude = file.Longitude;
  import.Elevation = file.Elevation;
  import.Report.Notes = file.Notes;
  if (!file.Refusal.empty()) return Refused(std::move(import), file.Refusal);
  const double floor = std::isfinite(options.ErrorFloor) && options.ErrorFloor >= 0.0 ? options.ErrorFloor
                                                                                      : DefaultEdiErrorFloor;

  const bool hasZ = file.Blocks.count("ZXYR") || file.Blocks.count("ZYXR") || file.Blocks.count("ZXXR") ||
                    file.Blocks.count("ZYYR");
  const bool hasRho = file.Blocks.count("RHOXY") || file.Blocks.count("RHOYX");
  const bool hasSpectra = file.HasSpectraSection && !file.Spectra.empty();

  // Candidate points in file order, with the reasons of dropped rows.
  struct TCandidate {
    std::size_t Index;
    double Frequency;
    std::optional<TEdiPoint> Point;
    bool MissingError = false;
    std::string Why;
  };
  std::vector<TCandidate> candidates;
  if (hasZ || hasSpectra) {
    std::vector<TZRow> rows;
    std::string reference;
    const auto problem = hasZ ? ImpedanceRows(file, options.Mode, rows) : SpectraRows(file, rows, reference);
    if (problem) return Refused(std::move(import), *problem);
    if (hasZ && hasRho) import.Report.Notes.push_back("The file holds impedances and apparent resistivities: the impedances are used");
    if (!hasZ) import.Report.Notes.push_back("Impedances estimated from the spectra, reference " + reference);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      TCandidate c{i, rows[i].Frequency, std::nullopt, false, rows[i].Problem};
      TEdiPoint p;
      if (c.Why.empty() && rows[i].Frequency > 0.0 && std::isfinite(rows[i].Frequency) &&
          PointFromZ(rows[i], options.Mode, p, c.MissingError, c.Why))
        c.Point = p;
      candidates.push_back(std::move(c));
    }
  } else if (hasRho) {
    std::vector<TRhoRow> rows;
    if (auto problem = RhoRows(file, options.Mode, rows)) return Refused(std::move(import), *problem);
    const std::string pair = options.Mode == TEdiMode::Xy ? "xy" : "yx";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const TRhoRow &r = rows[i];
      TCandidate c{i, r.Frequency, std::nullopt, false, {}};
      if (!r.Rho || !(*r.Rho > 0.0)) {
        c.Why = "no " + pair + " apparent resistivity";
      } else if (r.Frequency > 0.0 && std::isfinite(r.Frequency)) {
        TEdiPoint p;
        p.Period = 1.0 / r.Frequency;
        p.RhoApp = *r.Rho;
        c.MissingError = !(r.RhoErr && *r.RhoErr > 0.0);
        p.Error = c.MissingError ? 0.0 : *r.RhoErr / *r.Rho;
        // A row without a phase has none (NaN): a made-up one would count as data.
        p.Phase = r.Phase ? FoldedPhase(*r.Phase) : NAN;
        p.PhaseError = r.Phase && r.PhaseErr && *r.PhaseErr > 0.0 ? *r.PhaseErr : NAN;
        c.Point = p;
      }
      candidates.push_back(std::move(c));
    }
  } else {
    return Refused(std::move(import), "The file holds no impedances, apparent resistivities or spectra");
  }

  import.Report.FrequencyCount = static_cast<std::int32_t>(std::min<std::size_t>(candidates.size(), INT32_MAX));
  std::vector<double> kept;
  for (TCandidate &c : candidates) {
    std::string why;
    if (!(c.Frequency > 0.0) || !std::isfinite(c.Frequency) || IsEdiNoData(file, c.Frequency)) {
      why = "not a positive frequency";
    } else if (std::find(kept.begin(), kept.end(), c.Frequency) != kept.end()) {
      why = "repeats an earlier frequency";
    } else if (!c.Point || !(std::isfinite(c.Point->RhoApp) && c.Point->RhoApp > 0.0 && c.Point->Period > 0.0 &&
                             std::isfinite(c.Point->Period))) {
      why = c.Why.empty() ? "no usable value" : c.Why;
    } else if (std::optional<std::string> outside = OutsideSoundingDomain(*c.Point)) {
      why = std::move(*outside);
    }
    if (!why.empty()) {
      import.Report.Dropped.push_back(FrequencyText(c.Index, c.Frequency) + ": " + why);
      continue;
    }
    kept.push_back(c.Frequency);
    TEdiPoint p = *c.Point;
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
    std::string reason = "No frequency gives a usable " + std::string(EdiModeName(options.Mode)) + " value";
    if (!import.Report.Dropped.empty()) reason += " (" + import.Report.Dropped.front() + ")";
    return Refused(std::move(import), reason);
  }
  std::stable_sort(import.Points.begin(), import.Points.end(),
                   [](const TEdiPoint &a, const TEdiPoint &b) { return a.Period < b.Period; });

  std::int32_t outside = 0;
  for (const TEdiPoint &p : import.Points)
    if (p.RhoApp < EdiPlausibleRhoMin || p.RhoApp > EdiPlausibleRhoMax) ++outside;
  if (outside > 0)
    import.Report.Warnings.push_back(std::to_string(outside) +
                                     " apparent resistivities lie outside 0.01..1e6 ohm.m: is the file in "
                                     "ohm instead of field units (mV/km/nT)?");
  if (import.Report.MissingErrorCount > 0)
    import.Report.Warnings.push_back(std::to_string(import.Report.MissingErrorCount) +
                                     " points have no error and get the error floor " + Number(floor));
  if (const std::vector<double> *rot = BlockOf(file, "ZROT"); rot != nullptr && (hasZ || hasSpectra)) {
    for (double a : *rot)
      if (!IsEdiNoData(file, a) && a != 0.0) {
        import.Report.RotationAngle = a;
        break;
      }
  }
  import.Ok = true;
  return import;
}

TEdiImport ImportEdi(std::string_view bytes, std::string_view stem, const TEdiOptions &options) {
  return ConvertEdi(ParseEdi(bytes, stem), options);
}

TEdiImport ReadEdiFile(const std::string &path, const TEdiOptions &options) {
  TFileBytes file = ReadFileBytes(path);
  if (!file.Ok) return Refused(TEdiImport{}, std::move(file.Reason));
  return ImportEdi(file.Bytes, FileStem(path), options);
}

TReadResult EdiReadResult(const TEdiImport &import) {
  TReadResult result;
  if (!import.Ok) {
    result.Status = TReadStatus::Unreadable;
    result.Reason = import.Reason;
    return result;
  }
  result.Status = TReadStatus::Ok;
  TSoundingData &d = result.Data;
  d.Count = static_cast<std::int32_t>(import.Points.size());
  d.Period.assign(1, 0.0);
  d.RhoApp.assign(1, 0.0);
  d.Error.assign(1, 0.0);
  d.Phase.assign(1, 0.0);
  d.PhaseError.assign(1, 0.0);
  for (const TEdiPoint &p : import.Points) {
    d.Period.push_back(p.Period);
    d.RhoApp.push_back(p.RhoApp);
    d.Error.push_back(p.Error);
    d.Phase.push_back(p.Phase);
    d.PhaseError.push_back(p.PhaseError);
  }
  return result;
}

std::vector<std::string> EdiSoundingLines(const TEdiImport &import, char decimalSeparator) {
  std::vector<std::string> lines;
  if (!import.Ok) return lines;
  lines.push_back(std::to_string(import.Points.size()));
  for (const TEdiPoint &p : import.Points) {
    std::string line = FormatFloat("%8.4e", p.Period, decimalSeparator) + " " +
                       FormatFloat("%8.4e", p.RhoApp, decimalSeparator) + " " +
                       FormatFloat("%8.2e", p.Error, decimalSeparator);
    // A point without a phase has no phase columns.
    if (std::isfinite(p.Phase) && std::isfinite(p.PhaseError))
      line += " " + FormatFloat("%8.4e", p.Phase, decimalSeparator) + " " +
              FormatFloat("%8.2e", p.PhaseError, decimalSeparator);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> EdiReportLines(const TEdiImport &import) {
  std::vector<std::string> lines;
  lines.push_back("Station: " + import.Station);
  if (!import.Ok) {
    lines.push_back("Refused: " + import.Reason);
  } else {
    lines.push_back("Periods: " + std::to_string(import.Points.size()) + " of " +
                    std::to_string(import.Report.FrequencyCount) + ", " + Number(import.Points.front().Period) +
                    " to " + Number(import.Points.back().Period) + " s");
  }
  if (import.Report.RotationAngle)
    lines.push_back("Rotation: " + FormatFloat("%.2f", *import.Report.RotationAngle) + " degrees");
  for (const std::string &d : import.Report.Dropped) lines.push_back("Dropped: " + d);
  for (const std::string &w : import.Report.Warnings) lines.push_back("Warning: " + w);
  for (const std::string &n : import.Report.Notes) lines.push_back("Note: " + n);
  return lines;
}

}  // namespace orvika
