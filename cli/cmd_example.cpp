// orvika-cli example: the example sounding as the Tables tab lists it.
#include <ostream>
#include "cli/options.h"
#include "core/method/example.h"
#include "core/formats/listings.h"

namespace orvika::cli {

int RunExample(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  if (args.size() > 1) return UsageError(err, "example takes no arguments");
  TWorkspace ws;
  LoadExampleAndStart(ws);
  PrintLines(out, SoundingListing(ws, FileSeparator));
  return ExitOk;
}

}  // namespace orvika::cli
