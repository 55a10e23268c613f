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
  if (RhoRows(file, TTfMode::Xy, xy)) xy.clear();
  if (RhoRows(file, TTfMode::Yx, yx)) yx.clear();
  CheckImpedanceUnits(rows, xy, yx, warnings);
}

}  // namespace

TTfImport ConvertEdi(const TEdiFile &file, const TTfOptions &options) {
  TTfImport import;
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
  import.Report.RotationAngle = (hasZ || hasSpectra) ? FirstRotation(file) : RhoRotation(file);
  return import;
}

TTfImport ImportEdi(std::string_view bytes, std::string_view stem, const TTfOptions &options) {
  return ConvertEdi(ParseEdi(bytes, stem), options);
}

TTfImport ReadEdiFile(const std::string &path, const TTfOptions &options) {
  TFileBytes file = ReadRegularFileBytes(path);
  if (!file.Ok) return Refused(TTfImport{}, std::move(file.Reason));
  return ImportEdi(file.Bytes, FileStem(path), options);
}

}  // namespace orvika
