#include "cli/outputs.h"

#include <QFile>
#include <ostream>
#include "core/formats/atomicfile.h"
#include "views/pictureexport.h"

namespace orvika::cli {

int WriteOutputFile(const std::string &path, const std::string &bytes, std::ostream &err) {
  const std::string problem = WriteFileAtomically(path, bytes);
  if (!problem.empty()) return Fail(err, {ExitPicture, problem});
  return ExitOk;
}

std::string PicturePathProblem(const TOptions &o) {
  const auto it = o.Values.find("--plot");
  if (it == o.Values.end()) return {};
  const QString path = QFile::decodeName(QByteArray::fromStdString(it->second));
  if (views::PictureFormatForPath(path)) return {};
  return "--plot " + views::UnknownPictureFormatMessage(path).toStdString();
}

std::string CommandHelpText(const std::string &command) {
  if (command == "example")
    return R"(Usage: orvika-cli example
  Prints the built-in example sounding in the sounding-file format.
)";
  if (command == "forward")
    return R"(Usage: orvika-cli forward --rho R1,R2,R3[,...] --thickness H1,H2[,...] [options]
  The apparent-resistivity curve of a layered model (3 to 7 layers).

Options:
  --rho LIST          layer resistivities in ohm.m, top to bottom
  --thickness LIST    layer thicknesses in m; the half-space needs none
  --per-decade P      periods per decade, 5 to 10 (default 5)
  --csv               print the table as CSV (period_s,rho_a_ohm_m), full precision
  --plot FILE         write the curve and model plots: FILE.png, FILE.svg or FILE.pdf
  --scale N           PNG pixels per window pixel, 1 to 4 (default 1; needs --plot)
  --help              this text
)";
  if (command == "invert")
    return R"(Usage: orvika-cli invert FILE | --example [options]
  Reads a sounding file (or takes the example), starts the inversion and makes N steps.

Options:
  --example           invert the built-in example sounding
  --steps N           steps to make, 0 to 50 (default 50)
  --initial-rho R     initial resistivity in ohm.m (default: the file's own)
  --rho-min A         lower resistivity limit in ohm.m (default 10)
  --rho-max B         upper resistivity limit in ohm.m (default 1000)
  --step-length S     0.1 to 1.0 in tenths (default 0.5)
  --exclude LIST      point numbers left out of the inversion
  --include LIST      point numbers taken into the inversion
  --model-out FILE    write the model as CSV
  --response-out FILE write the data with the calculated response as CSV
  --json              print one JSON document instead of the text tables
  --plot FILE         write the curve and model plots: FILE.png, FILE.svg or FILE.pdf
  --scale N           PNG pixels per window pixel, 1 to 4 (default 1; needs --plot)
  --help              this text
)";
  return {};
}

}  // namespace orvika::cli
