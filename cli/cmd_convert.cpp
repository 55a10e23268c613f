// orvika-cli convert: an EDI file as a sounding file, with the import
// report; and the EDI options that invert shares.
#include <cmath>
#include <ostream>
#include "cli/options.h"
#include "core/formats/edisounding.h"
#include "core/formats/soundingsource.h"

namespace orvika::cli {

std::string ReadEdiOptions(const TOptions &o, TEdiOptions &options) {
  if (auto it = o.Values.find("--mode"); it != o.Values.end()) {
    const auto mode = ParseEdiMode(it->second);
    if (!mode) return "--mode: give xy, yx or det";
    options.Mode = *mode;
  }
  std::string error;
  if (auto floor = NumberOption(o, "--error-floor", error)) {
    if (!std::isfinite(*floor) || *floor < 0.0 || *floor > 1.0)
      return "--error-floor: give a relative error from 0 to 1";
    options.ErrorFloor = *floor;
  }
  return error;
}

bool HasEdiOptions(const TOptions &o) { return o.Values.count("--mode") || o.Values.count("--error-floor"); }

int RunConvert(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  std::string error;
  auto o = SplitOptions(args, error);
  if (!o) return UsageError(err, error);
  if (o->Positional.size() != 1) return UsageError(err, "convert needs one EDI FILE");
  TEdiOptions options;
  if (error = ReadEdiOptions(*o, options); !error.empty()) return UsageError(err, error);

  const std::string &path = o->Positional[0];
  const TSoundingSource source = ReadSoundingSource(path, options);
  if (source.Read.Status == TReadStatus::CannotOpen)
    return Fail(err, {ExitCannotOpen, "cannot open " + path + ": " + source.Read.Reason});
  if (source.Kind != TSoundingKind::Edi)
    return Fail(err, {ExitUnreadable, path + " is not an EDI file (its first text is not >HEAD)"});
  PrintLines(err, EdiReportLines(source.Edi));
  if (!source.Edi.Ok) return Fail(err, {ExitUnreadable, "Unable to read file: " + source.Edi.Reason});
  PrintLines(out, EdiSoundingLines(source.Edi, FileSeparator));
  return ExitOk;
}

}  // namespace orvika::cli
