#include "cli/cli.h"

#include <new>
#include <ostream>
#include "cli/commands.h"
#include "cli/helpvalues.h"
#include "cli/options.h"
#include "core/method/texts.h"

namespace orvika::cli {

namespace {

constexpr const char *HelpHead = R"(orvika-cli: Orvika's 1-D magnetotelluric computations from the command line

Usage:
)";

// What follows the commands: the help and version lines, the notes every
// command shares, and the exit status.
constexpr const char *HelpTail = R"(  orvika-cli COMMAND --help
      That command's options.
  orvika-cli --help | --version

--plot writes the curve and model plots into one picture, PNG, SVG or PDF by
the file's extension (any other is refused); no display is needed.
--scale N draws a PNG picture N times finer (1 to {max-scale}, default {scale}), as a screen of
that density shows the window.

Exit status:
  0  success
  1  a bad command, option or value
  2  the sounding or EDI file cannot be opened
  3  the sounding or EDI file is refused (unreadable or unusable values)
  4  the inversion cannot start on these data, or a step gave a value that
     is not a finite number (nothing printed); dplus: the data have no phases;
     plot: the picture is drawn without the teaching model
  5  a picture, an output file or the EDI file could not be written
survey:
  0  every station was inverted
  1  a bad option or value
  2  the table cannot be written
  3  some stations were refused (the rest is written)
  5  the section could not be written
  130  interrupted by Ctrl-C: the stations finished so far are written, as complete CSV
)";

bool IsHelpWord(const std::string &a) { return a == "--help" || a == "-h"; }

}  // namespace

std::string HelpText() {
  std::string text = HelpHead;
  for (const TCommandEntry &command : Commands()) text += command.GlobalHelp;
  return text + WithHelpValues(HelpTail);
}

int Run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
        const TPictureWriter &writePicture) {
  if (args.empty()) return UsageError(err, "no command given");
  const std::string &name = args[0];
  if (IsHelpWord(name) || name == "help") {
    out << HelpText();
    return ExitOk;
  }
  if (name == "--version") {
    out << "orvika-cli " << Version << "\n";
    return ExitOk;
  }
  const TCommandEntry *command = FindCommand(name);
  if (!command) return UsageError(err, "unknown command " + name);
  // COMMAND --help anywhere on its line: that command's options, nothing run.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (IsHelpWord(args[i])) {
      out << CommandHelpText(*command);
      return ExitOk;
    }
  }
  try {
    return command->Run(args, out, err, writePicture);
  } catch (const std::bad_alloc &) {
    // An input larger than the machine's memory is a refused input, said as
    // such, never an abort; whatever the command was writing is dropped
    // with its temporary file.
    return Fail(err, {ExitUnreadable, texts::OutOfMemoryText});
  }
}

}  // namespace orvika::cli
