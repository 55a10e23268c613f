// orvika-cli convert: a transfer-function file (EDI, J-file, EMTF Z-file,
// EMTF XML) as a sounding file, or with --to edi as an EDI file, with the
// import report; and the EDI options that invert shares.
#include <cmath>
#include <ostream>
#include "cli/options.h"
#include "core/base/numtext.h"
#include "core/formats/tfimport.h"
#include "core/formats/ediwriter.h"
#include "core/formats/filebytes.h"
#include "core/formats/reader.h"
#include "core/formats/soundingsource.h"
#include "core/formats/tfconvert.h"
#include "core/method/settingtexts.h"
#include "views/savefile.h"

namespace orvika::cli {

std::string ReadRotateOption(const TOptions &o, TTfRotation &rotation) {
  if (auto it = o.Values.find("--rotate"); it != o.Values.end()) {
    const auto r = ParseTfRotation(it->second);
    if (!r) return "--rotate: " + std::string(TfRotationChoicesText());
    rotation = *r;
  }
  return {};
}

std::string ReadTfOptions(const TOptions &o, TTfOptions &options) {
  if (auto it = o.Values.find("--mode"); it != o.Values.end()) {
    const auto mode = ParseTfMode(it->second);
    if (!mode) return "--mode: " + TfModeChoicesText();
    options.Mode = *mode;
  }
  if (std::string error = ReadRotateOption(o, options.Rotation); !error.empty()) return error;
  std::string error;
  if (auto floor = NumberOption(o, "--error-floor", error)) {
    if (!TfErrorFloorInRange(*floor))
      return "--error-floor: give a relative error from 0 to 1";
    options.ErrorFloor = *floor;
  }
  if (!error.empty()) return error;
  if (auto shift = NumberOption(o, "--static-shift", error)) {
    if (!StaticShiftInRange(*shift)) return "--static-shift: " + StaticShiftRangeText();
    options.StaticShift = *shift;
  }
  return error;
}

bool HasTfOptions(const TOptions &o) {
  return o.Values.count("--mode") || o.Values.count("--error-floor") || o.Values.count("--rotate");
}

std::string TfOptionsOnly() { return TfOptionsOnlyText("--mode", "--error-floor", "--rotate"); }

namespace {

constexpr const char *NotATransferFunction = NotATransferFunctionText;

// convert FILE --to edi OUT.edi: the whole transfer function as an EDI
// file, the report of its import in the chosen mode on stderr.
int ConvertToEdi(const std::string &path, const std::string &target, const TTfOptions &options, std::ostream &err) {
  const TFileBytes file = ReadRegularFileBytes(path);
  if (file.Refusal) return Fail(err, {ExitCannotOpen, "cannot open " + path + ": " + file.Refusal.Reason});
  const std::string stem = FileStem(path);
  if (IdentifyReader(file.Bytes, path).Read == nullptr) return Fail(err, {ExitUnreadable, path + NotATransferFunction});
  const TTransferFunction tf = ReadTransferFunction(file.Bytes, stem, path);
  PrintLines(err, TfReportLines(ImportTransferFunction(file.Bytes, stem, options, path)));
  if (tf.Refusal) return Fail(err, {ExitUnreadable, "Unable to read file: " + tf.Refusal.Reason});
  // The EDI written holds impedances and apparent resistivities: a tipper
  // alone would make an empty file.
  if (tf.Z.empty() && tf.RhoXy.empty() && tf.RhoYx.empty())
    return Fail(err, {ExitUnreadable, "Unable to read file: " + std::string(TipperOnlyText)});
  const std::string info = "Converted by orvika-cli from the " + tf.Format + " file " + FileStem(path);
  if (std::string failure = views::SaveFileAtomically(target, WriteEdi(tf, info)); !failure.empty())
    return Fail(err, {ExitPicture, failure});
  return ExitOk;
}

}  // namespace

int RunConvert(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  std::string error;
  auto o = SplitOptions(args, error);
  if (!o) return UsageError(err, error);
  const auto to = o->Values.find("--to");
  if (to != o->Values.end() && to->second != "edi") return UsageError(err, "--to: the one format written is edi");
  if (to != o->Values.end() && o->Positional.size() != 2)
    return UsageError(err, "convert FILE --to edi needs the OUT.edi to write");
  if (to == o->Values.end() && o->Positional.size() != 1) return UsageError(err, "convert needs one EDI FILE");
  TTfOptions options;
  if (error = ReadTfOptions(*o, options); !error.empty()) return UsageError(err, error);

  const std::string &path = o->Positional[0];
  if (to != o->Values.end() && o->Values.count("--static-shift"))
    return UsageError(err, "--static-shift applies to the sounding convert prints, not to --to edi");
  if (to != o->Values.end() && o->Values.count("--rotate"))
    return UsageError(err, "--rotate applies to the sounding convert prints, not to --to edi, which keeps the file's axes");
  if (to != o->Values.end()) return ConvertToEdi(path, o->Positional[1], options, err);
  const TSoundingSource source = ReadSoundingSource(path, options);
  if (source.Read.Status == TReadStatus::CannotOpen)
    return Fail(err, {ExitCannotOpen, "cannot open " + path + ": " + source.Read.Refusal.Reason});
  if (source.Kind != TSoundingKind::TransferFunction) return Fail(err, {ExitUnreadable, path + NotATransferFunction});
  PrintLines(err, TfReportLines(source.Import));
  if (options.StaticShift != 1.0) err << "Static shift: rho_a times " << RoundTripNumber(options.StaticShift) << " (the phase untouched)\n";
  if (source.Import.Refusal) return Fail(err, {ExitUnreadable, "Unable to read file: " + source.Import.Refusal.Reason});
  PrintLines(out, TfSoundingLines(source.Import, FileSeparator));
  return ExitOk;
}

}  // namespace orvika::cli
