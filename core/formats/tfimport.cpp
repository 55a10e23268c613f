#include "core/formats/tfimport.h"

#include "core/base/safetext.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/base/numtext.h"
#include "core/formats/tfconvert.h"

namespace orvika {

std::string_view TfModeName(TTfMode mode) {
  switch (mode) {
    case TTfMode::Xy: return "xy";
    case TTfMode::Yx: return "yx";
    case TTfMode::Det: return "det";
  }
  return "det";
}

std::optional<TTfMode> ParseTfMode(std::string_view text) {
  for (TTfMode m : {TTfMode::Xy, TTfMode::Yx, TTfMode::Det})
    if (text == TfModeName(m)) return m;
  return std::nullopt;
}

TReadResult TfReadResult(const TTfImport &import) {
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
  for (const TTfPoint &p : import.Points) {
    d.Period.push_back(p.Period);
    d.RhoApp.push_back(p.RhoApp);
    d.Error.push_back(p.Error);
    d.Phase.push_back(p.Phase);
    d.PhaseError.push_back(p.PhaseError);
  }
  return result;
}

std::vector<std::string> TfSoundingLines(const TTfImport &import, char decimalSeparator) {
  std::vector<std::string> lines;
  if (!import.Ok) return lines;
  lines.push_back(std::to_string(import.Points.size()));
  // A period that reads back equal to a neighbour's in the format's four
  // digits is written with all seventeen: the sounding file refuses two
  // consecutive equal periods, and these are distinct.
  const auto fourDigits = [](double period) { return ParseReal(FormatFloat("%.4e", period)); };
  const std::size_t n = import.Points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TTfPoint &p = import.Points[i];
    const std::optional<double> shown = fourDigits(p.Period);
    const bool close = (i > 0 && fourDigits(import.Points[i - 1].Period) == shown) ||
                       (i + 1 < n && fourDigits(import.Points[i + 1].Period) == shown);
    std::string line = FormatFloat(close ? "%.17e" : "%8.4e", p.Period, decimalSeparator);
    line.append(" ").append(FormatFloat("%8.4e", p.RhoApp, decimalSeparator));
    line.append(" ").append(FormatFloat("%8.2e", p.Error, decimalSeparator));
    // A point without a phase has no phase columns.
    if (std::isfinite(p.Phase) && std::isfinite(p.PhaseError)) {
      line.append(" ").append(FormatFloat("%8.4e", p.Phase, decimalSeparator));
      line.append(" ").append(FormatFloat("%8.2e", p.PhaseError, decimalSeparator));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> TfReportLines(const TTfImport &import) {
  std::vector<std::string> lines;
  lines.push_back("Station: " + import.Station);
  if (!import.Format.empty()) lines.push_back("Format: " + import.Format);
  if (!import.Ok) {
    lines.push_back("Refused: " + import.Reason);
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
