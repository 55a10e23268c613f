#include "core/formats/edisounding.h"

#include <cmath>

#include "core/base/numtext.h"
#include "core/formats/edirows.h"
#include "core/formats/filebytes.h"
#include "core/formats/tfconvert.h"

namespace orvika {

namespace {

// Checks the impedances of the mode against the file's apparent
// resistivities, where it gives those of the same pair.
void CheckAgainstRho(const TEdiFile &file, std::vector<TZRow> &rows, std::vector<std::string> &warnings) {
  std::vector<TRhoRow> xy, yx;
  if (RhoRows(file, TEdiMode::Xy, xy)) xy.clear();
  if (RhoRows(file, TEdiMode::Yx, yx)) yx.clear();
  CheckImpedanceUnits(rows, xy, yx, warnings);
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

  const bool hasZ = file.Blocks.count("ZXYR") || file.Blocks.count("ZYXR") || file.Blocks.count("ZXXR") ||
                    file.Blocks.count("ZYYR");
  const bool hasRho = file.Blocks.count("RHOXY") || file.Blocks.count("RHOYX");
  const bool hasSpectra = file.HasSpectraSection && !file.Spectra.empty();
  std::vector<std::string> mended;
  std::vector<TTfCandidate> candidates;
  if (hasZ || hasSpectra) {
    std::vector<TZRow> rows;
    std::string reference;
    const auto problem = hasZ ? ImpedanceRows(file, options.Mode, rows) : SpectraRows(file, rows, reference);
    if (problem) return Refused(std::move(import), *problem);
    if (hasZ && hasRho) {
      CheckAgainstRho(file, rows, mended);
      import.Report.Notes.push_back("The file holds impedances and apparent resistivities: the impedances are used");
    }
    if (!hasZ) import.Report.Notes.push_back("Impedances estimated from the spectra, reference " + reference);
    candidates = CandidatesFromZ(rows, options.Mode);
  } else if (hasRho) {
    std::vector<TRhoRow> rows;
    if (auto problem = RhoRows(file, options.Mode, rows)) return Refused(std::move(import), *problem);
    candidates = CandidatesFromRho(rows, options.Mode);
  } else {
    return Refused(std::move(import), "The file holds no impedances, apparent resistivities or spectra");
  }
  import = FinishImport(std::move(import), std::move(candidates), options.Mode, UsableErrorFloor(options),
                        [&](double v) { return IsEdiNoData(file, v); });
  if (!import.Ok) return import;
  import.Report.Warnings.insert(import.Report.Warnings.begin(), mended.begin(), mended.end());
  import.Report.RotationAngle = (hasZ || hasSpectra) ? FirstRotation(file) : std::nullopt;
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
    std::string line = FormatFloat("%8.4e", p.Period, decimalSeparator);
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

std::vector<std::string> EdiReportLines(const TEdiImport &import) {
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
  return lines;
}

}  // namespace orvika
