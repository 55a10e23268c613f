#include "cli/cli.h"

#include <ostream>
#include "cli/options.h"
#include "cli/outputs.h"

namespace orvika::cli {

std::string HelpText() {
  return R"(orvika-cli: Orvika's 1-D magnetotelluric computations from the command line

Usage:
  orvika-cli example
      The built-in example sounding in the sounding-file format.
  orvika-cli forward --rho R1,R2,R3[,...] --thickness H1,H2[,...] [--per-decade P]
                  [--engine exact|fast] [--csv] [--plot FILE [--scale N]]
                  [--edi OUT.edi [--noise F] [--seed N]]
      The apparent-resistivity curve of a layered model (3 to 7 layers, resistivities
      in ohm.m, thicknesses in m; the bottom layer is the half-space and needs none),
      at P periods per decade (5 to 10, default 5) from 0.0001 s to 10000 s.
      --csv prints the table as CSV instead.
      --edi writes the model's response as an EDI file (Zyx = -Zxy, zero diagonal);
      --noise F adds Gaussian relative noise of standard deviation F (0 to 1) to Z
      and writes variances (F |Z|)^2; --seed N (default 1) makes that noise repeatable.
  orvika-cli convert FILE.edi [--mode xy|yx|det] [--error-floor F]
      Prints the sounding of an SEG EDI file in the sounding-file format (count, then
      period, apparent resistivity and relative error, with phase and phase error as
      a 4th and 5th column), the import report on stderr. --mode picks the impedance
      (det, the rotation-invariant determinant, by default); --error-floor F (0 to 1,
      default 0.05) is the least relative error, and the error of points without one.
  orvika-cli invert FILE | --example [--steps N] [--initial-rho R] [--rho-min A]
                 [--rho-max B] [--step-length S] [--exclude i,j,...] [--include i,j,...]
                 [--max-error E] [--auto-exclude] [--engine exact|fast]
                 [--mode xy|yx|det] [--error-floor F]
                 [--model-out FILE] [--response-out FILE] [--json]
                 [--plot FILE [--scale N]]
      Reads a sounding file or an EDI file (told apart by content; an EDI file is
      inverted exactly as its converted sounding file, --mode and --error-floor as
      for convert, refused for other input), or takes the example, starts the
      inversion as the window's Start/Restart does and makes N steps (0 to 50,
      default 50). Prints the RMS per step and the final model (resistivity, depth
      and thickness). Defaults: the file's own initial resistivity (388 for the
      example), limits 10 and 1000 ohm.m, step length 0.5 (0.1 to 1.0 in tenths).
      Resistivities are rounded to whole ohm.m, as the window's labels round them;
      they lie from 1E-9 to 1E13 ohm.m, the lower limit below the upper one.
      Points start included when their error is below E (default 0.1).
      --auto-exclude leaves out the points that break the depth order (the layer
      depths must rise from point to point) and lists them on stderr; --exclude and
      --include win over both rules for the points they name. --engine chooses the
      forward engine: exact (default; the window's numbers) or fast (double
      precision, for bulk work; agrees to about 1e-12).
      --model-out and --response-out write the model and the data with the
      calculated response as CSV; --json prints one JSON document (settings,
      data used, RMS per step, model, response) instead of the tables.
  orvika-cli survey INPUT... [--steps N] [--step-length S] [--initial-rho R|auto]
                 [--rho-min A] [--rho-max B] [--max-error E] [--auto-exclude]
                 [--engine exact|fast] [--mode xy|yx|det] [--error-floor F]
                 [--jobs N] [--out FILE.csv] [--section FILE] [--shard I/N] [--quiet]
      Inverts every station of a survey, each exactly as invert would with the
      same options, on N threads (default: the number of cores), and writes one
      table (default: standard output) and, with --section, the stitched
      resistivity section (.png, .svg or .pdf). INPUT is any mix of sounding
      files, EDI files and folders; a folder means its *.mtx and *.edi files (any
      letter case), sorted by name, without entering subfolders. A path that does
      not exist is a refused station. The engine defaults to fast here; the
      initial resistivity to auto, the one the window chooses for each sounding.
      --shard I/N inverts every N-th station from the I-th (1-based) of the
      expanded input, for array jobs: the shards' tables, header once, hold the
      rows of the whole run (shard by shard). --quiet: no progress line (it is
      drawn only when stderr is a terminal).
      The table is CSV in long form, one row per station and layer, so stations
      with different layer counts share one header: station, file, latitude,
      longitude, points_used, excluded_by_error, excluded_automatically, steps,
      first_rms, final_rms, status, reason, layer, top_m, rho_ohm_m. A refused
      station has one row with its reason and empty layer columns. Numbers have a
      period and all their digits. Rows keep the input order whatever N is.
  orvika-cli COMMAND --help
      That command's options.
  orvika-cli --help | --version

--plot writes the curve and model plots into one picture, PNG, SVG or PDF by
the file's extension (any other is refused); no display is needed.
--scale N draws a PNG picture N times finer (1 to 4, default 1), as a screen of
that density shows the window.

Exit status:
  0  success
  1  a bad command, option or value
  2  the sounding or EDI file cannot be opened
  3  the sounding or EDI file is refused (unreadable or unusable values)
  4  the inversion cannot start on these data, or a step gave a value that
     is not a finite number (nothing printed)
  5  a picture, an output file or the EDI file could not be written
survey:
  0  every station was inverted
  1  a bad option or value
  2  the table cannot be written
  3  some stations were refused (the rest is written)
  5  the section could not be written
  130  interrupted by Ctrl-C: the stations finished so far are written, as complete CSV
)";
}

int Run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
        const TPictureWriter &writePicture) {
  if (args.empty()) return UsageError(err, "no command given");
  const std::string &command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    out << HelpText();
    return ExitOk;
  }
  if (command == "--version") {
    out << "orvika-cli " << Version << "\n";
    return ExitOk;
  }
  // COMMAND --help anywhere on its line: that command's options, nothing run.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string help = CommandHelpText(command);
    if ((args[i] == "--help" || args[i] == "-h") && !help.empty()) {
      out << help;
      return ExitOk;
    }
  }
  if (command == "example") return RunExample(args, out, err);
  if (command == "forward") return RunForward(args, out, err, writePicture);
  if (command == "invert") return RunInvert(args, out, err, writePicture);
  if (command == "convert") return RunConvert(args, out, err);
  if (command == "survey") return RunSurvey(args, out, err);
  return UsageError(err, "unknown command " + command);
}

}  // namespace orvika::cli
