#include "core/formats/reader.h"

#include <algorithm>

#include "core/formats/edifile.h"
#include "core/formats/edirows.h"
#include "core/formats/edisounding.h"
#include "core/formats/emtfxml.h"
#include "core/formats/jfile.h"
#include "core/formats/zfile.h"

namespace orvika {

namespace {

int IdentifyEdi(std::string_view bytes) { return LooksLikeEdi(bytes) ? Certain : NotMine; }

TTransferFunction ReadEdi(std::string_view bytes, std::string_view stem) {
  return EdiTransferFunction(ParseEdi(bytes, stem));
}

// Accepts any bytes, even none, but at confidence 1 loses to a driver that answers Possible or
// Certain.
int IdentifySoundingFile(std::string_view) { return Fallback; }

TReaderResult OpenSoundingFile(std::string_view bytes, std::string_view, const TTfOptions &) {
  TReaderResult result;
  result.Read = ParseSounding(bytes);
  return result;
}

template <TTfImport (*Import)(std::string_view, std::string_view, const TTfOptions &)>
TReaderResult OpenWith(std::string_view bytes, std::string_view stem, const TTfOptions &options) {
  return TransferFunctionResult(Import(bytes, stem, options));
}

std::string LowerExtension(std::string_view fileName) {
  // The folders go first, so that a dot in one is not taken for the extension: "run.2/site" has
  // none, "run.2/SITE.EDI" gives "edi".
  const std::size_t slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(fileName.substr(dot + 1));
  for (char &c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

}  // namespace

const std::vector<TReaderDriver> &ReaderDrivers() {
  static const std::vector<TReaderDriver> drivers = {
      {"EDI", {"edi"}, IdentifyEdi, OpenWith<ImportEdi>, ReadEdi},
      {"J-file", {"j", "dat"}, IdentifyJFile, OpenWith<ImportJFile>, ReadJFile},
      {"EMTF Z-file", {"zmm", "zrr", "zss"}, IdentifyZFile, OpenWith<ImportZFile>, ReadZFile},
      {"EMTF XML", {"xml"}, IdentifyEmtfXml, OpenWith<ImportEmtfXml>, ReadEmtfXml},
      {"sounding file", {}, IdentifySoundingFile, OpenSoundingFile, nullptr},
  };
  return drivers;
}

const TReaderDriver &IdentifyReader(std::string_view bytes, std::string_view fileName) {
  const std::string ext = LowerExtension(fileName);
  const TReaderDriver *best = &ReaderDrivers().back();
  int bestScore = -1;
  for (const TReaderDriver &d : ReaderDrivers()) {
    const int confidence = d.Identify(bytes);
    if (confidence == NotMine) continue;
    // The extension breaks ties only: it never outweighs a step of confidence.
    const bool hinted = !ext.empty() && std::find(d.Extensions.begin(), d.Extensions.end(), ext) != d.Extensions.end();
    // Doubling leaves room for the hint between two confidences: 40 with a hint scores 81, 41
    // without one 82.
    const int score = confidence * 2 + (hinted ? 1 : 0);
    // Strictly greater, so on equal scores the earlier driver stays.
    if (score > bestScore) {
      best = &d;
      bestScore = score;
    }
  }
  return *best;
}

std::vector<std::string> TransferFunctionExtensions() {
  std::vector<std::string> out;
  for (const TReaderDriver &d : ReaderDrivers())
    for (std::string_view e : d.Extensions)
      if (std::find(out.begin(), out.end(), e) == out.end()) out.emplace_back(e);
  return out;
}

TTfImport ImportTransferFunction(std::string_view bytes, std::string_view stem, const TTfOptions &options,
                                  std::string_view fileName) {
  TReaderResult opened = IdentifyReader(bytes, fileName).Open(bytes, stem, options);
  if (!opened.TransferFunction) return ImportEdi(bytes, stem, options);
  return std::move(opened.Import);
}

TTransferFunction ReadTransferFunction(std::string_view bytes, std::string_view stem, std::string_view fileName) {
  const TReaderDriver &driver = IdentifyReader(bytes, fileName);
  if (driver.Read == nullptr) {
    TTransferFunction tf;
    tf.Station = std::string(stem);
    tf.Refusal = Refuse("Not a transfer-function file (EDI, J-file, EMTF Z-file or EMTF XML)");
    return tf;
  }
  TTransferFunction tf = driver.Read(bytes, stem);
  // Written out, the file goes whole or not at all: a block it gives that
  // cannot be read is a refusal, whichever mode would have needed it.
  for (const TRefusal &refusal : tf.ZRefusal)
    if (!tf.Refusal) tf.Refusal = refusal;
  for (const TRefusal &refusal : tf.RhoRefusal)
    if (!tf.Refusal) tf.Refusal = refusal;
  DropImpossiblePosition(tf);
  if (!tf.Refusal && !tf.Z.empty()) CheckImpedanceUnits(tf.Z, tf.RhoXy, tf.RhoYx, tf.Mended);
  return tf;
}

TReaderResult TransferFunctionResult(TTfImport import) {
  TReaderResult result;
  result.TransferFunction = true;
  result.Read = TfReadResult(import);
  result.Import = std::move(import);
  return result;
}

}  // namespace orvika
