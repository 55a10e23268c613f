#include "cli/cli.h"

#include <ostream>
#include "cli/options.h"

namespace orvika::cli {

std::string HelpText() {
  return R"(orvika-cli: Orvika's 1-D magnetotelluric computations from the command line

Usage:
  orvika-cli example
      The built-in example sounding in the sounding-file format.
  orvika-cli forward --rho R1,R2,R3[,...] --thickness H1,H2[,...] [--per-decade P]
                  [--plot FILE.png [--scale N]]
      The apparent-resistivity curve of a layered model (3 to 7 layers, resistivities
      in ohm.m, thicknesses in m; the bottom layer is the half-space and needs none),
      at P periods per decade (5 to 10, default 5) from 0.0001 s to 10000 s.
  orvika-cli invert FILE | --example [--steps N] [--initial-rho R] [--rho-min A]
                 [--rho-max B] [--step-length S] [--exclude i,j,...] [--include i,j,...]
                 [--plot FILE.png [--scale N]]
      Reads a sounding file (or takes the example), starts the inversion as the
      window's Start/Restart does and makes N steps (0 to 50, default 50). Prints
      the RMS per step and the final model (resistivity, depth and thickness).
      Defaults: the file's own initial resistivity (388 for the example), limits
      10 and 1000 ohm.m, step length 0.5 (0.1 to 1.0 in tenths). Resistivities are
      rounded to whole ohm.m, as the window's labels round them; they lie from
      1E-9 to 1E13 ohm.m, the lower limit below the upper one.
  orvika-cli --help | --version

--plot writes the curve and model plots into one PNG; no display is needed.
--scale N draws that picture N times finer (1 to 4, default 1), as a screen of
that density shows the window.

Exit status:
  0  success
  1  a bad command, option or value
  2  the sounding file cannot be opened
  3  the sounding file is refused (unreadable or unusable values)
  4  the inversion cannot start on these data, or a step gave a value that
     is not a finite number (nothing printed)
  5  the picture could not be written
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
  if (command == "example") return RunExample(args, out, err);
  if (command == "forward") return RunForward(args, out, err, writePicture);
  if (command == "invert") return RunInvert(args, out, err, writePicture);
  return UsageError(err, "unknown command " + command);
}

}  // namespace orvika::cli
