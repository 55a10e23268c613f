#include "core/formats/tfimport.h"

#include "core/base/safetext.h"

#include <cmath>
#include <optional>
#include <iterator>
#include <string>

#include "core/base/numtext.h"
#include "core/formats/tfconvert.h"

namespace orvika {

std::string StaticShiftRangeText() {
  return "give a factor from " + RoundTripNumber(StaticShiftMin) + " to " + RoundTripNumber(StaticShiftMax);
}

std::string_view TfModeName(TTfMode mode) {
  switch (mode) {
    case TTfMode::Xy: return "xy";
    case TTfMode::Yx: return "yx";
    case TTfMode::Det: return "det";
    case TTfMode::Berdichevsky: return "berdichevsky";
    case TTfMode::Ssq: return "ssq";
  }
  return "det";
}

std::optional<TTfMode> ParseTfMode(std::string_view text) {
  for (TTfMode m : AllTfModes)
    if (text == TfModeName(m)) return m;
  return std::nullopt;
}

std::string_view TfModeTitle(TTfMode mode) {
  switch (mode) {
    case TTfMode::Xy: return "xy";
    case TTfMode::Yx: return "yx";
    case TTfMode::Det: return "det (determinant, independent of rotation)";
    case TTfMode::Berdichevsky: return "berdichevsky ((Zxy - Zyx) / 2, independent of rotation)";
    case TTfMode::Ssq: return "ssq (sum of squares, independent of rotation)";
  }
  return TfModeName(mode);
}

std::string TfModeList() {
  std::string list;
  for (TTfMode m : AllTfModes) list.append(list.empty() ? "" : "|").append(TfModeName(m));
  return list;
}

std::string TfModeChoicesText() {
  std::string text = "give ";
  const std::size_t n = std::size(AllTfModes);
  for (std::size_t i = 0; i < n; ++i)
    text.append(i == 0 ? "" : i + 1 == n ? " or " : ", ").append(TfModeName(AllTfModes[i]));
  return text;
}

std::optional<TTfRotation> ParseTfRotation(std::string_view text) {
  TTfRotation r;
  if (text == "strike") {
    r.Kind = TTfRotation::TKind::Strike;
    return r;
  }
  const std::optional<double> angle = ParseReal(text);
  if (!angle || !(std::fabs(*angle) <= TfRotationLimit)) return std::nullopt;
  r.Kind = TTfRotation::TKind::Angle;
  r.AngleDeg = *angle;
  return r;
}

std::string_view TfRotationChoicesText() { return "give an angle in degrees from -360 to 360, or strike"; }

TReadResult TfReadResult(const TTfImport &import) {
  TReadResult result;
  if (import.Refusal) {
    result.Status = TReadStatus::Unreadable;
    result.Refusal = import.Refusal;
    return result;
  }
  TSoundingData &d = result.Data;
  d.Count = static_cast<std::int32_t>(import.Points.size());
  d.Period.assign(1, 0.0);
  d.RhoApp.assign(1, 0.0);
  d.Error.assign(1, 0.0);
  d.Phase.assign(1, 0.0);
  d.PhaseError.assign(1, 0.0);
  bool anyPhase = false;
  for (const TTfPoint &p : import.Points) {
    d.Period.push_back(p.Period);
    d.RhoApp.push_back(p.RhoApp);
    d.Error.push_back(p.Error);
    // The sounding file's rule: a phase only with its error, both in range.
    const bool phase = PhaseInDomain(p.Phase, p.PhaseError);
    d.Phase.push_back(phase ? p.Phase : NAN);
    d.PhaseError.push_back(phase ? p.PhaseError : NAN);
    anyPhase = anyPhase || phase;
  }
  if (!anyPhase) {
    d.Phase.clear();
    d.PhaseError.clear();
  }
  if (TRefusal problem = SoundingValuesRefusal(d)) {
    result.Status = TReadStatus::Unreadable;
    result.Refusal = std::move(problem);
    result.Data = {};
    return result;
  }
  result.Status = TReadStatus::Ok;
  return result;
}

std::vector<std::string> TfSoundingLines(const TTfImport &import, char decimalSeparator) {
  std::vector<std::string> lines;
  if (import.Refusal) return lines;
  lines.push_back(std::to_string(import.Points.size()));
  for (const TTfPoint &p : import.Points) {
    // Every digit of every value: the text reads back to the numbers the
    // import hands the methods (TfReadResult).
    std::string line = RoundTripNumber(p.Period, decimalSeparator);
    line.append(" ").append(RoundTripNumber(p.RhoApp, decimalSeparator));
    line.append(" ").append(RoundTripNumber(p.Error, decimalSeparator));
    // A point without a phase has no phase columns.
    if (PhaseInDomain(p.Phase, p.PhaseError)) {
      line.append(" ").append(RoundTripNumber(p.Phase, decimalSeparator));
      line.append(" ").append(RoundTripNumber(p.PhaseError, decimalSeparator));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> TfReportLines(const TTfImport &import) {
  std::vector<std::string> lines;
  lines.push_back("Station: " + import.Station);
  if (!import.Format.empty()) lines.push_back("Format: " + import.Format);
  if (import.Refusal) {
    lines.push_back("Refused: " + import.Refusal.Reason);
  } else {
    lines.push_back("Periods: " + std::to_string(import.Points.size()) + " of " +
                    std::to_string(import.Report.FrequencyCount) + ", " + ReportNumber(import.Points.front().Period) +
                    " to " + ReportNumber(import.Points.back().Period) + " s");
  }
  if (import.Report.RotationAngle)
    lines.push_back("Rotation: " + FormatFloat("%.2f", *import.Report.RotationAngle) + " degrees");
  for (const std::string &d : import.Report.Dropped) lines.push_back("Dropped: " + d);
  for (const std::string &w : import.Report.Warnings) lines.push_back("Warning: " + w);
  for (const std::string &n : import.Report.Notes) lines.push_back("Note: " + n);
  // The station and the warnings quote the file: no control character of
  // it reaches a terminal or the window's report.
  for (std::string &line : lines) line = VisibleText(line);
  return lines;
}

}  // namespace orvika
